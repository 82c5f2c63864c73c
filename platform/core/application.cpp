/*
 * Holds the application's settings and status in one process-wide state object, reached through
 * static methods. The setters mostly just store a value for other code to read; quitting and the
 * playing state are passed on to Runtime. Reset restores the run-related values but keeps the
 * paths. There is no lock around the state, so calls from several threads need their own ordering.
 */
#include "platform/core/application.h"

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/text/ascii.h"

namespace platform {
namespace {

// An empty variable counts as unset. XDG_DATA_HOME=/data gives /data/station; with neither
// variable set, the result is relative to the working directory.
std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/station";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/station";
    return "station-data";
}

struct ApplicationState {
    std::string persistentDataPath = DefaultDataPath();
    std::string contentPath = "content";
    bool focused = true;
    bool paused = false;
    int targetFrameRate = -1;
    int sleepTimeout = Application::SystemSetting;
    std::function<void(const std::string&)> openURL;
    Event<> quitting;
    std::string failure;
};

// Built on the first call, so static initialisers in other files can use Application whatever
// order they run in.
ApplicationState& State() {
    static ApplicationState state;
    return state;
}

}  // namespace

// The returned reference is to the live string, so it shows a later SetPersistentDataPath; copy it
// to keep the old value.
const std::string& Application::PersistentDataPath() { return State().persistentDataPath; }
void Application::SetPersistentDataPath(const std::string& path) { State().persistentDataPath = path; }
const std::string& Application::ContentPath() { return State().contentPath; }
void Application::SetContentPath(const std::string& path) { State().contentPath = path; }
// Composed on each call, so it follows SetContentPath.
std::string Application::StreamingAssetsPath() { return State().contentPath + "/streaming"; }
std::string Application::DataPath() { return State().contentPath; }

RuntimePlatform Application::Platform() { return RuntimePlatform::LinuxPlayer; }
bool Application::IsPlaying() { return !Runtime::QuitHasRun(); }
bool Application::IsFocused() { return State().focused; }
bool Application::IsPaused() { return State().paused; }

const std::string& Application::Version() {
    static const std::string version = "1.0.0";
    return version;
}
const std::string& Application::ProductName() {
    static const std::string name = "Station";
    return name;
}
const std::string& Application::Identifier() {
    static const std::string id = "com.vexlo.station";
    return id;
}

int Application::TargetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }
int Application::SleepTimeout() { return State().sleepTimeout; }
void Application::SetSleepTimeout(int seconds) { State().sleepTimeout = seconds; }

bool Application::OpenURL(const std::string& url) {
    if (!text::StartsWithIgnoreCase(url, "http://") && !text::StartsWithIgnoreCase(url, "https://") &&
        !text::StartsWithIgnoreCase(url, "mailto:")) {
        Log::Warning("[Application] OpenURL: only http, https and mailto addresses are opened");
        return false;
    }
    if (State().openURL) State().openURL(url);
    return true;
}

void Application::SetOpenURLHandler(std::function<void(const std::string&)> handler) {
    State().openURL = std::move(handler);
}

void Application::Quit() { Runtime::NotifyQuit(); }
Event<>& Application::Quitting() { return State().quitting; }

// Stores the flag only; telling the behaviours is left to the caller.
void Application::SetPausedState(bool paused) { State().paused = paused; }
void Application::SetFocusedState(bool focused) { State().focused = focused; }

void Application::Fail(const std::string& message) {
    // An empty string doubles as "no failure", so an empty message records nothing and a later one
    // can still be kept.
    if (State().failure.empty()) State().failure = message;
}
const std::string& Application::Failure() { return State().failure; }

// Puts back the defaults of ApplicationState by hand, so a new field that should not outlive a run
// has to be added here as well. Both the URL handler and the Quitting listeners are dropped.
void Application::Reset() {
    auto& state = State();
    state.failure.clear();
    state.focused = true;
    state.paused = false;
    state.targetFrameRate = -1;
    state.sleepTimeout = SystemSetting;
    state.openURL = nullptr;
    state.quitting.Clear();
}

}  // namespace platform
