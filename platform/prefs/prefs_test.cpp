/*
 * Runs the Prefs store against real files in a temporary folder and checks what comes back from
 * memory, from disk and through the log. The store is static state shared by the whole process, so
 * the fixture resets it before and after each test. Because reads are served from memory, a test
 * must close and open the store again to prove that something reached the file. Rules that involve
 * a second process (a kill, missing write permission, a held lock) are played out in a forked
 * child that reports by exit status or pipe. Raw SQLite calls and file streams prepare or inspect
 * files behind the store's back.
 */
#include "platform/prefs/prefs.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/text/number_format.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Member order matters: errors is built before the subscription that fills it and destroyed after
// it, and folder and file are derived from scratch in turn.
class PrefsTest : public ::testing::Test {
protected:
    // Drops whatever store an earlier test left in the static state; nothing is opened here, so a
    // test can choose its folder or do without one.
    void SetUp() override {
        Prefs::Reset();
        ASSERT_FALSE(folder.empty());
    }
    // Runs before the members are destroyed, so the database and the lock file are closed while
    // scratch still exists.
    void TearDown() override { Prefs::Reset(); }

    // Saves through Close and loads again through Open, so the reads that follow show what the
    // file holds. Both results are ignored; a failed save shows up as a wrong value later.
    void Reopen() {
        Prefs::Close();
        Prefs::Open(folder);
    }

    std::vector<std::string> errors;
    // Keeps errors and drops warnings and plain messages, so an empty vector means only that no
    // error was logged.
    ScopedSubscription logged{Log::MessageReceived(), [this](const std::string& message, const std::string&, LogType type) {
                                  if (type == LogType::Error) errors.push_back(message);
                              }};
    testing::TempFolder scratch;
    const std::string folder = scratch.Path();
    const std::string file = folder + "/prefs.sqlite";
};

TEST_F(PrefsTest, TypesDefaultsAndOverwriteWithAnotherType) {
    Prefs::Open(folder);
    // Each default differs from what a wrong lookup might give by chance: 0 is the built-in one,
    // -3, 2.5 and "none" are passed in.
    EXPECT_EQ(Prefs::GetInt("missing"), 0);
    EXPECT_EQ(Prefs::GetInt("missing", -3), -3);
    EXPECT_EQ(Prefs::GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("missing", "none"), "none");
    EXPECT_FALSE(Prefs::HasKey("missing"));

    Prefs::SetInt("i", -42);
    Prefs::SetFloat("f", 0.1f);
    Prefs::SetString("s", "text");
    EXPECT_EQ(Prefs::GetInt("i"), -42);
    EXPECT_EQ(Prefs::GetFloat("f"), 0.1f);
    EXPECT_EQ(Prefs::GetString("s"), "text");

    // Read as another type: the default.
    EXPECT_EQ(Prefs::GetFloat("i", 7.0f), 7.0f);
    EXPECT_EQ(Prefs::GetString("i", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("f", 7), 7);
    EXPECT_EQ(Prefs::GetInt("s", 7), 7);

    // A set of another type replaces the value.
    Prefs::SetString("i", "now text");
    EXPECT_EQ(Prefs::GetInt("i", 9), 9);
    EXPECT_EQ(Prefs::GetString("i"), "now text");
    // The replaced type must survive too: after loading, "i" is still text, so GetInt gives the
    // default 9 and not the old -42.
    Reopen();
    EXPECT_EQ(Prefs::GetInt("i", 9), 9);
    EXPECT_EQ(Prefs::GetString("i"), "now text");
    EXPECT_EQ(Prefs::GetFloat("f"), 0.1f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsTest, ValuesSurviveCloseAndOpenExactly) {
    // Values that break easily on the way through text or a double: a negative zero, the smallest
    // denormal, the largest float, an infinity and a NaN. 16777217 is 2^24 + 1, which a float
    // cannot hold; the literal is already 16777216 before it is stored.
    const std::vector<float> floats{0.1f,
                                    -0.0f,
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(),
                                    16777217.0f};
    // The length is given because a plain C string would end at the NUL. 25 counts bytes: 6 for
    // "UTF-8 ", 2 and 3 for the two non-ASCII characters, 6 up to the NUL, 1 for it and 7 after
    // it.
    const std::string text("UTF-8 \xC3\xA9\xE2\x82\xAC, NUL \0 inside", 25);
    Prefs::Open(folder);
    Prefs::SetInt("min", std::numeric_limits<int32_t>::min());
    Prefs::SetInt("max", std::numeric_limits<int32_t>::max());
    // Gives "f0" to "f6" for the seven floats; one digit is enough up to ten entries.
    auto floatKey = [](size_t i) { return "f" + std::string(1, static_cast<char>('0' + i)); };
    for (size_t i = 0; i < floats.size(); ++i) Prefs::SetFloat(floatKey(i), floats[i]);
    Prefs::SetString("text", text);
    // The empty string is a key like any other, not a sign for "no key".
    Prefs::SetString("", "empty key");
    Reopen();
    EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<int32_t>::max());
    for (size_t i = 0; i < floats.size(); ++i) {
        SCOPED_TRACE(floatKey(i));
        // The default 1.0 is not among the stored floats, so a lost entry fails for each of them.
        float read = Prefs::GetFloat(floatKey(i), 1.0f);
        // A NaN is unequal even to itself, so it is checked by kind. The others are compared by
        // bits, since == would take 0.0 for -0.0.
        if (std::isnan(floats[i]))
            EXPECT_TRUE(std::isnan(read));
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(floats[i]));
    }
    EXPECT_EQ(Prefs::GetString("text"), text);
    EXPECT_EQ(Prefs::GetString(""), "empty key");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllReachTheFileAtTheNextSave) {
    Prefs::Open(folder);
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetInt("c", 3);
    Reopen();
    Prefs::DeleteKey("a");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("a", -1), -1);
    // Deleting an absent key must do no harm to the save that follows; "b" is still there after
    // it.
    Prefs::DeleteKey("never there");
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));

    // At this point "b" and "c" are in the file and in memory, so the reopen below shows whether
    // the deletion reached the file.
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
    Prefs::SetInt("after", 4);  // set after a DeleteAll in the same save survives it
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    EXPECT_EQ(Prefs::GetInt("after"), 4);

    // Deleted and set again before a save: the new value wins.
    Prefs::DeleteKey("after");
    Prefs::SetString("after", "again");
    Reopen();
    EXPECT_EQ(Prefs::GetString("after"), "again");
}

TEST_F(PrefsTest, ResetForgetsUnsavedChanges) {
    Prefs::Open(folder);
    Prefs::SetInt("saved", 1);
    ASSERT_TRUE(Prefs::Save());
    // One new key and one changed key, both in memory alone: after Reset the file must still give
    // 1 for "saved" and nothing for "unsaved".
    Prefs::SetInt("unsaved", 2);
    Prefs::SetInt("saved", 3);
    Prefs::Reset();
    Prefs::Open(folder);
    EXPECT_EQ(Prefs::GetInt("saved"), 1);
    EXPECT_FALSE(Prefs::HasKey("unsaved"));
}

TEST_F(PrefsTest, KeysAndValuesAreNeverPastedIntoSql) {
    // Quotes and semicolons would end a literal or a statement if keys were joined into the SQL,
    // and "?1" would read as a parameter. "keep" is the witness that the table and its other rows
    // survive.
    const std::vector<std::string> keys{"'", "\"", "a'; DROP TABLE prefs; --", "x\"); DELETE FROM prefs; --", "?1", ";"};
    Prefs::Open(folder);
    Prefs::SetInt("keep", 5);
    for (const std::string& key : keys) Prefs::SetString(key, key + "'); DROP TABLE prefs; --");
    Reopen();
    EXPECT_EQ(Prefs::GetInt("keep"), 5);
    for (const std::string& key : keys) EXPECT_EQ(Prefs::GetString(key), key + "'); DROP TABLE prefs; --");
    // Deletes take the key by another statement than writes do, so they are tried with the same
    // keys.
    for (const std::string& key : keys) Prefs::DeleteKey(key);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("keep"), 5);
    for (const std::string& key : keys) EXPECT_FALSE(Prefs::HasKey(key));
}

TEST_F(PrefsTest, AProcessKilledAfterASaveKeepsExactlyTheSavedValues) {
    // Forked while no store is open: an SQLite connection must not be carried across a fork.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Prefs::Open(folder);
        Prefs::SetInt("level", 7);
        Prefs::SetFloat("volume", 0.25f);
        Prefs::SetString("name", "saved");
        Prefs::SetInt("doomed", 1);
        // The child leaves by _exit in order not to run the parent's test framework and
        // destructors a second time.
        if (!Prefs::Save()) _exit(1);
        // A changed, an added and two deleted keys, none of them saved, so the parent must find
        // the values as they were at Save.
        Prefs::SetInt("level", 8);
        Prefs::SetString("unsaved", "lost");
        Prefs::DeleteKey("doomed");
        Prefs::DeleteKey("name");
        // SIGKILL cannot be caught, so no Close or destructor gets a chance to write. The _exit
        // after it would turn up in the parent as a normal exit and fail the test.
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));  // an exit instead means the child's save failed
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    // Saved rows may still sit in the WAL file the killed child left; SQLite recovers them at this
    // open.
    Prefs::Open(folder);
    EXPECT_EQ(Prefs::GetInt("level"), 7);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("name"), "saved");
    EXPECT_EQ(Prefs::GetInt("doomed"), 1);
    EXPECT_FALSE(Prefs::HasKey("unsaved"));
    EXPECT_TRUE(errors.empty());
}

// A store in a folder this process may not write (run in a child that, under root, becomes
// nobody) is loaded as it is; a save with changes then fails.
TEST_F(PrefsTest, AReadOnlyFolderLoadsTheStoreAndSaysSavingIsImpossible) {
    const std::string data = folder + "/data";
    // Hides the fixture's member of the same name, as the store lies one folder deeper here.
    const std::string file = data + "/prefs.sqlite";
    Prefs::Open(data);
    Prefs::SetInt("level", 7);
    Prefs::SetString("name", "saved");
    Prefs::Close();
    // Others may enter and list the outer folder, since the child may run as another user; the
    // data folder and the file then lose write permission for everyone.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(report[0]);
        // Root passes over permission bits, so the child gives root up. The group goes first:
        // after setuid it would no longer have the right to change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::string seen;
        // No type filter here: messages of any kind are collected in order with the child's own
        // lines, and the parent compares the whole text.
        Log::MessageReceived().Add([&](const std::string& message, const std::string&, LogType) { seen += message + "\n"; });
        Prefs::Open(data);
        seen += "level " + text::ToString(Prefs::GetInt("level")) + " name " + Prefs::GetString("name") + "\n";
        Prefs::SetInt("level", 8);
        seen += Prefs::Save() ? "saved\n" : "not saved\n";
        Prefs::Reset();
        (void)!::write(report[1], seen.data(), seen.size());
        _exit(0);
    }
    ::close(report[1]);
    std::string seen;
    char buffer[4096];
    // Reading ends with 0 once no write end is open, which is why the parent closes its own copy
    // before this loop.
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<size_t>(got));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Gives write permission back before the checks below, which may leave the test early, so that
    // the folder's content can be removed.
    fs::permissions(data, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    EXPECT_EQ(seen, "[Prefs] Open: " + file + " is read-only; the saved progress is loaded, but saving is impossible\n"
                    "level 7 name saved\n"
                    "[Prefs] Save: " + file + " is read-only; saving is impossible\n"
                    "not saved\n");
}

TEST_F(PrefsTest, AnUnusableFileIsMovedAsideAndReplacedByAnEmptyStore) {
    // Files that are not our store: garbage, a database of another shape, a damaged page.
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing and get folder and
        // file as arguments.
        void (*make)(const std::string& folder, const std::string& file);
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::string&, const std::string& file) {
             std::ofstream(file, std::ios::binary) << std::string(5000, '\x5A') << "not a database";
         }},
        {"our mark with another schema",
         [](const std::string&, const std::string& file) {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             // 1398034000 is 0x53544E50, the store's own mark. With it, the wrong columns make
             // this a broken store to be moved aside; the same table without the mark counts as
             // another program's and is left alone.
             sqlite3_exec(db, "PRAGMA application_id=1398034000; CREATE TABLE prefs (name TEXT, data BLOB)", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a damaged page",
         [](const std::string& folder, const std::string& file) {
             Prefs::Open(folder);
             // Fifty values of 200 bytes come to about 10000 bytes, so the data needs more than
             // one page of 4096.
             for (int i = 0; i < 50; ++i) Prefs::SetString("key" + std::string(1, static_cast<char>('A' + i)), std::string(200, 'v'));
             Prefs::Close();
             std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
             // Skips the first 4096 bytes, where SQLite keeps its header and schema, so the file
             // still looks like a store and the damage lies in what follows. The Close before has
             // moved the WAL content into this file.
             stream.seekp(4096);
             stream << std::string(4096, '\xFF');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(folder, file);
        // Cleared after the file is made, because making it may itself use Prefs.
        errors.clear();
        Prefs::Open(folder);
        // Exactly one error is required before errors[0] is read.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("[Prefs] Open: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find("prefs.sqlite.corrupt-1"), std::string::npos) << errors[0];
        EXPECT_TRUE(fs::exists(file + ".corrupt-1"));
        EXPECT_FALSE(Prefs::HasKey("keyA"));

        Prefs::SetInt("fresh", 1);
        Reopen();
        EXPECT_EQ(Prefs::GetInt("fresh"), 1);
        // The store is closed before its folder is deleted; the empty folder lets the next case
        // count from "corrupt-1" again.
        Prefs::Reset();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
}

TEST_F(PrefsTest, MovedAsideFilesAreNotOverwritten) {
    // With number 1 taken, the garbage file must go to "corrupt-2" while the older file keeps its
    // content.
    std::ofstream(file + ".corrupt-1") << "older";
    std::ofstream(file) << "garbage, not a database at all";
    Prefs::Open(folder);
    EXPECT_TRUE(fs::exists(file + ".corrupt-2"));
    std::ifstream older(file + ".corrupt-1");
    std::string content;
    older >> content;
    EXPECT_EQ(content, "older");
}

TEST_F(PrefsTest, WithoutAFolderTheStoreLivesInMemory) {
    std::vector<std::string> warnings;
    ScopedSubscription warned{Log::MessageReceived(), [&](const std::string& message, const std::string&, LogType type) {
                                  if (type == LogType::Warning) warnings.push_back(message);
                              }};
    // No Open came before, so this first access creates the in-memory store and logs the one
    // warning counted below.
    Prefs::SetInt("memory", 3);
    EXPECT_EQ(Prefs::GetInt("memory"), 3);
    EXPECT_FALSE(Prefs::Save()) << "nothing was written";
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(errors.size(), 1u) << "the first refused save says so";

    // An Open after the fact replaces the in-memory store with the folder's.
    Prefs::Open(folder);
    EXPECT_FALSE(Prefs::HasKey("memory"));
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PrefsTest, OpenCreatesAMissingFolder) {
    const std::string nested = folder + "/a/b";
    Prefs::Open(nested);
    Prefs::SetInt("x", 1);
    Prefs::Close();
    EXPECT_TRUE(fs::exists(nested + "/prefs.sqlite"));
    EXPECT_TRUE(errors.empty());
}

// Gives the whole file as raw bytes, for before-and-after comparison; a file that cannot be opened
// gives an empty string.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A second process over the folder (a forked child here) is refused before it reads or writes.
TEST_F(PrefsTest, AFolderHeldByAnotherProcessIsNeitherReadNorChanged) {
    Prefs::Open(folder);
    Prefs::SetInt("money", 1016);
    Prefs::Close();
    // Two pipes set the order: the child reports on "opened" that it holds the folder, then keeps
    // it until the parent writes to "release".
    int opened[2], release[2];
    ASSERT_EQ(pipe(opened), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Prefs::Open(folder);
        (void)!::write(opened[1], "o", 1);
        char wait;
        (void)!::read(release[0], &wait, 1);
        Prefs::SetInt("money", 2000);
        // The save happens in this Close, after the release; the exit status tells the parent
        // whether it worked.
        _exit(Prefs::Close() ? 0 : 1);
    }
    char ready;
    ASSERT_EQ(::read(opened[0], &ready, 1), 1);
    // Taken while the child holds the lock and has saved nothing, so any difference later would
    // come from this process.
    const std::string before = Bytes(file);
    EXPECT_FALSE(Prefs::Open(folder));
    EXPECT_FALSE(Prefs::HasKey("money")) << "nothing was read";
    Prefs::SetInt("money", 149);
    EXPECT_FALSE(Prefs::Save());
    Prefs::Reset();
    EXPECT_EQ(Bytes(file), before);

    (void)!::write(release[1], "r", 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(Prefs::Open(folder)) << "the lock goes with the process that held it";
    // 2000 is the child's value: neither the old 1016 nor the refused 149.
    EXPECT_EQ(Prefs::GetInt("money"), 2000);
    for (int fd : {opened[0], opened[1], release[0], release[1]}) ::close(fd);
}

// Folders and files where no database can be opened: the run says so at once and no save is
// ever reported done.
TEST_F(PrefsTest, AStoreThatCannotBeOpenedIsNeverReportedSaved) {
    struct Case {
        const char* what;
        std::string (*make)(const std::string& folder);  // gives the data folder
    };
    const Case cases[] = {
        {"a dangling symlink as the database",
         [](const std::string& folder) {
             // The link's target lies in a folder that does not exist, so opening it can neither
             // find nor create a file.
             fs::create_symlink(folder + "/nowhere/prefs.sqlite", folder + "/prefs.sqlite");
             return folder;
         }},
        {"a path too long for the database",
         [](const std::string& folder) {
             // Each step adds 201 characters, a slash and a 200-character name, so single names
             // stay short enough to create while the whole path grows to 3900 or more.
             std::string path = folder;
             while (path.size() < 3900) path += "/" + std::string(200, 'd');
             fs::create_directories(path);
             return path;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = c.make(folder);
        errors.clear();
        // True although no file is open: false is kept for a folder held by another process, and
        // here the run goes on in memory.
        EXPECT_TRUE(Prefs::Open(data));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("[Prefs] Open: " + data + "/prefs.sqlite cannot be opened (", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find("; this run's progress will not be saved"), std::string::npos) << errors[0];
        Prefs::SetInt("money", 5);
        EXPECT_EQ(Prefs::GetInt("money"), 5) << "play goes on from memory";
        EXPECT_FALSE(Prefs::Save());
        // Close saves first, so the unsaved "money" makes it fail as well.
        EXPECT_FALSE(Prefs::Close());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
}

// SQLite reads a name beginning with "file:" as a URI unless told otherwise; ours is a path.
TEST_F(PrefsTest, AFolderNamedLikeAUriIsAPlainFolder) {
    // The names must be relative to begin with "file:", hence the change of working directory,
    // which is undone at the end for the tests that follow.
    const fs::path start = fs::current_path();
    fs::current_path(folder);
    // Read as a URI, the second name would ask SQLite for a memory database, with "#x" cut off as
    // a fragment. The file check below shows the full text was used as a folder name.
    for (const std::string data : {"file:saves", "FILE:saves?mode=memory&vfs=none#x"}) {
        SCOPED_TRACE(data);
        EXPECT_TRUE(Prefs::Open(data));
        Prefs::SetInt("money", 7);
        EXPECT_TRUE(Prefs::Close());
        EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / data / "prefs.sqlite"));
        Prefs::Open(data);
        EXPECT_EQ(Prefs::GetInt("money"), 7);
        Prefs::Reset();
    }
    fs::current_path(start);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsTest, AnotherProgramsDatabaseIsLeftUntouchedAndOursIsMarked) {
    // Opens, runs and closes on its own connection, so the file is complete before Prefs or Bytes
    // looks at it.
    auto exec = [](const std::string& file, const char* sql) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    auto applicationId = [](const std::string& file) {
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &statement, nullptr);
        // -1 stands for a failed read; a database that was not marked gives 0.
        const int id = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return id;
    };
    // Each differs from a store in its own way: another table, the right table name with other
    // columns, the right schema under a foreign mark of 7, and the right schema with one table too
    // many.
    const char* const foreign[] = {
        "CREATE TABLE contacts (name TEXT, phone TEXT); INSERT INTO contacts VALUES ('a', '1')",
        "CREATE TABLE prefs (name TEXT, data BLOB)",
        "PRAGMA application_id=7; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value); CREATE TABLE more (x)",
    };
    for (const char* sql : foreign) {
        SCOPED_TRACE(sql);
        exec(file, sql);
        const std::string before = Bytes(file);
        errors.clear();
        Prefs::Open(folder);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "[Prefs] Open: " + file +
                                 " is another program's database; it is left untouched; this run's progress will "
                                 "not be saved");
        Prefs::SetInt("money", 1);
        EXPECT_FALSE(Prefs::Close());
        EXPECT_EQ(Bytes(file), before);
        EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
        // Even looking must leave no trace: switching the file to WAL would change its bytes or
        // leave this side file.
        EXPECT_FALSE(fs::exists(file + "-wal"));
        fs::remove(file);
    }

    // An empty file, and a store of ours written before the mark, are used and marked.
    std::ofstream(file).close();
    errors.clear();
    Prefs::Open(folder);
    Prefs::SetInt("money", 2);
    EXPECT_TRUE(Prefs::Close());
    // The same number as the decimal 1398034000 used for the marked file above.
    EXPECT_EQ(applicationId(file), 0x53544E50);
    fs::remove(file);
    // No mark is set here, but the schema matches exactly, which is enough to be accepted. The row
    // has type 0, and GetInt reads its value 3, so that type must go on meaning an int.
    exec(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value); "
               "INSERT INTO prefs VALUES ('money', 0, 3)");
    Prefs::Open(folder);
    EXPECT_EQ(Prefs::GetInt("money"), 3);
    // Nothing was set since Open, yet the mark must be in the file afterwards.
    EXPECT_TRUE(Prefs::Close());
    EXPECT_EQ(applicationId(file), 0x53544E50);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace platform
