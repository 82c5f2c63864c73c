/*
 * Keeps a label showing the text found for a key. Enabling writes the text once and then
 * subscribes to the facade's refresh event, whose handler repeats the same assignment; disabling
 * drops the subscription. Reads and writes share one choice of label, so the comparison before a
 * write concerns the label that is written.
 */
#include "presentation/localisation/vexlo_ui_localize.h"

#include "platform/core/types.h"
#include "presentation/localisation/localisation_facade.h"

namespace VexloEngine {

platform::Label* VexloUILocalize::_pText() {
    // The lookup runs only while the reference is empty, so a label set through the registered
    // field is kept.
    if (!_text) _text = GetComponent<platform::Label>();
    return _text.Get();
}

platform::Label* VexloUILocalize::_pTextRenderer() { return _pText() ? nullptr : _textRenderer.Get(); }

platform::Label* VexloUILocalize::LabelInUse() {
    if (platform::Label* renderer = _pTextRenderer()) return renderer;
    return _pText();
}

std::string VexloUILocalize::_pUIText() {
    const platform::Label* label = LabelInUse();
    return label ? label->Text() : std::string();
}

void VexloUILocalize::_pUIText(const std::string& text) {
    if (platform::Label* label = LabelInUse()) label->SetText(text);
}

void VexloUILocalize::AssignTextFromKey() {
    if (key.empty()) return;
    const std::optional<std::string> text = Localisation::LocalisationFacade::Instance().GetString(key);
    // An empty translation counts as missing, so the label shows the key rather than going blank.
    const std::string& shown = text && !text->empty() ? *text : key;
    if (_pUIText() != shown) _pUIText(shown);
}

void VexloUILocalize::OnEnable() {
    AssignTextFromKey();
    // The handler captures this, so the subscription must not outlive the component.
    _onTextRefresh = platform::ScopedSubscription(Localisation::LocalisationFacade::_pOnTextRefresh(),
                                                  [this] { OnTextRefresh(); });
}

void VexloUILocalize::OnDisable() { _onTextRefresh.Reset(); }

void VexloUILocalize::RegisterType() {
    platform::Types::Class<VexloUILocalize, platform::Behaviour>("VexloEngine.VexloUILocalize")
        .Field("key", &VexloUILocalize::key)
        .Field("_text", &VexloUILocalize::_text)
        .Field("_textRenderer", &VexloUILocalize::_textRenderer);
}

}  // namespace VexloEngine
