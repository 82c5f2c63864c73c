// station: plays the game, in a window or headless.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/app_types.h"
#include "app/lifecycle/app_open_close_events.h"
#include "app/lifecycle/static_frame_messages.h"
#include "foundation/foundation.h"
#include "foundation/core/global_defines.h"
#include "game/core/play_report.h"
#include "game/offline/offline_earnings.h"
#include "game/game_types.h"
#include "actor/actor_types.h"
#include "actor/demo/actor_demo.h"
#include "online/identity/user_tracking_facade.h"
#include "online/internet_time.h"
#include "online/online_types.h"
#include "presentation/presentation_types.h"
#include "platform/core/application.h"
#include "online/analytics/analytics_facade.h"
#include "online/analytics/internal_analytics_system.h"
#include "save/save_data_facade.h"
#include "station/developer_tools.h"
#include "station/failure_screen.h"
#include "save/save_types.h"
#include "save/timers/safe_timer.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/audio/device_audio_backend.h"
#include "platform/platform.h"
#include "platform/render/rendering.h"
#include "platform/render/window_backend.h"
#include "platform/sdk/social_sdk.h"
#include "platform/prefs/prefs.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"
#include "platform/text/date_time.h"

namespace {

// Turns the command line into one run of the game. After the platform, the types, the stored
// preferences and the first scene are set up, main hands over to one of four drivers: a
// screenshot, a window, a headless simulation or a headless run in real time. Each driver sets its
// clock, then repeats Runtime::Tick and Session::AfterFrame, with a fixed step on a manual clock
// or at the real clock's pace. A signal only raises the flag below, which the loops poll. Drivers
// take the quit path before they return, and only then does main destroy the objects and close the
// preferences.
volatile std::sig_atomic_t g_quitSignal = 0;
// Does nothing but set the flag, since little else is allowed inside a signal handler. A second
// Ctrl+C just sets it again, so the process still ends through the quit path.
void OnQuitSignal(int) { g_quitSignal = 1; }

struct Options {
    bool headless = false;
    // Negative means not given. ParseSeconds refuses negative numbers, so -1 cannot come from the
    // command line, while 0 is a valid request.
    double seconds = -1.0;
    std::string dataDir;
    std::string contentDir = "content";
    std::string timeServer;
    // Optional because 0 has a meaning of its own: it puts the clock exactly at the stored end of
    // play. Empty leaves the clock alone.
    std::optional<double> away;
    bool autoPlay = false;
    std::string scene;
    std::string screenshot;
    platform::WindowSettings window;
    bool devtools = false;
    bool profile = false;
};

// Printed through data(), which works because the view covers a whole literal and so ends in a
// null character.
constexpr std::string_view kUsage =
    "Usage: station [options]\n"
    "  --headless          run without a window\n"
    "  --seconds N         with --headless: simulate N seconds of play as fast as possible\n"
    "  --window WxH        the window's size in pixels (default: 540x960)\n"
    "  --screenshot FILE   with --seconds: play N seconds in an offscreen window, write the last frame as PNG\n"
    "  --data-dir DIR      where progress is stored (default: the user's data folder)\n"
    "  --content DIR       the content folder (default: ./content)\n"
    "  --time-server URL   an http(s) address whose answers' date header gives the time\n"
    "                      (default: the content's setting, shipped empty: the device's clock)\n"
    "  --auto-play         play by itself: the tutorial, taps, upgrades, train levels and offline earnings\n"
    "  --scene NAME        start in that scene of the build list instead of the first one\n"
    "  --devtools          start the developer tools (builds that have them)\n"
    "  --profile           --devtools with the main profiler on from the start\n"
    "  --away SECONDS      start as if that long had passed since the stored end of play\n"
    "  --help              show this text\n";

bool ParseSide(std::string_view text, int& side) {
    int32_t value = 0;
    if (!platform::text::TryParseInt32(text, value, platform::text::NumberStyles::None,
                                       platform::text::Culture::Invariant()))
        return false;
    // Written before the range check, so a refused side is stored too: "32" leaves 32 in `side`
    // and returns false. Callers must not use the value after false.
    side = value;
    return value >= 64 && value <= 8192;
}

// "540x960"
bool ParseWindowSize(std::string_view text, platform::WindowSettings& window) {
    // Splits at the first 'x': in "540x960" it is at 3, giving "540" and "960". The height is read
    // only when the width was accepted, so a failure can leave `window` half changed; ParseOptions
    // then ends the run.
    const std::size_t x = text.find('x');
    return x != std::string_view::npos && ParseSide(text.substr(0, x), window.width) &&
           ParseSide(text.substr(x + 1), window.height);
}

bool ParseSeconds(std::string_view text, double& seconds) {
    if (!platform::text::TryParseDouble(text, seconds, platform::text::NumberStyles::Float,
                                        platform::text::Culture::Invariant()))
        return false;
    // NaN fails both comparisons and is refused. The upper bound also keeps the frame count small:
    // 10000000 s at 60 frames a second is 600000000, which fits even a 32-bit long.
    return seconds >= 0.0 && seconds <= 1.0e7;
}

// 0: go on; 1: done (help shown); 2: bad command line.
int ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the option's value and moves the loop's own index onto it, so
        // the loop's increment then lands on the next option. It returns false at the end of the
        // line. The value is taken whatever it looks like, even with leading dashes.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view text;
        if (arg == "--help" || arg == "-h") {
            // Help ends the parsing at once, so arguments after it are not checked; a bad one
            // before it has already returned 2.
            std::fputs(kUsage.data(), stdout);
            return 1;
        } else if (arg == "--scene") {
            if (!value(text) || text.empty()) {
                std::fputs("station: --scene needs a scene name\n", stderr);
                return 2;
            }
            options.scene = text;
        } else if (arg == "--devtools" || arg == "--profile") {
            if (!station::DeveloperToolsBuilt()) {
                std::fputs("station: this build has no developer tools\n", stderr);
                return 2;
            }
            options.devtools = true;
            // Keeps a profile request made earlier, so "--profile --devtools" and "--devtools
            // --profile" give the same result.
            options.profile = options.profile || arg == "--profile";
        } else if (arg == "--auto-play") {
            options.autoPlay = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--seconds") {
            if (!value(text) || !ParseSeconds(text, options.seconds)) {
                std::fputs("station: --seconds needs a number of seconds from 0 to 10000000\n", stderr);
                return 2;
            }
        } else if (arg == "--window") {
            if (!value(text) || !ParseWindowSize(text, options.window)) {
                std::fputs("station: --window needs a size such as 540x960 (64 to 8192 pixels a side)\n", stderr);
                return 2;
            }
        } else if (arg == "--screenshot") {
            if (!value(text) || text.empty()) {
                std::fputs("station: --screenshot needs a file name\n", stderr);
                return 2;
            }
            options.screenshot = text;
        } else if (arg == "--data-dir") {
            if (!value(text) || text.empty()) {
                std::fputs("station: --data-dir needs a folder\n", stderr);
                return 2;
            }
            options.dataDir = text;
        } else if (arg == "--content") {
            if (!value(text) || text.empty()) {
                std::fputs("station: --content needs a folder\n", stderr);
                return 2;
            }
            options.contentDir = text;
        } else if (arg == "--away") {
            double seconds = 0.0;
            if (!value(text) || !ParseSeconds(text, seconds)) {
                std::fputs("station: --away needs a number of seconds from 0 to 10000000\n", stderr);
                return 2;
            }
            options.away = seconds;
        } else if (arg == "--time-server") {
            if (!value(text) || !(text.starts_with("http://") || text.starts_with("https://"))) {
                std::fputs("station: --time-server needs an http:// or https:// address\n", stderr);
                return 2;
            }
            options.timeServer = text;
        } else {
            std::fprintf(stderr, "station: unknown option '%s'\n%s", argv[i], kUsage.data());
            return 2;
        }
    }
    // Combinations are checked after the loop because the options may come in any order. A
    // screenshot needs a length, to know which frame is the last, and a window to draw in.
    if (!options.screenshot.empty() && (options.headless || options.seconds < 0.0)) {
        std::fputs("station: --screenshot goes with --seconds and without --headless\n", stderr);
        return 2;
    }
    // A live window has no set end, so a length is refused there. Past this check, a length
    // without a screenshot implies --headless, which main relies on when it picks the driver.
    if (options.seconds >= 0.0 && !options.headless && options.screenshot.empty()) {
        std::fputs("station: --seconds goes with --headless or --screenshot\n", stderr);
        return 2;
    }
    return 0;
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as missing.
        if (value && *value) return true;
    }
    return false;
}

// Moves the wall clock so that `seconds` have passed since the stored end of play (or since
// now, when none is stored).
void SetTimeAway(double seconds) {
    using platform::text::DateTime;
    // Needs open preferences, so main calls this after Prefs::Open.
    const std::string& key = GameDefines::GlobalDefines::SK_SESSION_END_TIME;
    std::optional<DateTime> end;
    if (platform::Prefs::HasKey(key)) end = OfflineEarningsController::ParseSessionEnd(platform::Prefs::GetString(key));
    const DateTime now = DateTime::UtcNow();
    // The offset is the wanted time minus the present one. With an end stored at 10:00, a clock at
    // 12:00 and 3600 seconds, the target is 11:00 and the offset is minus one hour, so the clock
    // can move back as well as forward. With no stored end, the offset is simply `seconds`.
    DateTime::SetUtcNowOffset(end.value_or(now).AddSeconds(seconds) - now);
}

void Print(const std::string& line) { std::fputs((line + "\n").c_str(), stdout); }

// What a run reports and the player that plays it by itself.
struct Session {
    // Updated in each run, even when the actor report is the one RunHeadless prints.
    PlayReport report;
    std::optional<AutoPlayer> autoPlayer;
    // Set only when the first scene is ActorDemo; its presence decides which lines RunHeadless
    // prints.
    std::optional<VexloActor::Demo::ActorDemoReport> actorReport;
    // Each driver calls this once after each Tick of its frame loop. The report is updated before
    // the automatic player acts, so it records the frame as the tick left it.
    void AfterFrame() {
        report.Update();
        if (autoPlayer) autoPlayer->Update();
    }
};

constexpr double kStep = 1.0 / 60.0;

// Rounds to the nearest frame by adding a half and cutting off the rest: 2 s gives 120.5 and so
// 120, while 0.008 s gives 0.98 and so 0.
long FramesIn(double seconds) { return static_cast<long>(seconds * 60.0 + 0.5); }

// Runs up to `frames` frames of simulated time; fewer when the program is asked to quit.
// Nothing is drawn: the render step collects no draw list.
long Simulate(platform::ManualClock& clock, long frames, Session& session) {
    // Set even when no frame is to run; RunScreenshot replaces it with the window's backend
    // afterwards.
    platform::Rendering::SetBackend(std::make_unique<platform::HeadlessBackend>(false));
    long frame = 0;
    // A count of zero or less runs nothing. The loop also ends when the game itself has quit or
    // has failed, and the return value counts only the frames completed.
    for (; frame < frames && !g_quitSignal && !platform::Runtime::QuitHasRun() && platform::Application::Failure().empty();
         ++frame) {
        // The clock moves before the tick, so even the first frame sees a step of 1/60 s pass.
        clock.Advance(kStep);
        platform::Runtime::Tick();
        session.AfterFrame();
    }
    return frame;
}

// The close path: the quit notification and the frame that runs it.
void Quit(platform::ManualClock& clock) {
    // This only announces the quit; the tick below carries it out. The manual clock does not move
    // by itself, so that frame needs its own step.
    platform::Runtime::NotifyQuit();
    clock.Advance(kStep);
    platform::Runtime::Tick();
}

// The identity and social lines of the summary. Reading the user id chooses one on a fresh
// installation; it is stored when the preferences are closed.
void PrintOnlineSummary(bool userIdWasStored) {
    using VexloEngine::UserTrackingFacade;
    // Read before the type: since this may choose an id, the type printed next is that of the
    // chosen one.
    const bool hasUserId = UserTrackingFacade::_pUserID().has_value();
    Print("user id type: " + std::string(UserTrackingFacade::TypeName(UserTrackingFacade::_pUserIDType())));
    // Three outcomes: no id at all, one that was there before the run, or one chosen during it.
    // The flag must come from before the first frame, as afterwards the two kinds of id look
    // alike.
    Print(std::string("user id: ") + (!hasUserId ? "none" : userIdWasStored ? "kept from an earlier run" : "new"));
    Print("tracking consent: " + std::string(UserTrackingFacade::ConsentName(UserTrackingFacade::_pUserConsent())));
    Print(std::string("social SDK started: ") + (platform::SocialSdk::Get().IsInitialized() ? "yes" : "no"));
    if (const auto* analytics = VexloEngine::Analytics::AnalyticsFacade::_pInstance()) {
        for (const auto& [system, count] : analytics->_pEventCounts())
            Print("analytics events to " + system + ": " + platform::text::ToString(count));
        if (auto* internal = analytics->GetComponentInChildren<VexloEngine::Analytics::AnalyticsSystem_Internal>()) {
            Print("analytics posts sent: " + platform::text::ToString(internal->_pPostsSent()));
            Print("analytics posts waiting: " + platform::text::ToString(internal->_pPostsWaiting()));
        }
    }
}

// Simulates `seconds` of play at 60 frames a second as fast as the machine allows; false, with
// no summary, when the game could not start.
bool RunHeadless(double seconds, Session& session) {
    using namespace platform;
    auto clock = std::make_shared<ManualClock>();
    // Time and this function share the clock: Time reads it while the loop here advances it.
    Time::SetClock(clock);
    const auto start = std::chrono::steady_clock::now();
    const long frame = Simulate(*clock, FramesIn(seconds), session);
    Quit(*clock);
    // Checked after the quit path, so a failed run closes in the same way. main reports the
    // failure itself and sets the exit status.
    if (!Application::Failure().empty()) return false;
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Guards against a zero duration. For example, 3600 frames in 2 real seconds are 60 simulated
    // seconds, so the speed is 30 and the rate 1800 frames per second. The time includes the quit
    // frame, the count does not.
    const double speed = real > 0.0 ? (static_cast<double>(frame) * kStep) / real : 0.0;
    const double fps = real > 0.0 ? static_cast<double>(frame) / real : 0.0;
    Print("frames: " + text::ToString(static_cast<int64_t>(frame)));
    Print("simulated seconds: " + text::ToString(static_cast<double>(frame) * kStep, "0.##"));
    Print("frames per second: " + text::ToString(fps, "0"));
    Print("simulation speed: " + text::ToString(speed, "0.#") + "x real time");
    const auto lines = session.actorReport ? session.actorReport->Lines() : session.report.Lines();
    for (const auto& [name, value] : lines) Print(name + ": " + value);
    return true;
}

// Simulates `seconds` of play as fast as possible with nothing drawn, then draws the last two
// frames into the offscreen window and writes the last one out. Undrawn frames lay no canvas out
// for the screen; the first drawn frame does, so that the last frame's updates (the tutorial's
// hand put over the station) see the screen as a player's frames do.
bool RunScreenshot(std::unique_ptr<platform::WindowBackend> window, double seconds, const std::string& path,
                   Session& session) {
    using namespace platform;
    auto clock = std::make_shared<ManualClock>();
    Time::SetClock(clock);
    // For 2 s this is 2, leaving 118 undrawn frames out of 120. For a single frame it is 1,
    // leaving none. For 0 s it is still 1, and Simulate gets -1 and runs nothing, so there is
    // always a frame to write out.
    const long drawnFrames = std::clamp(FramesIn(seconds), 1L, 2L);
    Simulate(*clock, FramesIn(seconds) - drawnFrames, session);
    // Swaps the scenes before the drawn frames, so the picture shows the reason. main still ends
    // with 1.
    if (!Application::Failure().empty()) station::ShowFailure(Application::Failure());
    // Taken before the move below empties `window`; the backend then belongs to Rendering, and
    // this reference is the way to reach Present and the size.
    WindowBackend& drawn = *window;
    Rendering::SetBackend(std::move(window));
    for (long frame = 0; frame < drawnFrames; ++frame) {
        clock->Advance(kStep);
        Runtime::Tick();
        session.AfterFrame();
    }
    // Written before the quit path runs, so the picture shows play and not the closing frame.
    const bool written = drawn.Present(path);
    if (written)
        Print("screenshot: " + path + " (" + text::ToString(drawn.Width()) + "x" + text::ToString(drawn.Height()) +
              ")");
    Quit(*clock);
    return written;
}

// Runs in real time until the window closes or is lost, or the process is asked to quit; the
// display's refresh paces the frames where the renderer waits for it. True when the window was
// lost: the quit path has run all the same.
bool RunWindow(std::unique_ptr<platform::WindowBackend> window, Session& session) {
    using namespace platform;
    Time::SetClock(std::make_shared<RealClock>());
    // Without an audio device the backend stays as it was and the game still runs.
    if (auto audio = DeviceAudioBackend::Open()) Audio::SetBackend(std::move(audio));
    WindowBackend& shown = *window;
    Rendering::SetBackend(std::move(window));
    // The window stays closed and the signal flag stays set, so this keeps the quit from being
    // announced more than once.
    bool closing = false;
    bool failureShown = false;
    while (!Runtime::QuitHasRun()) {
        const auto frameStart = std::chrono::steady_clock::now();
        const bool open = shown.PumpEvents();
        if ((!open || g_quitSignal) && !closing) {
            closing = true;
            Runtime::NotifyQuit();
        }
        Runtime::Tick();
        session.AfterFrame();
        // The message replaces the scenes once, and the loop goes on, so the window stays up until
        // the player closes it.
        if (!failureShown && !Application::Failure().empty()) {
            failureShown = true;
            station::ShowFailure(Application::Failure());
        }
        shown.Present();
        // A lost window no longer paces the frames, so it needs the sleep too, or the loop would
        // spin.
        if (!shown.VSync() || shown.Lost()) {
            // A target of zero or less means 60, a frame of 16666 microseconds. The wait counts
            // from the frame's start, so the work done is part of it, and a frame that ran over
            // does not wait at all.
            const int rate = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / rate));
        }
    }
    return shown.Lost();
}

// Runs in real time without a window until the process is asked to quit.
void RunRealTime(Session& session) {
    using namespace platform;
    Print("station: running headless in real time (Ctrl+C quits)");
    Time::SetClock(std::make_shared<RealClock>());
    while (!Runtime::QuitHasRun()) {
        // With no window to show a failure in, it ends the run; main prints the reason. The notice
        // goes out before the tick, so the same pass can carry it out.
        if (g_quitSignal || !Application::Failure().empty()) Runtime::NotifyQuit();
        const auto frameStart = std::chrono::steady_clock::now();
        Runtime::Tick();
        session.AfterFrame();
        const int rate = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
        std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / rate));
    }
}

}  // namespace

// Exits with 0 after a good run or the help text, 1 when the run, its setup or the saving failed,
// 2 for a bad command line and 3 without a display.
int main(int argc, char** argv) {
    Options options;
    if (int code = ParseOptions(argc, argv, options); code != 0) return code == 1 ? 0 : code;

    const bool windowed = !options.headless;
    // A screenshot is exempt because its window is hidden and can use the offscreen driver.
    if (windowed && options.screenshot.empty() && !HasDisplay()) {
        std::fputs("station: no display (DISPLAY and WAYLAND_DISPLAY are unset); play without a window with "
                   "--headless --seconds N\n",
                   stderr);
        return 3;
    }

    // Installed before the setup, so a signal that arrives while it is going on is remembered and
    // acted on by the driver's loop.
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);

    using namespace platform;
    // Must come before Prefs::Open, which opens the folder this sets.
    if (!options.dataDir.empty()) Application::SetPersistentDataPath(options.dataDir);
    Application::SetContentPath(options.contentDir);
    RegisterTypes();
    VexloEngine::RegisterFoundationTypes();
    VexloEngine::RegisterAppTypes();
    VexloEngine::RegisterOnlineTypes();
    VexloEngine::RegisterSaveTypes();
    VexloEngine::RegisterPresentationTypes();
    if (!options.timeServer.empty()) VexloEngine::InternetTime::SetTimeServer(options.timeServer);
    RegisterGameTypes();
    VexloActor::RegisterTypes();
    if (!Prefs::Open(Application::PersistentDataPath())) {
        std::fprintf(stderr,
                     "station: the data folder %s is in use by another station; close that one first (nothing "
                     "was read or changed)\n",
                     Application::PersistentDataPath().c_str());
        // The preferences were not opened, so this exit does not close them; the failing exits
        // further down do.
        ResetAll();
        return 1;
    }
    // Sits after Prefs::Open because it reads the stored end of play, and before the save data and
    // timers start, so that they start under the shifted clock.
    if (options.away) SetTimeAway(*options.away);
    VexloEngine::SaveDataFacade::InitOnLoad();
    VexloEngine::StaticFrameMessages::Init();
    // Loads at the first open; every close, a pause or the quit path, saves, as on the phone.
    VexloEngine::SaveDataFacade::RuntimeInitOnLoad();
    VexloEngine::SafeTimer::StaticInit();

    // The window comes first, so the scene lays out for its size.
    std::unique_ptr<WindowBackend> window;
    if (windowed) {
        WindowSettings settings = options.window;
        settings.hidden = !options.screenshot.empty();
        // Screenshots need no display: SDL's offscreen driver, unless another one is asked for.
        if (settings.hidden && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        window = WindowBackend::Open(settings);
        if (!window) {
            std::fputs("station: the window did not open; play without one with --headless --seconds N\n", stderr);
            Prefs::Close();
            ResetAll();
            return 1;
        }
    }
    Scenes::ActiveScene();
    // A scene the game needs that cannot be read stops the game; a window shows why.
    station::KeepRecentErrors();
    // Added before the first LoadScene so that scene is covered too. It only records the failure;
    // the drivers look at Application::Failure() and decide whether to show it or stop.
    Scenes::SceneLoadFailed().Add([](const std::string& name) {
        Application::Fail("the scene '" + name + "' (" + Application::ContentPath() + "/scenes/" + name +
                          ".json) could not be loaded");
    });
    if (options.devtools) station::StartDeveloperTools(options.profile);
    // The first scene of the build list shows the loading screen and loads the game behind it.
    const std::vector<std::string>& buildList = Scenes::BuildList();
    // The order is --scene, then the first entry of the build list, then the game scene's name
    // when the list is empty.
    const std::string firstScene = !options.scene.empty() ? options.scene
                                   : buildList.empty()    ? GameDefines::GlobalDefines::NAME_SCENE_GAME
                                                          : buildList.front();
    // Catches only a load refused at once. A scene file that turns out to be unreadable is
    // reported through the handler above instead, and the driver still runs.
    if (!Scenes::LoadScene(firstScene)) {
        std::fprintf(stderr, "station: the scene '%s' could not be loaded\n", firstScene.c_str());
        Prefs::Close();
        ResetAll();
        return 1;
    }

    // Must be read before any frame runs and before PrintOnlineSummary, since either could bring
    // an id into being and make it look stored.
    const bool userIdWasStored =
        VexloEngine::UserTrackingFacade::_pUserIDType() != VexloEngine::UserTrackingFacade::EUserIDType::NULL_;
    Session session;
    if (options.autoPlay) session.autoPlayer.emplace();
    if (firstScene == "ActorDemo") session.actorReport.emplace();
    int result = 0;
    // Tested before the window, because a screenshot run has a window as well and would otherwise
    // go to the live loop.
    if (!options.screenshot.empty())
        result = RunScreenshot(std::move(window), options.seconds, options.screenshot, session) ? 0 : 1;
    else if (window) {
        // True means lost, not failed to quit: the quit path has run, so the saving below goes on
        // as usual and only the exit status changes.
        if (RunWindow(std::move(window), session)) {
            std::fputs("station: the window was lost\n", stderr);
            result = 1;
        }
    } else if (options.seconds >= 0.0) {
        // A length of 0 is allowed: no frame of play runs, only the quit frame, and the summary is
        // still printed.
        if (RunHeadless(options.seconds, session)) {
            PrintOnlineSummary(userIdWasStored);
            if (options.devtools) station::PrintDeveloperToolsSummary(options.profile, &Print);
        }
    } else {
        RunRealTime(session);
    }
    // Quitting saves: the quit path has run inside the loop; objects are destroyed next (some
    // write preferences as they go), then the store is written and closed.
    const std::string failure = Application::Failure();
    Runtime::Reset();
    // The result is kept until after ResetAll, so a game failure and a failed save can both be
    // reported.
    const bool saved = Prefs::Close();
    ResetAll();
    // Overrides the driver's result, as a window closed normally after showing a failure has left
    // it at 0.
    if (!failure.empty()) {
        std::fprintf(stderr, "station: %s; the game cannot start (the stored progress is kept)\n", failure.c_str());
        result = 1;
    }
    if (!saved) {
        std::fputs("station: the progress could not be saved\n", stderr);
        return 1;
    }
    return result;
}
