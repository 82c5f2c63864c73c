/*
 * Stores date-times through a backend's string methods, with the invariant culture on both sides
 * so that the device's language cannot change the text.
 */
#include "save/save_data_backend.h"

#include "platform/text/culture.h"

namespace VexloEngine {

using platform::text::Culture;
using platform::text::DateTime;

DateTime SaveDataBackendExtensions::GetDateTime(ISaveDataBackend& backend, std::string_view key,
                                                DateTime defaultValue) {
    // Asking with a none default makes a missing key visible; missing, empty and unreadable texts
    // then all end in the caller's default.
    const ISaveDataBackend::Text text = backend.GetString(key, std::nullopt);
    if (!text || text->empty()) return defaultValue;
    DateTime parsed;
    return DateTime::TryParse(*text, parsed, Culture::Invariant(), platform::text::DateTimeStyles::None)
               ? parsed
               : defaultValue;
}

void SaveDataBackendExtensions::SetDateTime(ISaveDataBackend& backend, std::string_view key, DateTime value) {
    backend.SetString(key, value.ToString("G", Culture::Invariant()));
}

void SaveDataBackendExtensions::SetDate(ISaveDataBackend& backend, std::string_view key, DateTime value) {
    backend.SetString(key, value.ToString("d", Culture::Invariant()));
}

}  // namespace VexloEngine
