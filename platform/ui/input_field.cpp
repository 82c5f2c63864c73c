/*
 * Stores an input field's text and pushes it to the text component whenever the text or the line
 * type changes.
 */
#include "platform/ui/input_field.h"

#include "platform/core/types.h"

namespace platform {

void InputField::RegisterType() {
    Types::Enum<InputContentType>("platform.InputContentType");
    Types::Enum<InputLineType>("platform.InputLineType");
    Types::Class<InputField, Behaviour>("platform.InputField")
        .Field("_text", &InputField::_text)
        .Field("_readOnly", &InputField::_readOnly)
        .Field("_contentType", &InputField::_contentType)
        .Field("_lineType", &InputField::_lineType)
        .Field("_textComponent", &InputField::_textComponent);
}

void InputField::SetText(std::string text) {
    _text = std::move(text);
    ShowText();
}

void InputField::SetLineType(InputLineType type) {
    _lineType = type;
    ShowText();
}

void InputField::ShowText() {
    // Without a component the text is only stored.
    if (!_textComponent) return;
    // Rich-text tags in the field's text are shown as typed.
    _textComponent->SetRichText(false);
    // A single-line field shows "ab" for "ab\ncd" while _text keeps both lines; without a newline,
    // find returns npos and substr takes everything.
    _textComponent->SetText(MultiLine() ? _text : _text.substr(0, _text.find('\n')));
}

}  // namespace platform
