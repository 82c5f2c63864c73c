/*
 * Measures the frame rate and shows it either as an immediate-mode label or through one of three
 * label components. The tracker is created on waking, reset on start and advanced on each update,
 * whichever display is chosen, so switching displays at run time shows a rate already measured.
 * Update and OnGUI read the same formatted string, and the display type lets only one of them
 * write it out.
 */
#include "devtools/draw/debug_fps_display.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/text/number_format.h"
#include "platform/ui/screen.h"

namespace VexloEngine {

// Y grows downwards, so the lower anchors have 1. The map is built on the first call and shared by
// all displays.
const std::map<platform::TextAnchor, platform::Vector2>& DebugFPSDisplay::_sOnGuiTextPosNorm() {
    using platform::TextAnchor;
    static const std::map<TextAnchor, platform::Vector2> positions = {
        {TextAnchor::UpperLeft, {0.0f, 0.0f}},   {TextAnchor::UpperCenter, {0.5f, 0.0f}},
        {TextAnchor::UpperRight, {1.0f, 0.0f}},  {TextAnchor::MiddleLeft, {0.0f, 0.5f}},
        {TextAnchor::MiddleCenter, {0.5f, 0.5f}}, {TextAnchor::MiddleRight, {1.0f, 0.5f}},
        {TextAnchor::LowerLeft, {0.0f, 1.0f}},   {TextAnchor::LowerCenter, {0.5f, 1.0f}},
        {TextAnchor::LowerRight, {1.0f, 1.0f}},
    };
    return positions;
}

void DebugFPSDisplay::Awake() {
    if (_uiRoot) _uiRoot->SetActive(false);
    // Start and Update use the tracker without a null check, so it has to exist before either
    // runs.
    _frameRateTracker = std::make_unique<FrameRateTracker>(_measurePeriod);
}

// A tracker that was not reset ends a period on its first update, which would show a rate made
// from a single frame.
void DebugFPSDisplay::Start() { _frameRateTracker->Reset(); }

std::string DebugFPSDisplay::_pCurrentFpsString() const {
    const float fps = _frameRateTracker ? _frameRateTracker->_pCurrentFps() : 0.0f;
    // Builds a format such as "F2", which turns 60 into "60.00". The clamp keeps a negative
    // setting from spoiling the format: -3 becomes "F0".
    return platform::text::ToString(fps, "F" + platform::text::ToString(std::clamp(_decimalPlaces, 0, 99)));
}

// Null means no label to write, both for the kinds without one and for a chosen label that isn't
// assigned.
platform::Label* DebugFPSDisplay::TargetLabel() const {
    switch (_displayType) {
        case EDisplayType::UITEXT: return _uiTextLabel.Get();
        case EDisplayType::TEXT_RENDERER_3D: return _textRenderer3D.Get();
        case EDisplayType::TEXT_RENDERER_UI: return _textRendererUi.Get();
        default: return nullptr;
    }
}

void DebugFPSDisplay::Update() {
    _frameRateTracker->Update();
    if (platform::Label* label = TargetLabel()) label->SetText(_pCurrentFpsString());
}

void DebugFPSDisplay::OnGUI() {
    // OnGUI also runs for events other than painting, and the text is needed only in the repaint
    // pass.
    if (_displayType != EDisplayType::ONGUI || platform::GUIEvent::Current().type != platform::GUIEventType::Repaint)
        return;
    // This is a copy, so the changes below don't reach the skin that other controls share.
    platform::GUIStyle style = _onGuiSkin ? _onGuiSkin->label : platform::GUI::Skin().label;
    style.fontSize = _onGuiFontSize;
    style.normal.textColor = _onGuiTextColour;
    style.alignment = _onGuiTextPos;
    const std::string text = _pCurrentFpsString();
    // Measured after the font size is set, since the size depends on it.
    const platform::Vector2 size = style.CalcSize(text);
    const platform::Vector2 anchor = _sOnGuiTextPosNorm().at(_onGuiTextPos);
    const float width = static_cast<float>(platform::Screen::Width());
    const float height = static_cast<float>(platform::Screen::Height());
    // The anchor point of the text box sits at the anchor point of the screen, plus the offset.
    const float x = (anchor.x + _onGuiTextPosAdjustNorm.x) * width - anchor.x * size.x;
    // With a lower anchor, a screen height of 1080, no offset and text 50 high, y is 1080 - 50 =
    // 1030 and the box ends flush with the screen. An offset of -0.1 lifts it by 108.
    const float y = (anchor.y + _onGuiTextPosAdjustNorm.y) * height - anchor.y * size.y;
    platform::GUI::Label(platform::Rect(x, y, size.x, size.y), text, style);
}

void DebugFPSDisplay::RegisterType() {
    platform::Types::Enum<EDisplayType>("VexloEngine.DebugFPSDisplay.EDisplayType");
    platform::Types::Class<DebugFPSDisplay, platform::Behaviour>("VexloEngine.DebugFPSDisplay")
        .Field("_measurePeriod", &DebugFPSDisplay::_measurePeriod)
        .Field("_decimalPlaces", &DebugFPSDisplay::_decimalPlaces)
        .Field("_displayType", &DebugFPSDisplay::_displayType)
        .Field("_onGuiTextPos", &DebugFPSDisplay::_onGuiTextPos)
        .Field("_onGuiTextPosAdjustNorm", &DebugFPSDisplay::_onGuiTextPosAdjustNorm)
        .Field("_onGuiFontSize", &DebugFPSDisplay::_onGuiFontSize)
        .Field("_onGuiTextColour", &DebugFPSDisplay::_onGuiTextColour)
        .Field("_onGuiSkin", &DebugFPSDisplay::_onGuiSkin)
        .Field("_uiTextLabel", &DebugFPSDisplay::_uiTextLabel)
        .Field("_textRenderer3D", &DebugFPSDisplay::_textRenderer3D)
        .Field("_textRendererUi", &DebugFPSDisplay::_textRendererUi)
        .Field("_uiRoot", &DebugFPSDisplay::_uiRoot);
}

}  // namespace VexloEngine
