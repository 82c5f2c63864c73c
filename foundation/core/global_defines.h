#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/enum_names.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace GameDefines {

// The game's shared names, sentinel values and the short money text.
class GlobalDefines {
public:
    inline static const std::string SK_ENTRANCE_AREA_DATA = "ENTRANCE_AREA_DATA";
    inline static const std::string SK_STATION_CAPACITY_AREA_DATA = "STATION_CAPACITY_AREA_DATA";
    // Prefixes: the area index follows in decimal.
    inline static const std::string SK_TICKET_WINDOW_AREA_DATA = "TICKET_WINDOW_AREA_DATA";
    inline static const std::string SK_TICKET_MACHINE_AREA_DATA = "TICKET_MACHINE_AREA_DATA";
    inline static const std::string SK_TICKET_LINE_AREA_DATA = "TICKET_LINE_AREA_DATA";
    inline static const std::string SK_MONEY = "MONEY";
    inline static const std::string SK_SESSION_END_TIME = "SESSION_END";
    inline static const std::string SK_TRAIN_LEVEL = "TRAIN_LEVEL";
    inline static const std::string NAME_SCENE_GAME = "Game";
    inline static const std::string NAME_SCREEN_LOAD_GENERIC = "ScreenLoadingGeneric";
    inline static const std::string NAME_SCREEN_IN_LEVEL = "ScreenInLevel";
    inline static const std::string SK_FTUE_COMPLETE = "FTUE_FINISHED";
    inline static const std::string AUDIOGROUP_MUSIC = "MUSIC";
    inline static const std::string AUDIOGROUP_SFX_EARN = "CASH_REWARD";
    inline static const std::string AUDIOGROUP_SFX_BUTTON_PRESS = "BUTTON_PRESS";
    inline static const std::string AUDIOGROUP_SFX_UPGRADE = "UPGRADE";
    inline static const std::string AUDIOGROUP_SFX_CASH = "CASH";
    inline static const std::string AUDIOGROUP_SFX_POPUP = "POPUP";
    inline static const std::string AUDIOGROUP_SFX_POP = "POP";
    inline static const std::string AUDIOGROUP_SFX_FAIL = "FAIL";
    inline static const std::string DEFAULT_LANGUAGE = "EN";
    inline static const std::string EMPTY_STRING = "";
    inline static const std::string INVALID_STRING = "INVALID";
    inline static const std::string ENGINE_CLONE_SUFFIX = "(Clone)";
    static constexpr std::int32_t INVALID_INT = 9898989;
    static constexpr std::int32_t INVALID_ID = -1;
    static constexpr std::int32_t INVALID_INDEX = -1;
    // A time that never comes.
    static constexpr float NEVER = std::numeric_limits<float>::lowest();
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::max();
    static constexpr std::int32_t DEBUG_TEXT_HIEGHT = 25;
    static constexpr std::uint32_t INVALID_UID = 9898989;
    static constexpr float INVALID_FLOAT = 98989896.0f;
    static constexpr float QUARTER = 0.25f;
    static constexpr float HALF = 0.5f;
    static constexpr float THREE_QUARTERS = 0.75f;
    static constexpr float THIRD = 1.0f / 3.0f;
    static constexpr float TWO_THIRDS = 2.0f / 3.0f;
    static constexpr float SECONDS_MILI_TO_WHOLE = 0.001f;
    static constexpr float SPEED_SPIN_LOADERS = 270.0f;

    // Mark a missing position.
    static constexpr platform::Vector2 INVALID_VECTOR_2{9.666f, 9.666f};
    static constexpr platform::Vector3 INVALID_VECTOR_3{9.666f, 9.666f, 9.666f};

    // The money text: the value shortened by the largest power of 1000 not above it ("1.5K",
    // "1.2M", ... "1an"), at most one decimal in the current culture, "MAXIMUM" from 1000^20 on
    // (and for infinity and NaN). A colour puts "<#RRGGBBAA>" between the number and the suffix.
    // With a builder the text is appended to it and nullopt returned ("MAXIMUM" is returned,
    // not appended).
    static std::optional<std::string> DoubleToFormattedString(double value,
                                                              std::optional<platform::Color> valueColour = std::nullopt,
                                                              std::string* sb = nullptr);

    // Nothing in the framework sets it.
    static bool _pUseLowMemGameplay() { return _lowMemGameplay; }
    static void _pUseLowMemGameplay(bool value);
    static bool _pProjectHasMpSupport() { return false; }

    // Removes every U+0020; other white space stays.
    static std::string RemoveSpaces(std::string_view stringWithSpacesMaybe);
    // Strictly closer than the tolerance (per component for vectors).
    static bool IsApproximately(float a, float b, float tolerance);
    static bool IsApproximately(platform::Vector3 a, platform::Vector3 b, float tolerance);

    static bool IsValidString(std::string_view toCheck) { return toCheck != INVALID_STRING; }
    static bool IsValidInt(std::int32_t toCheck) { return toCheck != INVALID_INT; }
    static bool IsValidId(std::int32_t toCheck) { return toCheck != INVALID_ID; }
    static bool IsValidIndex(std::int32_t toCheck) { return toCheck != INVALID_INDEX; }
    static bool IsValidFloat(float toCheck) { return toCheck != INVALID_FLOAT; }

    // The member named by the text in any letter case (or comma-joined names, or a decimal
    // value); the value 0 when it does not parse.
    template <platform::NamedEnum T>
    static T ParseEnum(std::string_view value) {
        T parsed{};
        if (!platform::EnumNames<T>::TryParse(value, parsed, true)) return T{};
        return parsed;
    }

private:
    static constexpr std::array<std::string_view, 20> _doubleToStringValueAppends{
        "", "K", "M", "B", "T", "Q", "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj", "ak", "al", "am", "an"};
    inline static bool _lowMemGameplay = false;
};

}  // namespace GameDefines
