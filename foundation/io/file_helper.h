#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace VexloEngine {

// File-system helpers that create missing directories on the way. The Safe* operations answer
// false instead of failing; ForEachLine, DirectoryCopy and the directory walks pass
// std::filesystem errors on to the caller.
class FileHelper {
public:
    using Entry = std::filesystem::directory_entry;
    using EntryAction = std::function<void(const Entry&)>;
    using EntryMatch = std::function<bool(const Entry&)>;
    // Returns how many lines after the current one it has dealt with (the walk skips them).
    using DForEachLineAction = std::function<int32_t(std::vector<std::string>& lines, int32_t lineIdx)>;
    // False leaves the file out; true copies it under the name as the filter left it.
    using DDirectoryCopyFilter = std::function<bool(std::string& filename)>;

    static void EnsureContainingDirectoryExists(const std::filesystem::path& filePath);
    // Whether the file was written (a failure is also logged).
    static bool WriteTextFile(const std::filesystem::path& filePath, std::string_view fileContents);
    static bool WriteTextFile(const std::filesystem::path& filePath, const std::vector<std::string>& fileLines);

    // Direct entries only, in the order the file system lists them; nothing for a missing
    // directory. match may be null.
    static void ForEachFileInDirectory(const std::filesystem::path& directory, const EntryAction& action,
                                       const EntryMatch& match);
    static void ForEachFileInDirectory(const Entry& directory, const EntryAction& action, const EntryMatch& match);
    static void ForEachFile(std::span<const Entry> files, const EntryAction& action, const EntryMatch& match);
    static void ForEachSubDirectory(const std::filesystem::path& directory, const EntryAction& action,
                                    const EntryMatch& match);
    static void ForEachSubDirectory(const Entry& directory, const EntryAction& action, const EntryMatch& match);
    static void ForEachDirectory(std::span<const Entry> directories, const EntryAction& action, const EntryMatch& match);

    // "file://" + a path beginning with "/", else "file:///" + the path.
    static std::string AddLocalFileUrlScheme(std::string_view absolutePath);

    // Walks the lines with lineAction (may be null; it may edit the list) and, when saveFilePath
    // is not empty, writes the result there.
    static void ForEachLine(const std::filesystem::path& filePath, const DForEachLineAction& lineAction,
                            const std::filesystem::path& saveFilePath);

    // Joined by the platform's path rules: an absolute part replaces everything before it, so
    // callers pass only names from code, never outside input.
    template <typename... Parts>
    static std::string CombinePaths(const Parts&... paths) {
        std::filesystem::path combined;
        ((combined /= std::filesystem::path(paths)), ...);
        return combined.string();
    }

    static bool SafeDeleteFile(const std::filesystem::path& file);
    static bool SafeDeleteDirectory(const std::filesystem::path& dir, bool recursive);
    // The target's directory is created; an existing target is not overwritten.
    static bool SafeCopyFile(const std::filesystem::path& fromFile, const std::filesystem::path& toFile);
    static bool SafeMoveFile(const std::filesystem::path& fromFile, const std::filesystem::path& toFile);
    // Replaces toDir with fromDir. Nothing is touched unless fromDir exists, neither directory
    // lies inside the other (or is the other) and toDir does not hold the working directory.
    // The source is moved (or, across file systems, copied without following links) beside
    // toDir before toDir is swapped out, so a failure leaves both as they were.
    static bool SafeMoveDirectory(const std::filesystem::path& fromDir, const std::filesystem::path& toDir);
    // Moves every file (not over an existing one) and subdirectory (replacing one of the same
    // name) of the source into the destination. False, with nothing moved, when the source is
    // missing or the two overlap; false too when any single move failed (the others happen).
    static bool SafeMoveDirectoryContents(const std::filesystem::path& sourceDirName,
                                          const std::filesystem::path& destDirName);
    // Copies (overwriting) every file the filter lets through, and the subdirectories when asked.
    static void DirectoryCopy(const std::filesystem::path& sourceDirName, const std::filesystem::path& destDirName,
                              bool copySubDirs, const DDirectoryCopyFilter& filter);
};

}  // namespace VexloEngine
