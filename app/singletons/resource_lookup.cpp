/*
 * Answers whether a named template or resource file exists under the content path, giving false
 * for an invalid name or a directory that cannot be read.
 */
#include "app/singletons/resource_lookup.h"

#include <filesystem>
#include <system_error>

#include "platform/core/application.h"
#include "platform/core/resources.h"

namespace VexloEngine {

namespace fs = std::filesystem;

bool HasObjectTemplate(const std::string& name) {
    if (!platform::Resources::IsValidName(name)) return false;
    std::error_code error;
    return fs::is_regular_file(fs::path(platform::Application::ContentPath()) / "templates" / (name + ".json"), error);
}

bool HasResource(const std::string& name) {
    if (!platform::Resources::IsValidName(name)) return false;
    const fs::path path = fs::path(platform::Application::ContentPath()) / "resources" / name;
    std::error_code error;
    // Matching by stem ignores the extension, so "TestSettings" is matched by TestSettings.json; a
    // missing directory sets error and ends the loop at once.
    for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && it->path().stem() == path.filename()) return true;
    return false;
}

}  // namespace VexloEngine
