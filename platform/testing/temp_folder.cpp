/*
 * Makes a uniquely named folder for the object's lifetime; if that fails, the path stays empty and
 * nothing is removed.
 */
#include "platform/testing/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform::testing {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "station-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) _path = pattern;
}

TempFolder::~TempFolder() {
    // Taking an error code keeps a failed removal from throwing.
    std::error_code ignored;
    if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
}

}  // namespace platform::testing
