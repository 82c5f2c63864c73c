#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The key-value preference storage: int, float and text values under text keys.
// Reads come from memory (the whole store is loaded at Open); writes and deletes stay in
// memory until Save, which writes every change in one SQLite transaction (WAL journal), so a
// process killed after a save keeps every saved value and a killed process never leaves a
// half-written store. A value read as another type than it was stored with gives the default;
// a set of another type replaces the value. Main thread only.
class Prefs {
public:
    // Opens or creates "<folder>/prefs.sqlite" (creating the folder) after closing any open
    // store, and locks the folder ("prefs.lock") until Close: false, with nothing read or
    // written (and nothing logged), when another process holds it. The file is marked as ours; another program's
    // database there is left untouched (logged). A file that is not a usable store is logged,
    // moved aside to "prefs.sqlite.corrupt-<n>" and replaced by an empty one. In a folder this
    // process cannot write, the store is read as it is. A store that cannot be opened at all is
    // kept in memory. Without Open, the first access opens a store kept in memory only (with a
    // warning). Saves fail wherever no store is open for writing.
    static bool Open(const std::string& folder);
    // Saves, then closes and forgets the store; false when that save failed.
    static bool Close();
    // For test fixtures: forgets everything and closes without saving.
    static void Reset();

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the changes since the last save; false (logged, changes kept for the next try)
    // when the database refuses them or no database is open for writing (a read-only store or
    // one kept in memory).
    static bool Save();
};

}  // namespace platform
