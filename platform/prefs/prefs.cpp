#include "platform/prefs/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "platform/core/log.h"
#include "platform/text/number_format.h"

namespace platform {
namespace {

constexpr const char* FileName = "prefs.sqlite";
// Held (flock) while a process has the folder open, so two never write one store.
constexpr const char* LockFileName = "prefs.lock";
// Marks a store as ours in the database header ("STNP").
constexpr int ApplicationId = 0x53544E50;
// Compared with the stored schema text: any other table shape is not ours.
constexpr const char* CreateTableSql = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// The variant index is the stored type: 0 int, 1 float, 2 text.
using Value = std::variant<int32_t, float, std::string>;

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// Only a file written by someone else holds numbers out of range; they saturate.
float ToFloat(double value) {
    constexpr double max = std::numeric_limits<float>::max();
    if (std::isnan(value) || std::isinf(value)) return static_cast<float>(value);
    return static_cast<float>(std::clamp(value, -max, max));
}

int32_t ToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Why a store could not be opened; `replace` when the file itself is unusable (rather than,
// say, locked by another process or on a full disk) and should be moved aside; `foreign` when
// it is another program's database, which is left as it is.
struct OpenFault {
    std::string message;
    bool replace = false;
    bool foreign = false;
};

// SQLite takes a name beginning with "file:" for a URI whatever the open flags say; a relative
// path read from "./" never is one.
std::string PlainPath(const std::string& path) {
    return std::filesystem::path(path).is_absolute() ? path : "./" + path;
}

bool IsUnusableFile(int code) {
    switch (code & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY: return true;
        default: return false;
    }
}

class Database {
public:
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() { Close(); }

    bool IsOpen() const { return _db != nullptr; }

    // Opens the file and loads every row into values; on failure the database is closed,
    // values is empty and fault says why.
    bool Open(const std::string& path, ValueMap& values, OpenFault& fault) {
        values.clear();
        if (OpenAndLoad(path, values, fault)) return true;
        values.clear();
        Close();
        return false;
    }

    // Loads every row of a store that cannot be written (a read-only folder or file) and closes
    // it again. Without write access the journal files cannot be made, so a second try reads
    // the file as immutable.
    bool LoadReadOnly(const std::string& path, ValueMap& values, OpenFault& fault) {
        bool loaded = false;
        for (const bool immutable : {false, true}) {
            values.clear();
            Close();
            // The one URI we make: the whole path escaped, so nothing in it reads as a parameter.
            const std::string name = immutable ? ImmutableUri(path) : PlainPath(path);
            int code = sqlite3_open_v2(name.c_str(), &_db, SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0), nullptr);
            Identity identity = Identity::Foreign;
            if (code == SQLITE_OK) code = Identify(identity);
            if (code != SQLITE_OK) {
                Fail(code, fault);
                continue;
            }
            if (identity != Identity::Ours) {
                fault = {"it is not a store of this program", false, true};
                break;
            }
            loaded = Load(values, fault);
            if (loaded) break;
        }
        if (!loaded) values.clear();
        Close();
        return loaded;
    }

    // One transaction: clear the table if asked, then write or delete each changed key.
    bool Write(const ValueMap& values, const KeySet& changed, bool clearFirst, std::string& error) {
        bool ok = Run(_begin) && (!clearFirst || Run(_deleteAll));
        for (auto key = changed.begin(); ok && key != changed.end(); ++key) {
            auto found = values.find(*key);
            if (found == values.end()) {
                ok = BindText(_delete, 1, *key) && Run(_delete);
                continue;
            }
            const Value& value = found->second;
            ok = BindText(_upsert, 1, *key) && sqlite3_bind_int(_upsert, 2, static_cast<int>(value.index())) == SQLITE_OK;
            if (ok && value.index() == 0) ok = sqlite3_bind_int(_upsert, 3, std::get<0>(value)) == SQLITE_OK;
            // SQLite stores NaN as NULL; Load turns a NULL float back into NaN.
            if (ok && value.index() == 1) ok = sqlite3_bind_double(_upsert, 3, std::get<1>(value)) == SQLITE_OK;
            if (ok && value.index() == 2) ok = BindText(_upsert, 3, std::get<2>(value));
            ok = ok && Run(_upsert);
        }
        if (ok && Run(_commit)) return true;
        error = sqlite3_errmsg(_db);
        Run(_rollback);
        return false;
    }

    void Close() {
        for (sqlite3_stmt** statement : {&_begin, &_commit, &_rollback, &_upsert, &_delete, &_deleteAll}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        sqlite3_close(_db);
        _db = nullptr;
    }

private:
    bool Fail(int code, OpenFault& fault) {
        fault.message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
        fault.replace = IsUnusableFile(code);
        return false;
    }

    // Runs a statement that returns at most one text (a pragma); result is empty without a row.
    int QueryText(const char* sql, std::string& result) {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr);
        result.clear();
        if (code == SQLITE_OK) {
            code = sqlite3_step(statement);
            if (code == SQLITE_ROW) {
                result = ColumnText(statement, 0);
                code = SQLITE_OK;
            } else if (code == SQLITE_DONE) {
                code = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
        return code;
    }

    enum class Identity { Ours, Empty, Foreign };

    // Ours: marked with our id, or unmarked with only our table (written before the mark).
    int Identify(Identity& identity) {
        std::string id, objects, others, schema;
        int code = QueryText("PRAGMA application_id", id);
        if (code == SQLITE_OK) code = QueryText("SELECT count(*) FROM sqlite_master", objects);
        if (code == SQLITE_OK)
            code = QueryText("SELECT count(*) FROM sqlite_master WHERE name NOT IN ('prefs', 'sqlite_autoindex_prefs_1')",
                             others);
        if (code == SQLITE_OK)
            code = QueryText("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", schema);
        if (code != SQLITE_OK) return code;
        if (id == text::ToString(ApplicationId) || (id == "0" && others == "0" && schema == CreateTableSql))
            identity = Identity::Ours;
        else
            identity = id == "0" && objects == "0" ? Identity::Empty : Identity::Foreign;
        return SQLITE_OK;
    }

    // Looks at an existing file without changing it (no journal mode, no table, no mark yet).
    bool CheckIdentity(const std::string& path, OpenFault& fault) {
        std::error_code error;
        if (!std::filesystem::exists(path, error)) return true;
        int code = sqlite3_open_v2(PlainPath(path).c_str(), &_db, SQLITE_OPEN_READONLY, nullptr);
        Identity identity = Identity::Foreign;
        if (code == SQLITE_OK) code = Identify(identity);
        if (code != SQLITE_OK) return Fail(code, fault);
        Close();
        if (identity == Identity::Foreign) {
            fault = {"it is not a store of this program", false, true};
            return false;
        }
        return true;
    }

    bool OpenAndLoad(const std::string& path, ValueMap& values, OpenFault& fault) {
        if (!CheckIdentity(path, fault)) return false;
        int code = sqlite3_open_v2(PlainPath(path).c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (code != SQLITE_OK) return Fail(code, fault);
        sqlite3_extended_result_codes(_db, 1);

        // With WAL a commit is in the log file before it returns, so a killed process keeps
        // it; NORMAL skips the fsync per commit and can lose only the last one, on power loss.
        std::string text;
        if ((code = QueryText("PRAGMA journal_mode=WAL", text)) != SQLITE_OK) return Fail(code, fault);
        if (text != "wal") Log::Warning("[Prefs] Open: the WAL journal is not available here; using the rollback journal");
        if ((code = QueryText("PRAGMA synchronous=NORMAL", text)) != SQLITE_OK) return Fail(code, fault);

        if ((code = QueryText("PRAGMA integrity_check(1)", text)) != SQLITE_OK) return Fail(code, fault);
        if (text != "ok") {
            std::replace(text.begin(), text.end(), '\n', ' ');
            fault = {"the integrity check failed: " + text, true};
            return false;
        }
        if ((code = QueryText("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", text)) != SQLITE_OK)
            return Fail(code, fault);
        if (text.empty()) {
            if ((code = QueryText(CreateTableSql, text)) != SQLITE_OK) return Fail(code, fault);
        } else if (text != CreateTableSql) {
            fault = {"the table has an unexpected schema", true};
            return false;
        }
        if ((code = QueryText("PRAGMA application_id", text)) != SQLITE_OK) return Fail(code, fault);
        if (text != text::ToString(ApplicationId)) {
            const std::string mark = "PRAGMA application_id=" + text::ToString(ApplicationId);
            if ((code = QueryText(mark.c_str(), text)) != SQLITE_OK) return Fail(code, fault);
        }

        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&_begin, "BEGIN IMMEDIATE"},
            {&_commit, "COMMIT"},
            {&_rollback, "ROLLBACK"},
            {&_upsert, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"},
            {&_delete, "DELETE FROM prefs WHERE key = ?1"},
            {&_deleteAll, "DELETE FROM prefs"}};
        for (const auto& [statement, sql] : statements)
            if ((code = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr)) != SQLITE_OK)
                return Fail(code, fault);
        return Load(values, fault);
    }

    bool Load(ValueMap& values, OpenFault& fault) {
        sqlite3_stmt* select = nullptr;
        int code = sqlite3_prepare_v2(_db, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
        bool unknownType = false;
        while (code == SQLITE_OK && (code = sqlite3_step(select)) == SQLITE_ROW) {
            code = SQLITE_OK;
            std::string key = ColumnText(select, 0);
            switch (sqlite3_column_int(select, 1)) {
                case 0: values[key] = ToInt(sqlite3_column_int64(select, 2)); break;
                case 1:
                    values[key] = sqlite3_column_type(select, 2) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                                                : ToFloat(sqlite3_column_double(select, 2));
                    break;
                case 2: values[key] = ColumnText(select, 2); break;
                default: unknownType = true; break;
            }
        }
        sqlite3_finalize(select);
        if (unknownType) Log::Error("[Prefs] Open: values of an unknown type are ignored");
        if (code != SQLITE_DONE) return Fail(code, fault);
        return true;
    }

    bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
        return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
    }

    static bool Run(sqlite3_stmt* statement) {
        int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        return code == SQLITE_DONE;
    }

    // "file://" and the absolute path, with "%", "?" and "#" escaped, asking for an immutable file.
    static std::string ImmutableUri(const std::string& path) {
        std::error_code error;
        const std::string absolute = std::filesystem::absolute(path, error).string();
        std::string escaped = "file://";
        for (const char c : error ? path : absolute) {
            if (c == '%') escaped += "%25";
            else if (c == '?') escaped += "%3f";
            else if (c == '#') escaped += "%23";
            else escaped += c;
        }
        return escaped + "?immutable=1";
    }

    sqlite3* _db = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
};

struct Store {
    ValueMap values;
    KeySet changed;          // keys set or deleted since the last save
    bool clearFirst = false; // DeleteAll since the last save
    bool opened = false;     // Open ran, or the in-memory fallback was announced
    bool readOnly = false;   // the folder cannot be written: loaded, but nothing can be saved
    bool toldUnsaved = false; // the first refused save of a store in memory was logged
    int lock = -1;           // the folder's lock file, locked while open
    std::string path;
    Database database;       // closed for a store in memory only
};

Store& State() {
    static Store store;
    return store;
}

Store& Opened() {
    Store& store = State();
    if (!store.opened) {
        Log::Warning("[Prefs] Open: no folder was opened; preferences are kept in memory only");
        store.opened = true;
    }
    return store;
}

// Whether this process may change the store: write access to its folder (for the journal) and,
// when it exists, to the file.
bool IsWritable(const std::string& folder, const std::string& path) {
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
    return ::access(path.c_str(), W_OK) == 0 || errno == ENOENT;
}

enum class LockResult { Locked, InUse, Unlockable };

// Takes the folder's lock without waiting. A lock file that cannot be made (a folder this
// process may not write) is not locked: such a store is never written either.
LockResult LockFolder(const std::string& folder, int& fd) {
    const std::string path = (std::filesystem::path(folder) / LockFileName).string();
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return LockResult::Unlockable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::Locked;
    const bool inUse = errno == EWOULDBLOCK;
    ::close(fd);
    fd = -1;
    return inUse ? LockResult::InUse : LockResult::Unlockable;
}

// Moves the file and its journal aside to the first free "<path>.corrupt-<n>"; empty on failure.
std::string MoveAside(const std::string& path) {
    std::error_code error;
    std::string aside;
    for (int64_t n = 1;; ++n) {
        aside = path + ".corrupt-";
        text::AppendPaddedInt(aside, n, 1);
        if (!std::filesystem::exists(aside, error) && !error) break;
        if (error) return {};
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path from = path + suffix;
        if (!std::filesystem::exists(from, error)) continue;
        std::filesystem::rename(from, aside + suffix, error);
        if (error) return {};
    }
    return aside;
}

void Set(std::string_view key, Value value) {
    Store& store = Opened();
    auto found = store.values.find(key);
    if (found == store.values.end())
        store.values.emplace(std::string(key), std::move(value));
    else
        found->second = std::move(value);
    if (store.changed.find(key) == store.changed.end()) store.changed.emplace(key);
}

template <typename T>
const T* Find(std::string_view key) {
    Store& store = Opened();
    auto found = store.values.find(key);
    return found == store.values.end() ? nullptr : std::get_if<T>(&found->second);
}

}  // namespace

bool Prefs::Open(const std::string& folder) {
    Close();
    Store& store = State();
    std::error_code error;  // a folder that cannot be made shows up as a failed open below
    std::filesystem::create_directories(folder, error);
    const std::string path = (std::filesystem::path(folder) / FileName).string();
    const LockResult lock = LockFolder(folder, store.lock);
    if (lock == LockResult::InUse) return false;  // the caller says so
    store.opened = true;
    const std::string unsaved = "; this run's progress will not be saved";

    OpenFault fault;
    if (store.database.Open(path, store.values, fault)) {
        if (lock == LockResult::Unlockable)
            Log::Warning("[Prefs] Open: " + folder + " cannot be locked; another process may write it at the same time");
        return true;
    }
    if (fault.foreign) {
        Log::Error("[Prefs] Open: " + path + " is another program's database; it is left untouched" + unsaved);
        return true;
    }
    if (!IsWritable(folder, path)) {
        store.readOnly = true;
        store.path = path;
        if (!std::filesystem::exists(path, error)) {
            Log::Error("[Prefs] Open: " + folder + " is read-only and holds no store; saving is impossible");
        } else if (store.database.LoadReadOnly(path, store.values, fault)) {
            Log::Error("[Prefs] Open: " + path + " is read-only; the saved progress is loaded, but saving is impossible");
        } else {
            Log::Error("[Prefs] Open: " + path + " is read-only and cannot be read (" + fault.message +
                       "); saving is impossible");
        }
        return true;
    }
    if (fault.replace && std::filesystem::exists(path, error)) {
        std::string aside = MoveAside(path);
        if (aside.empty()) {
            Log::Error("[Prefs] Open: " + path + " is not a usable store (" + fault.message +
                       ") and cannot be moved aside" + unsaved);
            return true;
        }
        Log::Error("[Prefs] Open: " + path + " is not a usable store (" + fault.message + "); moved aside to " + aside);
        if (store.database.Open(path, store.values, fault)) return true;
    }
    Log::Error("[Prefs] Open: " + path + " cannot be opened (" + fault.message + ")" + unsaved);
    return true;
}

bool Prefs::Close() {
    if (!State().opened) return true;
    const bool saved = Save();
    Reset();
    return saved;
}

void Prefs::Reset() {
    Store& store = State();
    store.database.Close();
    // Closing the descriptor releases the lock (an explicit unlock would also release it for a
    // forked child that shares it).
    if (store.lock >= 0) ::close(store.lock);
    store.lock = -1;
    store.toldUnsaved = false;
    store.values.clear();
    store.changed.clear();
    store.clearFirst = false;
    store.opened = false;
    store.readOnly = false;
    store.path.clear();
}

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
    const int32_t* value = Find<int32_t>(key);
    return value ? *value : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int32_t value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
    const Store& store = Opened();
    return store.values.find(key) != store.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
    Store& store = Opened();
    auto found = store.values.find(key);
    if (found == store.values.end()) return;
    store.values.erase(found);
    if (store.changed.find(key) == store.changed.end()) store.changed.emplace(key);
}

void Prefs::DeleteAll() {
    Store& store = Opened();
    store.values.clear();
    store.changed.clear();
    store.clearFirst = true;
}

bool Prefs::Save() {
    Store& store = Opened();
    if (store.readOnly && (store.clearFirst || !store.changed.empty())) {
        Log::Error("[Prefs] Save: " + store.path + " is read-only; saving is impossible");
        return false;
    }
    if (!store.database.IsOpen()) {
        if (!store.readOnly && !store.toldUnsaved)
            Log::Error("[Prefs] Save: no store is open; the preferences live in memory only and are not saved");
        store.toldUnsaved = true;
        return false;
    }
    if (store.clearFirst || !store.changed.empty()) {
        std::string error;
        if (!store.database.Write(store.values, store.changed, store.clearFirst, error)) {
            Log::Error("[Prefs] Save: " + error);
            return false;
        }
    }
    store.changed.clear();
    store.clearFirst = false;
    return true;
}

}  // namespace platform
