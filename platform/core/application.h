#pragma once
#include <functional>
#include <string>

#include "platform/core/event.h"

namespace platform {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer, WebGLPlayer, LinuxEditor };

// Paths, the running state and the operating-system notifications of the application.
class Application {
public:
    // Where progress is stored: $XDG_DATA_HOME/station or ~/.local/share/station unless set.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(const std::string& path);
    // The content folder and its streaming-assets folder (content/streaming).
    static const std::string& ContentPath();
    static void SetContentPath(const std::string& path);
    static std::string StreamingAssetsPath();
    static std::string DataPath();

    static RuntimePlatform Platform();
    static bool IsEditor() { return false; }
    static bool IsPlaying();
    static bool IsFocused();
    static bool IsPaused();
    static const std::string& Version();
    static const std::string& ProductName();
    static const std::string& Identifier();

    // -1: the platform's default rate.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // Seconds before the screen dims without input; NeverSleep or SystemSetting.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int SleepTimeout();
    static void SetSleepTimeout(int seconds);

    // Opens http, https and mailto URLs through the handler (the program's default asks the desktop);
    // anything else is refused and logged.
    static bool OpenURL(const std::string& url);
    static void SetOpenURLHandler(std::function<void(const std::string&)> handler);

    // Asks the frame loop to run the quit path and stop.
    static void Quit();
    // Raised once when the quit path runs, after every behaviour's OnApplicationQuit.
    static Event<>& Quitting();

    // A fault the game cannot play past (a scene or the tuning data it needs is unusable),
    // logged by whoever found it; the first one is kept for the program to stop on and show.
    static void Fail(const std::string& message);
    // Empty while nothing has failed.
    static const std::string& Failure();

    static void Reset();

private:
    friend class Runtime;
    static void SetPausedState(bool paused);
    static void SetFocusedState(bool focused);
};

}  // namespace platform
