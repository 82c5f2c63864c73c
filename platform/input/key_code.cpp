/*
 * Turns key names into key codes. Single letters, digits and function keys are computed from their
 * place in the enum, and the other names are looked up in a small table. An unknown name gives an
 * empty optional, not KeyCode::None.
 */
#include "platform/input/key_code.h"

#include <array>
#include <utility>

namespace platform {
namespace {

struct NamedKey {
    std::string_view name;
    KeyCode key;
};

// Names are compared exactly, so entries must be lower case. Both enter spellings mean the keypad
// key; the main one is return.
constexpr std::array kNamedKeys = {
    NamedKey{"backspace", KeyCode::Backspace},
    NamedKey{"tab", KeyCode::Tab},
    NamedKey{"return", KeyCode::Return},
    NamedKey{"escape", KeyCode::Escape},
    NamedKey{"space", KeyCode::Space},
    NamedKey{"delete", KeyCode::Delete},
    NamedKey{"[enter]", KeyCode::KeypadEnter},
    NamedKey{"enter", KeyCode::KeypadEnter},
    NamedKey{"up", KeyCode::UpArrow},
    NamedKey{"down", KeyCode::DownArrow},
    NamedKey{"right", KeyCode::RightArrow},
    NamedKey{"left", KeyCode::LeftArrow},
    NamedKey{"insert", KeyCode::Insert},
    NamedKey{"home", KeyCode::Home},
    NamedKey{"end", KeyCode::End},
    NamedKey{"page up", KeyCode::PageUp},
    NamedKey{"page down", KeyCode::PageDown},
    NamedKey{"left shift", KeyCode::LeftShift},
    NamedKey{"right shift", KeyCode::RightShift},
    NamedKey{"left ctrl", KeyCode::LeftControl},
    NamedKey{"right ctrl", KeyCode::RightControl},
    NamedKey{"left alt", KeyCode::LeftAlt},
    NamedKey{"right alt", KeyCode::RightAlt},
};

// Works only while A to Z, Alpha0 to Alpha9 and F1 to F12 each stay consecutive in KeyCode.
KeyCode Offset(KeyCode first, int offset) { return static_cast<KeyCode>(static_cast<int>(first) + offset); }

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return Offset(KeyCode::A, c - 'a');
        if (c >= '0' && c <= '9') return Offset(KeyCode::Alpha0, c - '0');
    }
    // "f1" .. "f12"
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int number = 0;
        for (char c : name.substr(1)) {
            // A name of two or three characters starting with f never reaches the table, so one
            // added there would not be found.
            if (c < '0' || c > '9') return std::nullopt;
            number = number * 10 + (c - '0');
        }
        // For f12 the loop gives 1, then 12, so the result is F1 plus 11. The last condition
        // refuses a leading zero, as in f01.
        if (number >= 1 && number <= 12 && name[1] != '0') return Offset(KeyCode::F1, number - 1);
        return std::nullopt;
    }
    for (const NamedKey& named : kNamedKeys)
        if (named.name == name) return named.key;
    return std::nullopt;
}

}  // namespace platform
