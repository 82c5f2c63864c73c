#pragma once
// What the harnesses share. Each harness defines LLVMFuzzerTestOneInput; libFuzzer or the
// corpus replay (replay_main.cpp) calls it once per input.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "app/app_types.h"
#include "foundation/foundation.h"
#include "online/online_types.h"
#include "platform/platform.h"
#include "platform/testing/world.h"
#include "platform/text/culture.h"
#include "presentation/presentation_types.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Takes the first byte off the input (0 when there is none), to choose among variants.
inline uint8_t TakeByte(std::string_view& input) {
    if (input.empty()) return 0;
    const auto byte = static_cast<uint8_t>(input.front());
    input.remove_prefix(1);
    return byte;
}

// Splits the input at the first NUL: two texts from one input.
inline std::string_view TakePart(std::string_view& input) {
    const size_t cut = input.find('\0');
    const std::string_view part = input.substr(0, cut);
    input.remove_prefix(cut == std::string_view::npos ? input.size() : cut + 1);
    return part;
}

// A culture chosen by a byte: the invariant one, and cultures with other separators and orders.
inline const platform::text::Culture& CultureFor(uint8_t byte) {
    static const platform::text::Culture cultures[] = {
        platform::text::Culture::Invariant(), platform::text::Culture::Named("en-US"),
        platform::text::Culture::Named("de-DE"), platform::text::Culture::Named("fr-FR")};
    return cultures[byte % std::size(cultures)];
}

// One runtime for the whole run, with every library's types registered, made on first use.
// libFuzzer ends the process from inside its loop, so it is the world kept until exit.
inline platform::testing::World& SharedWorld() {
    platform::testing::World& world = platform::testing::World::UntilExit();
    static const bool registered = [] {
        platform::RegisterTypes();
        VexloEngine::RegisterFoundationTypes();
        VexloEngine::RegisterAppTypes();
        VexloEngine::RegisterOnlineTypes();
        VexloEngine::RegisterPresentationTypes();
        return true;
    }();
    (void)registered;
    return world;
}

}  // namespace fuzz
