#pragma once
#include <string>

namespace platform::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when this
// goes away.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

}  // namespace platform::testing
