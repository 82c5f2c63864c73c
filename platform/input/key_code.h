#pragma once
#include <optional>
#include <string_view>

namespace platform {

// Keys of a keyboard (and of a phone: its back key arrives as Escape).
enum class KeyCode {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    KeypadEnter,
    UpArrow, DownArrow, RightArrow, LeftArrow,
    Insert, Home, End, PageUp, PageDown,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Count
};

// The key of a key name as the input queries take them: "escape", "space", "return", "a",
// "0", "up", "left shift", "f12", "[enter]" (the keypad's), ... Names are lower case.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace platform
