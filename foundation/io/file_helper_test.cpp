/*
 * Runs FileHelper on real files below the test world's data folder and compares what is on disk
 * afterwards, along with the logged messages where those matter. The fixture's Make writes its
 * files through WriteTextFile, so most tests also depend on that method creating directories.
 * Refused operations are checked as closely as successful ones: both sides must still hold their
 * old contents.
 */
#include "foundation/io/file_helper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/test_support.h"
#include "platform/testing/world.h"

namespace {

namespace fs = std::filesystem;
using VexloEngine::FileHelper;

// Reads raw bytes, so line endings are compared exactly. A file that cannot be opened reads as an
// empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileHelperTest : public ::testing::Test {
protected:
    fs::path Dir() const { return world.DataPath(); }
    // The result of the write is not checked here; a failed write shows up later, when the test
    // reads or uses the file.
    fs::path Make(const fs::path& relative, const std::string& text) const {
        FileHelper::WriteTextFile(Dir() / relative, text);
        return Dir() / relative;
    }

    platform::testing::World world;
};

TEST_F(FileHelperTest, LocalFileUrls) {
    // Without a leading "/", even for an empty path, the prefix brings all three slashes.
    EXPECT_EQ(FileHelper::AddLocalFileUrlScheme(""), "file:///");
    EXPECT_EQ(FileHelper::AddLocalFileUrlScheme("/storage/a.bundle"), "file:///storage/a.bundle");
    EXPECT_EQ(FileHelper::AddLocalFileUrlScheme("C:/x"), "file:///C:/x");
}

TEST_F(FileHelperTest, WriteTextFileCreatesDirectoriesAndLogsFailures) {
    const fs::path file = Make("a/b/c.txt", "hello");
    EXPECT_EQ(Read(file), "hello");
    // The second write replaces "hello" entirely and ends each line, including the last, with
    // '\n'.
    EXPECT_TRUE(FileHelper::WriteTextFile(file, std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(Read(file), "x\ny\n");

    VexloEngine::testing::LogCapture log;
    // "a/b" became a directory in the first write, so it cannot be opened as a file. Its parent
    // exists, so the failed write is the only message expected.
    EXPECT_FALSE(FileHelper::WriteTextFile(Dir() / "a" / "b", "into a directory"));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"[FileHelper] WriteTextFile: Failed to write file:" +
                                                       (Dir() / "a" / "b").string()});
}

TEST_F(FileHelperTest, ForEachLineSkipsWhatTheCallbackHandled) {
    const fs::path file = Make("lines.txt", "0\n1\n2\n3\n4\n");
    std::vector<int> visited;
    FileHelper::ForEachLine(file, [&](std::vector<std::string>&, int32_t i) {
        visited.push_back(i);
        // Answering 1 skips one further line, so the walk goes 0, 2, 4 and ends at 6, past the
        // five lines.
        return 1;
    }, {});
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 4}));

    visited.clear();
    FileHelper::ForEachLine(file, [&](std::vector<std::string>& lines, int32_t i) {
        visited.push_back(i);
        // Each call adds a line behind the current one and reports it as handled. The list grows
        // from 5 to 10 lines while the walk visits 0, 2, 4, 6 and 8. An answer of 0 would visit
        // the inserted lines as well, and the list would grow without end.
        lines.insert(lines.begin() + i + 1, "inserted");
        return 1;
    }, Dir() / "out" / "edited.txt");
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 4, 6, 8}));
    EXPECT_EQ(Read(Dir() / "out" / "edited.txt"), "0\ninserted\n1\ninserted\n2\ninserted\n3\ninserted\n4\ninserted\n");

    // With no callback the call is a plain copy of the lines.
    FileHelper::ForEachLine(file, nullptr, Dir() / "copy.txt");
    EXPECT_EQ(Read(Dir() / "copy.txt"), "0\n1\n2\n3\n4\n");

    VexloEngine::testing::LogCapture log;
    // A missing input is both logged and thrown, before any output is written.
    EXPECT_THROW(FileHelper::ForEachLine(Dir() / "missing.txt", nullptr, {}), fs::filesystem_error);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Failed to read file: " + (Dir() / "missing.txt").string()});
}

TEST_F(FileHelperTest, CopyMoveAndDelete) {
    const fs::path a = Make("a.txt", "A");
    const fs::path b = Make("b.txt", "B");
    VexloEngine::testing::LogCapture log;
    EXPECT_FALSE(FileHelper::SafeCopyFile(a, b));
    EXPECT_EQ(Read(b), "B");
    // The refused copy logs one line. The capture starts after the two files are made, so their
    // setup cannot add to the count.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(FileHelper::SafeCopyFile(a, Dir() / "new" / "a.txt"));
    EXPECT_FALSE(FileHelper::SafeMoveFile(a, b));
    EXPECT_EQ(Read(b), "B");
    EXPECT_TRUE(FileHelper::SafeMoveFile(a, Dir() / "moved" / "a.txt"));
    EXPECT_FALSE(fs::exists(a));

    // Deleting a file that is not there counts as success, while the same case for a directory,
    // two lines down, does not.
    EXPECT_TRUE(FileHelper::SafeDeleteFile(Dir() / "nothing.txt"));
    EXPECT_TRUE(FileHelper::SafeDeleteFile(b));
    EXPECT_FALSE(FileHelper::SafeDeleteDirectory(Dir() / "nothing", true));
    // "new" still holds the a.txt copied above, so only the recursive call can remove it.
    EXPECT_FALSE(FileHelper::SafeDeleteDirectory(Dir() / "new", false));
    EXPECT_TRUE(FileHelper::SafeDeleteDirectory(Dir() / "new", true));

    EXPECT_EQ(FileHelper::CombinePaths("a", std::string("b"), "c.txt"), "a/b/c.txt");
    // The absolute part throws away the "a" before it, and later parts are added to it.
    EXPECT_EQ(FileHelper::CombinePaths("a", "/abs", "c"), "/abs/c");
}

TEST_F(FileHelperTest, SafeMoveDirectoryReplacesTheDestinationOnlyWhenTheMoveCanHappen) {
    Make("src/f.txt", "new");
    Make("dst/old.txt", "old");
    EXPECT_TRUE(FileHelper::SafeMoveDirectory(Dir() / "src", Dir() / "dst"));
    EXPECT_EQ(Read(Dir() / "dst" / "f.txt"), "new");
    // The destination is replaced, not merged: its old file is gone.
    EXPECT_FALSE(fs::exists(Dir() / "dst" / "old.txt"));
    EXPECT_FALSE(fs::exists(Dir() / "src"));

    // Missing source, the same directory, or one inside the other: nothing is deleted.
    Make("keep/inner/k.txt", "k");
    EXPECT_FALSE(FileHelper::SafeMoveDirectory(Dir() / "missing", Dir() / "keep"));
    // "keep/." names the same directory as "keep", which shows that paths are normalized before
    // they are compared.
    EXPECT_FALSE(FileHelper::SafeMoveDirectory(Dir() / "keep", Dir() / "keep" / "."));
    EXPECT_FALSE(FileHelper::SafeMoveDirectory(Dir() / "keep" / "inner", Dir() / "keep"));
    EXPECT_FALSE(FileHelper::SafeMoveDirectory(Dir() / "keep", Dir() / "keep" / "inner" / "deeper"));
    EXPECT_FALSE(FileHelper::SafeMoveDirectoryContents(Dir() / "keep" / "inner", Dir() / "keep"));
    EXPECT_EQ(Read(Dir() / "keep" / "inner" / "k.txt"), "k");

    Make("from/x.txt", "x");
    Make("from/sub/y.txt", "y");
    Make("to/x.txt", "kept");
    Make("to/sub/old.txt", "old");
    // A file is never moved over another; that one move failing makes the whole answer false.
    EXPECT_FALSE(FileHelper::SafeMoveDirectoryContents(Dir() / "from", Dir() / "to"));
    EXPECT_EQ(Read(Dir() / "to" / "x.txt"), "kept");
    EXPECT_TRUE(fs::exists(Dir() / "from" / "x.txt"));
    // The subdirectory still moves although x.txt was refused, and it replaces the whole of
    // "to/sub", old.txt included.
    EXPECT_EQ(Read(Dir() / "to" / "sub" / "y.txt"), "y");
    EXPECT_FALSE(fs::exists(Dir() / "to" / "sub" / "old.txt"));
}

// A destination that holds the working directory (".", a parent of it) is refused whole.
TEST_F(FileHelperTest, SafeMoveDirectoryRefusesADestinationHoldingTheWorkingDirectory) {
    Make("src/f.txt", "new");
    Make("work/here.txt", "here");
    const fs::path before = fs::current_path();
    fs::current_path(Dir() / "work");
    // The answers are stored and checked later, so that the working directory, which the whole
    // process shares, is put back first.
    const bool intoDot = FileHelper::SafeMoveDirectory(Dir() / "src", ".");
    // From "work", ".." is the data folder. It holds the source too, so the overlap rule applies
    // as well as the working directory rule.
    const bool intoParent = FileHelper::SafeMoveDirectory(Dir() / "src", "..");
    fs::current_path(before);
    EXPECT_FALSE(intoDot);
    EXPECT_FALSE(intoParent);
    EXPECT_EQ(Read(Dir() / "work" / "here.txt"), "here");
    EXPECT_EQ(Read(Dir() / "src" / "f.txt"), "new");
}

// Across file systems the move is a copy: links inside stay links, and a copy that fails
// leaves the destination and the source as they were.
TEST_F(FileHelperTest, SafeMoveDirectoryAcrossFileSystemsCopiesLinksAndKeepsTheDestinationOnFailure) {
    std::string pattern = "/dev/shm/station-test-XXXXXX";
    std::error_code ec;
    // mkdtemp replaces the X characters inside the string itself, so the buffer must be writable
    // and the path is taken from it only afterwards.
    if (!fs::is_directory("/dev/shm", ec) || !mkdtemp(pattern.data())) GTEST_SKIP() << "no second file system";
    const fs::path other = pattern;
    // Its destructor clears the folder on each way out of the test, including the skip below and a
    // failed ASSERT. The error code keeps the removal from throwing.
    struct Remover {
        fs::path path;
        ~Remover() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } remover{other};
    struct stat a {}, b {};
    // Equal device numbers would let a plain rename succeed, and the copying branch would not be
    // tested at all.
    if (::stat(Dir().c_str(), &a) != 0 || ::stat(other.c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "the temporary folder and /dev/shm are one file system";

    Make("outside/secret.txt", "s");
    Make("src/f.txt", "new");
    // The link leads out of the moved tree. A copy that followed it would put a real directory at
    // the destination in place of the link.
    fs::create_directory_symlink(Dir() / "outside", Dir() / "src" / "link");
    Make("dst/old.txt", "old");
    fs::create_directories(other / "dst");
    FileHelper::WriteTextFile(other / "dst" / "old.txt", "old");
    EXPECT_TRUE(FileHelper::SafeMoveDirectory(Dir() / "src", other / "dst"));
    EXPECT_EQ(Read(other / "dst" / "f.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(other / "dst" / "link"));
    EXPECT_FALSE(fs::exists(other / "dst" / "old.txt"));
    EXPECT_FALSE(fs::exists(Dir() / "src"));
    // Removing the source afterwards must delete the link and not what it points to.
    EXPECT_EQ(Read(Dir() / "outside" / "secret.txt"), "s");

    Make("broken/f.txt", "new");
    ASSERT_EQ(::mkfifo((Dir() / "broken" / "pipe").c_str(), 0600), 0);  // a FIFO cannot be copied
    // The copy fails while it is being staged, before the old destination is touched, so f.txt and
    // the link from the first move must still be there.
    EXPECT_FALSE(FileHelper::SafeMoveDirectory(Dir() / "broken", other / "dst"));
    EXPECT_EQ(Read(other / "dst" / "f.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(other / "dst" / "link"));
    EXPECT_EQ(Read(Dir() / "broken" / "f.txt"), "new");
    // Only "dst" may remain; a forgotten staging directory beside it would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1) << "no staging left behind";
}

TEST_F(FileHelperTest, DirectoryCopyWithFilterAndSubdirectories) {
    Make("src/a.txt", "a");
    Make("src/skip.txt", "s");
    Make("src/sub/c.txt", "c");
    FileHelper::DirectoryCopy(Dir() / "src", Dir() / "dst", true, [](std::string& name) {
        // The filter renames through its reference: a.txt arrives as b.txt, while skip.txt is left
        // out by the answer below.
        if (name == "a.txt") name = "b.txt";
        return name != "skip.txt";
    });
    EXPECT_EQ(Read(Dir() / "dst" / "b.txt"), "a");
    EXPECT_FALSE(fs::exists(Dir() / "dst" / "skip.txt"));
    EXPECT_EQ(Read(Dir() / "dst" / "sub" / "c.txt"), "c");

    FileHelper::DirectoryCopy(Dir() / "src", Dir() / "none", false, [](std::string&) { return false; });
    // The destination directory is created even when the filter refuses every file.
    EXPECT_TRUE(fs::is_empty(Dir() / "none"));
    // A destination inside the source is not copied into itself.
    FileHelper::DirectoryCopy(Dir() / "src", Dir() / "src" / "backup", true, nullptr);
    EXPECT_TRUE(fs::exists(Dir() / "src" / "backup" / "sub" / "c.txt"));
    EXPECT_FALSE(fs::exists(Dir() / "src" / "backup" / "backup"));

    std::vector<std::string> files, dirs;
    FileHelper::ForEachFileInDirectory(Dir() / "src", [&](const auto& e) { files.push_back(e.path().filename()); },
                                       [](const auto& e) { return e.path().extension() == ".txt"; });
    FileHelper::ForEachSubDirectory(Dir() / "src", [&](const auto& e) { dirs.push_back(e.path().filename()); }, nullptr);
    // The file system may list entries in any order, so both lists are sorted before they are
    // compared.
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "skip.txt"}));
    // "backup" is here because the copy above created it inside "src".
    EXPECT_EQ(dirs, (std::vector<std::string>{"backup", "sub"}));
    // The callback fails the test if it runs at all, so a missing directory must lead to no call
    // and no exception.
    FileHelper::ForEachFileInDirectory(Dir() / "missing", [&](const auto&) { ADD_FAILURE(); }, nullptr);
}

}  // namespace
