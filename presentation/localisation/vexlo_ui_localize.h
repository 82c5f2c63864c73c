#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/label.h"

namespace VexloEngine {

// Shows the localised text of its key on the label beside it: when enabled and at every
// text refresh (a language change or a merged patch).
class VexloUILocalize : public platform::Behaviour {
public:
    // Setting: the key path of the text.
    std::string key;

    platform::Label* _pText();
    // None while the canvas label is in use: both label kinds are the same component here.
    platform::Label* _pTextRenderer();
    std::string _pUIText();
    void _pUIText(const std::string& text);

    // The key itself when the table has no text for it; nothing for an empty key.
    void AssignTextFromKey();
    void OnTextRefresh() { AssignTextFromKey(); }

    static void RegisterType();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Label* LabelInUse();

    platform::Ref<platform::Label> _text;
    platform::Ref<platform::Label> _textRenderer;
    platform::ScopedSubscription _onTextRefresh;
};

}  // namespace VexloEngine
