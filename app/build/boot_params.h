#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/startup/initialisation_object.h"

// Boot parameters of the browser build; on this platform there are none.
class BootParams {
public:
    static constexpr std::string_view LOG_TAG = "[BootParams] ";
    static constexpr std::string_view PREPEND_FILE_PATH = "file:///";

    // "file:///" and the application's data folder, fixed on first use.
    static const std::string& FULL_DATA_PATH();

    // None on this platform.
    static std::optional<std::string> GetBootParam(const std::string& value, bool doValidate);

    // The unescaped text when it is an http:// or https:// URL; else a file URL of that relative
    // path inside the data folder. None (logged) for a path with ".." or an absolute path.
    static std::optional<std::string> ValidateURL(const std::string& text);

    static void ResetStatics();

private:
    inline static std::optional<std::string> _fullDataPath;
    inline static bool _resetHookInstalled = false;
};

// The start-up step that reads the browser's boot parameters; finishes at once on this platform.
class WebGLBootParams : public VexloEngine::InitialisationObject {
public:
    static constexpr std::string_view LOG_TAG = "[WebGLBootParams] ";
    static constexpr std::string_view DEFAULT_JAVASCRIPT_GET_BOOT_PARAMS = "GetBootParams";
    static constexpr std::string_view DEFAULT_EDITOR_BOOT_PARAMS = "lang=EN";

    // Setting: the parameters used when running in the editor.
    std::string _editorBootParams = std::string(DEFAULT_EDITOR_BOOT_PARAMS);

    static void RegisterType();

protected:
    void Awake() override;
    void startInitialising() override;
};
