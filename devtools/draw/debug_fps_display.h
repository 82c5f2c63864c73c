#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "devtools/draw/frame_rate_tracker.h"
#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/object.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_style.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/ui/label.h"

namespace VexloEngine {

// An on-screen frames-per-second readout from its own tracker, advanced every frame: ONGUI
// draws an immediate-mode label at its anchor; the label kinds write their target label.
class DebugFPSDisplay : public platform::Behaviour, public platform::IOnGUI {
public:
    static constexpr std::string_view LOG_TAG = "[DebugFPSDisplay] ";
    static constexpr float FPS_MEASURE_PERIOD_DEFAULT = 0.5f;
    static constexpr int FPS_DECIMAL_PLACES_DEFAULT = 0;
    static constexpr platform::TextAnchor FPS_ONGUI_TEXT_POS_DEFAULT = platform::TextAnchor::UpperCenter;
    static constexpr int FPS_ONGUI_FONT_SIZE_DEFAULT = 40;
    inline static const platform::Color FPS_ONGUI_TEXT_COLOUR_DEFAULT = platform::Color::White();

    // NULL_ is written "NULL" (the plain name is taken by the language): no readout.
    PLATFORM_NESTED_ENUM(EDisplayType, NULL_ = 0, ONGUI = 1, UITEXT = 2, TEXT_RENDERER_3D = 3, TEXT_RENDERER_UI = 4);

    // Where each anchor sits, in screen fractions from the upper left.
    static const std::map<platform::TextAnchor, platform::Vector2>& _sOnGuiTextPosNorm();

    float _measurePeriod = FPS_MEASURE_PERIOD_DEFAULT;
    int _decimalPlaces = FPS_DECIMAL_PLACES_DEFAULT;
    EDisplayType _displayType = EDisplayType::ONGUI;
    platform::TextAnchor _onGuiTextPos = FPS_ONGUI_TEXT_POS_DEFAULT;
    platform::Vector2 _onGuiTextPosAdjustNorm{};
    int _onGuiFontSize = FPS_ONGUI_FONT_SIZE_DEFAULT;
    platform::Color _onGuiTextColour = FPS_ONGUI_TEXT_COLOUR_DEFAULT;
    platform::Ref<platform::GUISkin> _onGuiSkin;
    // Our text renderers are labels too: on a screen canvas, or on a world-space one for 3D.
    platform::Ref<platform::Label> _uiTextLabel;
    platform::Ref<platform::Label> _textRenderer3D;
    platform::Ref<platform::Label> _textRendererUi;
    platform::Ref<platform::SceneObject> _uiRoot;

    // The rate in fixed-point with _decimalPlaces decimals.
    std::string _pCurrentFpsString() const;
    const FrameRateTracker* _pFrameRateTracker() const { return _frameRateTracker.get(); }

    void OnGUI() override;
    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    platform::Label* TargetLabel() const;

    std::unique_ptr<FrameRateTracker> _frameRateTracker;
};

}  // namespace VexloEngine
