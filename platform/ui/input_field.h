#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/object.h"
#include "platform/ui/label.h"

namespace platform {

PLATFORM_ENUM(InputContentType, Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password,
              Pin);
PLATFORM_ENUM(InputLineType, SingleLine, MultiLineSubmit, MultiLineNewline);

// A text field shown through its label. Only what a read-only field needs: its text, shown as
// written (a single-line field shows the first line), and the settings that say how it edits.
class InputField : public Behaviour {
public:
    static void RegisterType();

    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    bool ReadOnly() const { return _readOnly; }
    void SetReadOnly(bool readOnly) { _readOnly = readOnly; }
    InputContentType ContentType() const { return _contentType; }
    void SetContentType(InputContentType type) { _contentType = type; }
    InputLineType LineType() const { return _lineType; }
    void SetLineType(InputLineType type);
    bool MultiLine() const { return _lineType != InputLineType::SingleLine; }

protected:
    void Awake() override { ShowText(); }

private:
    void ShowText();

    std::string _text;
    bool _readOnly = false;
    InputContentType _contentType = InputContentType::Standard;
    InputLineType _lineType = InputLineType::SingleLine;
    Ref<Label> _textComponent;
};

}  // namespace platform
