// station: plays the game, in a window or headless.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/app_types.h"
#include "app/lifecycle/app_open_close_events.h"
#include "app/lifecycle/static_frame_messages.h"
#include "foundation/foundation.h"
#include "foundation/core/global_defines.h"
#include "game/core/play_report.h"
#include "game/game_types.h"
#include "online/internet_time.h"
#include "online/online_types.h"
#include "presentation/presentation_types.h"
#include "platform/core/application.h"
#include "save/save_data_facade.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/platform.h"
#include "platform/prefs/prefs.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"

namespace {

volatile std::sig_atomic_t g_quitSignal = 0;
void OnQuitSignal(int) { g_quitSignal = 1; }

struct Options {
    bool headless = false;
    double seconds = -1.0;
    std::string dataDir;
    std::string contentDir = "content";
    std::string timeServer;
    bool autoPlay = false;
};

constexpr std::string_view kUsage =
    "Usage: station [options]\n"
    "  --headless        run without a window\n"
    "  --seconds N       with --headless: simulate N seconds of play as fast as possible\n"
    "  --data-dir DIR    where progress is stored (default: the user's data folder)\n"
    "  --content DIR     the content folder (default: ./content)\n"
    "  --time-server URL an http(s) address whose answers' date header gives the time\n"
    "                    (default: the content's setting, shipped empty: the device's clock)\n"
    "  --auto-play       play by itself: buy the cheapest affordable area every second\n"
    "  --help            show this text\n";

bool ParseSeconds(std::string_view text, double& seconds) {
    if (!platform::text::TryParseDouble(text, seconds, platform::text::NumberStyles::Float,
                                        platform::text::Culture::Invariant()))
        return false;
    return seconds >= 0.0 && seconds <= 1.0e7;
}

// 0: go on; 1: done (help shown); 2: bad command line.
int ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view text;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage.data(), stdout);
            return 1;
        } else if (arg == "--auto-play") {
            options.autoPlay = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--seconds") {
            if (!value(text) || !ParseSeconds(text, options.seconds)) {
                std::fputs("station: --seconds needs a number of seconds from 0 to 10000000\n", stderr);
                return 2;
            }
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
    if (options.seconds >= 0.0 && !options.headless) {
        std::fputs("station: --seconds goes with --headless\n", stderr);
        return 2;
    }
    return 0;
}

void Print(const std::string& line) { std::fputs((line + "\n").c_str(), stdout); }

// What a run reports and the player that plays it by itself.
struct Session {
    PlayReport report;
    std::optional<AutoPlayer> autoPlayer;
    void AfterFrame() {
        report.Update();
        if (autoPlayer) autoPlayer->Update();
    }
};

// Simulates `seconds` of play at 60 frames a second as fast as the machine allows.
void RunHeadless(double seconds, Session& session) {
    using namespace platform;
    auto clock = std::make_shared<ManualClock>();
    Time::SetClock(clock);
    const double step = 1.0 / 60.0;
    const long frames = static_cast<long>(seconds * 60.0 + 0.5);
    const auto start = std::chrono::steady_clock::now();
    long frame = 0;
    for (; frame < frames && !g_quitSignal && !Runtime::QuitHasRun(); ++frame) {
        clock->Advance(step);
        Runtime::Tick();
        session.AfterFrame();
    }
    Runtime::NotifyQuit();
    clock->Advance(step);
    Runtime::Tick();
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double speed = real > 0.0 ? (static_cast<double>(frame) * step) / real : 0.0;
    const double fps = real > 0.0 ? static_cast<double>(frame) / real : 0.0;
    Print("frames: " + text::ToString(static_cast<int64_t>(frame)));
    Print("simulated seconds: " + text::ToString(static_cast<double>(frame) * step, "0.##"));
    Print("frames per second: " + text::ToString(fps, "0"));
    Print("simulation speed: " + text::ToString(speed, "0.#") + "x real time");
    for (const auto& [name, value] : session.report.Lines()) Print(name + ": " + value);
}

// Runs in real time until the window closes or the process is asked to quit.
void RunRealTime(Session& session) {
    using namespace platform;
    Time::SetClock(std::make_shared<RealClock>());
    while (!Runtime::QuitHasRun()) {
        if (g_quitSignal) Runtime::NotifyQuit();
        const auto frameStart = std::chrono::steady_clock::now();
        Runtime::Tick();
        session.AfterFrame();
        const int rate = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
        std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / rate));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int code = ParseOptions(argc, argv, options); code != 0) return code == 1 ? 0 : code;

    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);

    using namespace platform;
    if (!options.dataDir.empty()) Application::SetPersistentDataPath(options.dataDir);
    Application::SetContentPath(options.contentDir);
    RegisterTypes();
    VexloEngine::RegisterFoundationTypes();
    VexloEngine::RegisterAppTypes();
    VexloEngine::RegisterOnlineTypes();
    VexloEngine::RegisterPresentationTypes();
    if (!options.timeServer.empty()) VexloEngine::InternetTime::SetTimeServer(options.timeServer);
    RegisterGameTypes();
    Prefs::Open(Application::PersistentDataPath());
    VexloEngine::StaticFrameMessages::Init();
    // Every close, a pause or the quit path, saves, as it does on the phone.
    VexloEngine::AppOpenCloseEvents::_pOnAppClose().Add([] { VexloEngine::SaveDataFacade::Save(); });
    Scenes::ActiveScene();
    if (!Scenes::LoadScene(GameDefines::GlobalDefines::NAME_SCENE_GAME)) {
        std::fputs("station: the game scene could not be loaded\n", stderr);
        return 1;
    }

    Session session;
    if (options.autoPlay) session.autoPlayer.emplace();
    if (options.headless && options.seconds >= 0.0) {
        RunHeadless(options.seconds, session);
    } else {
        if (!options.headless)
            Print("station: no window backend is available yet; running headless in real time (Ctrl+C quits)");
        RunRealTime(session);
    }
    // Quitting saves: the quit path has run inside the loop; objects are destroyed next (some
    // write preferences as they go), then the store is written and closed.
    Runtime::Reset();
    const bool saved = Prefs::Close();
    ResetAll();
    if (!saved) {
        std::fputs("station: the progress could not be saved\n", stderr);
        return 1;
    }
    return 0;
}
