#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/image_decode.h"
#include "platform/testing/temp_folder.h"

extern char** environ;

namespace {

// Starts a program with extra environment variables; -1 when it cannot start.
pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& extra : extraEnv) replaced = replaced || extra.starts_with(name + "=");
        if (!replaced) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A virtual X display of our own for the duration of a test, when Xvfb is installed.
class VirtualDisplay {
public:
    VirtualDisplay() {
        for (int n = 90 + static_cast<int>(getpid() % 50); n < 200 && _pid < 0; ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(socket) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            _pid = Start({"Xvfb", ":" + std::to_string(n), "-screen", "0", "720x1280x24", "-nolisten", "tcp"}, {});
            if (_pid < 0) return;
            for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::filesystem::exists(socket)) {
                _name = ":" + std::to_string(n);
            } else {
                Stop();
            }
        }
    }
    ~VirtualDisplay() { Stop(); }
    const std::string& Name() const { return _name; }

private:
    void Stop() {
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        Wait(_pid);
        _pid = -1;
    }
    pid_t _pid = -1;
    std::string _name;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The program's exit status and the frame it wrote, if it wrote one.
struct Shot {
    int status = -1;
    std::optional<Picture> picture;
};

Shot TakeScreenshot(const std::vector<std::string>& env, const std::string& content = STATION_CONTENT,
                    const std::vector<std::string>& play = {"--seconds", "2"}) {
    platform::testing::TempFolder folder;
    const std::string file = folder.Path() + "/shot.png";
    std::vector<std::string> args{STATION_BINARY, "--screenshot", file, "--content", content, "--data-dir", folder.Path()};
    args.insert(args.end(), play.begin(), play.end());
    const pid_t pid = Start(args, env);
    Shot shot;
    if (pid < 0) return shot;
    shot.status = Wait(pid);
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (auto image = platform::DecodeImage(bytes)) shot.picture = Picture{image->width, image->height, std::move(image->rgba)};
    return shot;
}

std::optional<Picture> Screenshot(const std::vector<std::string>& env) {
    Shot shot = TakeScreenshot(env);
    return shot.status == 0 ? std::move(shot.picture) : std::nullopt;
}

// The station's areas show in their own colours, and the HUD's money (top left, beside its
// coin) as light text: enough light pixels to be digits, few enough not to be a filled box.
void ExpectStation(const Picture& p) {
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < p.height; y += 4)
        for (int x = 0; x < p.width; x += 4) {
            const std::uint8_t* c = p.At(x, y);
            colours.insert(static_cast<std::uint32_t>(c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4));
        }
    EXPECT_GE(colours.size(), 6u) << "the ground, areas, their tap areas, signs and the HUD";

    int light = 0;
    const int width = p.width / 2, height = 100;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* c = p.At(x, y);
            light += c[0] > 215 && c[1] > 215 && c[2] > 215;
        }
    EXPECT_GT(light, 150) << "the money's digits";
    EXPECT_LT(light, width * height / 4) << "text, not a filled box";
}

TEST(Screenshot, OffscreenDriverShowsTheSceneAndTheMoney) {
    const std::optional<Picture> picture = Screenshot({"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(picture) << "station --screenshot failed";
    ExpectStation(*picture);
}

// The second train of a game that plays itself stands at the platform 61 s in (it comes 20 s after
// the first one left and stands 8 s with its doors open), its passengers boarding. At the view's
// height the tutorial leaves, and wherever along the station the view is, it fills the rows just
// above the buttons at the bottom with its red, its windows, doors and passengers aside.
TEST(Screenshot, ABoardingShowsTheTrainAtThePlatform) {
    const Shot shot = TakeScreenshot({"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}, STATION_CONTENT,
                                     {"--seconds", "61", "--auto-play"});
    ASSERT_EQ(shot.status, 0);
    ASSERT_TRUE(shot.picture) << "station --screenshot failed";
    const Picture& p = *shot.picture;
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    int red = 0, seen = 0;
    for (int y = 756; y < 804; y += 2)
        for (int x = 0; x < p.width; x += 2) {
            const std::uint8_t* c = p.At(x, y);
            red += c[0] > 150 && c[1] < 100 && c[2] < 100;
            ++seen;
        }
    EXPECT_GT(red, seen / 3) << "the train in its place at the platform";
}

TEST(Screenshot, VirtualDisplayShowsTheSceneAndTheMoney) {
    VirtualDisplay display;
    if (display.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
    const std::optional<Picture> picture =
        Screenshot({"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(picture) << "station --screenshot failed on the virtual display";
    ExpectStation(*picture);
}

// A first scene that cannot be read: the window shows why in light text on a plain ground, and
// the program ends non-zero.
TEST(Screenshot, ABrokenFirstSceneShowsTheErrorAsText) {
    platform::testing::TempFolder folder;
    const std::string content = folder.Path() + "/content";
    std::filesystem::copy(STATION_CONTENT, content, std::filesystem::copy_options::recursive);
    std::ofstream(content + "/scenes/Boot.json", std::ios::trunc) << "{ \"objects\": [ { \"name\": \"Boo";
    const Shot shot = TakeScreenshot({"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}, content);
    EXPECT_EQ(shot.status, 1);
    ASSERT_TRUE(shot.picture) << "no frame was written";
    const Picture& p = *shot.picture;
    int light = 0, dark = 0;
    for (int y = 0; y < p.height; y += 2)
        for (int x = 0; x < p.width; x += 2) {
            const std::uint8_t* c = p.At(x, y);
            light += c[0] > 200 && c[1] > 200 && c[2] > 200;
            dark += c[0] < 60 && c[1] < 60 && c[2] < 60;
        }
    const int samples = (p.width / 2) * (p.height / 2);
    EXPECT_GT(light, 500) << "lines of text";
    EXPECT_GT(dark, samples * 3 / 4) << "on a plain ground";
}

}  // namespace
