/*
 * Reads, writes, walks, copies and moves files and directories on top of std::filesystem, without
 * keeping state between calls. Text output ends in WriteAll and the directory walks in
 * ForEachEntry. Moving a directory's contents hands each file to SafeMoveFile and each
 * subdirectory to SafeMoveDirectory, which stages the source beside the target and then swaps the
 * two by renaming. The order of steps in that swap is what allows it to be undone.
 */
#include "foundation/io/file_helper.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/core/log.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

namespace fs = std::filesystem;

namespace {

constexpr const char* LOG_TAG = "[FileHelper] ";

// Binary mode writes the bytes as given, so '\n' is not turned into another line ending. An
// existing file is emptied first.
bool WriteAll(const fs::path& filePath, std::string_view contents) {
    std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Closing flushes the buffer before the state is read, so an error that shows up only then,
    // such as a full disk, still gives false.
    out.close();
    return static_cast<bool>(out);
}

// The last line gets its '\n' too: {"x", "y"} becomes "x\ny\n", and an empty list becomes empty
// text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// Is `inner` the same as `outer` or below it? Both made absolute and normal first.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and accepts a tail that
    // does not, so a target yet to be created can be compared.
    const fs::path a = fs::weakly_canonical(fs::absolute(inner, ec), ec);
    const fs::path b = fs::weakly_canonical(fs::absolute(outer, ec), ec);
    if (ec) return true;  // cannot tell: treat as overlapping
    auto ai = a.begin();
    // Compares whole path parts, not characters: /a/bc is not within /a/b, though the text begins
    // the same. If inner runs out of parts first, it lies above outer and the answer is false.
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty() && std::next(bi) == b.end()) break;  // trailing separator
        if (ai == a.end() || *ai != *bi) return false;
    }
    return true;
}

bool Overlap(const fs::path& a, const fs::path& b) { return IsWithin(a, b) || IsWithin(b, a); }

// Links are copied as links: a copy must not reach outside the tree it copies.
constexpr fs::copy_options kTreeCopy = fs::copy_options::recursive | fs::copy_options::copy_symlinks;

// A rename, or a copy and delete where the two lie on different file systems.
void MoveEntry(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::rename(from, to, ec);
    // Success and every other error go straight back to the caller in ec; only a move between file
    // systems goes on to the copy.
    if (ec != std::errc::cross_device_link) return;
    ec.clear();
    fs::copy(from, to, kTreeCopy, ec);
    // The source is removed only after the whole copy succeeded.
    if (!ec) fs::remove_all(from, ec);
}

// The path without "." and ".." parts or a trailing separator; links are left as they are.
fs::path Normal(const fs::path& path, std::error_code& ec) {
    fs::path normal = fs::absolute(path, ec).lexically_normal();
    // A path such as "/x/dst/" has an empty filename even after normalizing. Its parent_path is
    // "/x/dst", which gives FreeSibling a last part to build a name from.
    if (!normal.has_filename()) normal = normal.parent_path();
    return normal;
}

// A name beside `path` that nothing has yet.
fs::path FreeSibling(const fs::path& path, std::string_view purpose) {
    std::error_code ec;
    for (int attempt = 0;; ++attempt) {
        fs::path sibling = path;
        // For "/x/dst" and "incoming" the first candidate is "/x/.dst.incoming-0". Staying in the
        // same parent directory lets the later swap be done by renaming.
        sibling.replace_filename("." + path.filename().string() + "." + std::string(purpose) + "-" +
                                 platform::text::ToString(attempt, {}, platform::text::Culture::Invariant()));
        // symlink_status looks at the link itself, so a link that points to nothing still counts
        // as taken.
        if (!fs::exists(fs::symlink_status(sibling, ec))) return sibling;
    }
}

void ForEachEntry(const fs::path& directory, bool directories, const FileHelper::EntryAction& action,
                  const FileHelper::EntryMatch& match) {
    std::error_code ec;
    // A missing path or a plain file ends here without any call. Errors while listing are thrown,
    // as the iterator below is given no error code.
    if (!fs::is_directory(directory, ec)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        if (entry.is_directory() == directories && (!match || match(entry)) && action) action(entry);
}

}  // namespace

void FileHelper::EnsureContainingDirectoryExists(const fs::path& filePath) {
    const fs::path directory = filePath.parent_path();
    // A bare file name has no parent part, so there is nothing to create.
    if (directory.empty()) return;
    std::error_code ec;
    fs::create_directories(directory, ec);
    // The failure is only logged; a caller finds out when it then cannot open the file.
    if (ec) platform::Log::Warning(std::string(LOG_TAG) + "EnsureDirectoryExists: Failed to create directory: " +
                                   directory.string());
}

bool FileHelper::WriteTextFile(const fs::path& filePath, std::string_view fileContents) {
    EnsureContainingDirectoryExists(filePath);
    if (WriteAll(filePath, fileContents)) return true;
    platform::Log::Warning(std::string(LOG_TAG) + "WriteTextFile: Failed to write file:" + filePath.string());
    return false;
}

bool FileHelper::WriteTextFile(const fs::path& filePath, const std::vector<std::string>& fileLines) {
    return WriteTextFile(filePath, JoinLines(fileLines));
}

void FileHelper::ForEachFileInDirectory(const fs::path& directory, const EntryAction& action, const EntryMatch& match) {
    ForEachEntry(directory, false, action, match);
}

void FileHelper::ForEachFileInDirectory(const Entry& directory, const EntryAction& action, const EntryMatch& match) {
    ForEachEntry(directory.path(), false, action, match);
}

void FileHelper::ForEachFile(std::span<const Entry> files, const EntryAction& action, const EntryMatch& match) {
    // The entries are taken as given, without asking whether they are files. ForEachDirectory
    // relies on this when it passes directories through here.
    for (const Entry& file : files)
        if ((!match || match(file)) && action) action(file);
}

void FileHelper::ForEachSubDirectory(const fs::path& directory, const EntryAction& action, const EntryMatch& match) {
    ForEachEntry(directory, true, action, match);
}

void FileHelper::ForEachSubDirectory(const Entry& directory, const EntryAction& action, const EntryMatch& match) {
    ForEachEntry(directory.path(), true, action, match);
}

void FileHelper::ForEachDirectory(std::span<const Entry> directories, const EntryAction& action,
                                  const EntryMatch& match) {
    ForEachFile(directories, action, match);
}

std::string FileHelper::AddLocalFileUrlScheme(std::string_view absolutePath) {
    if (!absolutePath.empty() && absolutePath.front() == '/') return "file://" + std::string(absolutePath);
    return "file:///" + std::string(absolutePath);
}

void FileHelper::ForEachLine(const fs::path& filePath, const DForEachLineAction& lineAction,
                             const fs::path& saveFilePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        platform::Log::Error("Failed to read file: " + filePath.string());
        throw fs::filesystem_error("Failed to read file", filePath, std::make_error_code(std::errc::io_error));
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Binary reading leaves the '\r' of a "\r\n" ending on the line. It is cut here, so the
        // callback sees bare text and a saved file has '\n' endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    if (lineAction) {
        // 64-bit and never below 0, so an odd count from the callback cannot wrap or go back
        // before the first line.
        int64_t index = 0;
        // The size is read again on each pass because the callback may insert or remove lines.
        while (index < static_cast<int64_t>(lines.size())) {
            const int32_t skipped = lineAction(lines, static_cast<int32_t>(index));
            index = std::max<int64_t>(0, index + skipped + 1);
        }
    }
    // Without a save path the edits are dropped together with the list.
    if (saveFilePath.empty()) return;
    if (saveFilePath.has_parent_path()) fs::create_directories(saveFilePath.parent_path());
    if (!WriteAll(saveFilePath, JoinLines(lines)))
        throw fs::filesystem_error("Failed to write file", saveFilePath, std::make_error_code(std::errc::io_error));
}

bool FileHelper::SafeDeleteFile(const fs::path& file) {
    std::error_code ec;
    // fs::remove would also delete an empty directory, so directories are refused first.
    if (fs::is_directory(file, ec)) return false;
    fs::remove(file, ec);
    // A file that was not there is no error for fs::remove, so the answer is true: after the call
    // the file is gone either way.
    return !ec;
}

bool FileHelper::SafeDeleteDirectory(const fs::path& dir, bool recursive) {
    std::error_code ec;
    // Unlike a missing file, a missing directory gives false.
    if (!fs::is_directory(dir, ec)) return false;
    // Without recursive, only an empty directory can be removed; one with entries sets ec and
    // stays.
    if (recursive)
        fs::remove_all(dir, ec);
    else
        fs::remove(dir, ec);
    return !ec;
}

bool FileHelper::SafeCopyFile(const fs::path& fromFile, const fs::path& toFile) {
    std::error_code ec;
    if (toFile.has_parent_path()) fs::create_directories(toFile.parent_path(), ec);
    // With copy_options::none an existing target is reported as an error and keeps its contents.
    if (!ec) fs::copy_file(fromFile, toFile, fs::copy_options::none, ec);
    if (!ec) return true;
    // The exception object is never thrown; it only builds a message that holds both paths and the
    // reason.
    platform::Log::Info(fs::filesystem_error("SafeCopyFile", fromFile, toFile, ec).what());
    return false;
}

bool FileHelper::SafeMoveFile(const fs::path& fromFile, const fs::path& toFile) {
    std::error_code ec;
    if (toFile.has_parent_path()) fs::create_directories(toFile.parent_path(), ec);
    // A rename would replace an existing target or move a directory; neither is a file move.
    if (!ec && fs::exists(toFile)) ec = std::make_error_code(std::errc::file_exists);
    // Each step runs only while ec is clear, so the first failure is the one that gets logged.
    if (!ec && !fs::is_regular_file(fromFile)) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (!ec) MoveEntry(fromFile, toFile, ec);
    if (!ec) return true;
    platform::Log::Info(fs::filesystem_error("SafeMoveFile", fromFile, toFile, ec).what());
    return false;
}

bool FileHelper::SafeMoveDirectory(const fs::path& fromDir, const fs::path& toDir) {
    std::error_code ec;
    const fs::path source = Normal(fromDir, ec);
    const fs::path target = Normal(toDir, ec);
    const fs::path working = fs::current_path(ec);
    // All refusals come before the first change on disk. A target that holds the working directory
    // would otherwise be renamed and deleted from under the running process.
    if (ec || !fs::is_directory(source, ec) || Overlap(source, target) || IsWithin(working, target)) return false;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return false;

    // The source is staged beside the target first: on another file system as a copy, so that
    // the source stays whole until the target has been replaced.
    const fs::path staged = FreeSibling(target, "incoming");
    // Tells the undo steps where the source is: after a copy it is still in place and the staged
    // tree can be deleted, but after a rename the staged tree is the only one and must be moved
    // back.
    bool copied = false;
    fs::rename(source, staged, ec);
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        copied = true;
        fs::copy(source, staged, kTreeCopy, ec);
    }
    // Takes the results of probes and cleanup, so that they cannot overwrite ec, which decides
    // whether the swap goes on.
    std::error_code ignored;
    if (ec) {
        if (copied) fs::remove_all(staged, ignored);
        return false;
    }
    // Swap: the old target steps aside, and comes back when the staged copy cannot take its place.
    fs::path previous;
    if (fs::exists(fs::symlink_status(target, ignored))) {
        previous = FreeSibling(target, "previous");
        fs::rename(target, previous, ec);
    }
    if (!ec) fs::rename(staged, target, ec);
    if (ec) {
        // The old target returns only if its place is empty. When stepping aside was itself the
        // step that failed, it never left and nothing is renamed.
        if (!previous.empty() && !fs::exists(fs::symlink_status(target, ignored))) fs::rename(previous, target, ignored);
        if (copied)
            fs::remove_all(staged, ignored);
        else
            fs::rename(staged, source, ignored);
        return false;
    }
    // The new directory is in place by now, so a failure to clear away leftovers does not change
    // the answer.
    if (!previous.empty()) fs::remove_all(previous, ignored);
    if (copied) fs::remove_all(source, ignored);
    return true;
}

bool FileHelper::SafeMoveDirectoryContents(const fs::path& sourceDirName, const fs::path& destDirName) {
    std::error_code ec;
    if (!fs::is_directory(sourceDirName, ec) || Overlap(sourceDirName, destDirName)) return false;
    fs::create_directories(destDirName, ec);
    if (ec) return false;
    // All entries are collected before the first move, because moving them changes the directory
    // that is being listed.
    std::vector<fs::path> files, directories;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDirName, ec))
        (entry.is_directory() ? directories : files).push_back(entry.path());
    bool allMoved = !ec;
    // The move stands to the left of &&, so it runs even when an earlier one failed. The other way
    // round, the first failure would skip all the rest.
    for (const fs::path& file : files) allMoved = SafeMoveFile(file, destDirName / file.filename()) && allMoved;
    for (const fs::path& directory : directories)
        allMoved = SafeMoveDirectory(directory, destDirName / directory.filename()) && allMoved;
    return allMoved;
}

void FileHelper::DirectoryCopy(const fs::path& sourceDirName, const fs::path& destDirName, bool copySubDirs,
                               const DDirectoryCopyFilter& filter) {
    if (!fs::is_directory(sourceDirName)) return;
    fs::create_directories(destDirName);
    // Listed first, and the destination left out, so a destination inside the source is not
    // copied into itself.
    const std::vector<fs::directory_entry> entries{fs::directory_iterator(sourceDirName), fs::directory_iterator()};
    for (const fs::directory_entry& entry : entries) {
        if (entry.is_directory()) continue;
        // A copy that the filter may change: the source is still read from entry.path(), while the
        // changed name is used for the destination.
        std::string name = entry.path().filename().string();
        if (filter && !filter(name)) continue;
        fs::copy_file(entry.path(), destDirName / name, fs::copy_options::overwrite_existing);
    }
    if (!copySubDirs) return;
    // Links to directories are not entered, which also keeps a link to a parent from causing
    // endless recursion. The filter sees file names only, so it cannot leave out a subdirectory.
    for (const fs::directory_entry& entry : entries)
        if (entry.is_directory() && !entry.is_symlink() && !fs::equivalent(entry.path(), destDirName))
            DirectoryCopy(entry.path(), destDirName / entry.path().filename(), true, filter);
}

}  // namespace VexloEngine
