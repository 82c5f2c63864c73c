#include <fcntl.h>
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

#include "platform/prefs/prefs.h"
#include "platform/render/image_decode.h"
#include "platform/testing/temp_folder.h"

// Last: it brings Xlib's macros.
#include <X11/Xlib.h>

extern char** environ;

namespace {

// Starts a program with extra environment variables, its errors to `errors` when given; -1 when
// it cannot start.
pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const std::string& errors = "") {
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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errors.empty()) posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exit status, or -1 when it has not ended within the time (it is killed then).
int WaitAtMost(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            Wait(pid);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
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
    void Stop() {
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        Wait(_pid);
        _pid = -1;
    }
private:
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

// The station's windows come and go while it starts: a window that has gone between listing and
// asking is not an error of this test's, which Xlib's default handler would end the test process for.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The station's top-level window on the display, once it is shown; 0 if it is not there.
Window FindStationWindow(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display, children[i], &name) && name && std::string(name) == "Station" &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// However a windowed run ends (closed, a signal, the window or the display lost), the quit path
// runs and the progress is stored; a window lost from outside says so in one line and exits 1.
// STATION_UNDER_TEST runs another build of the program.
TEST(Window, ClosedSignalledOrLostFromOutsideItQuitsAndSaves) {
    enum class End { Closed, Signal, WindowDestroyed, DisplayGone };
    struct Case {
        const char* name;
        End end;
        int status;
        const char* line;
    };
    const Case cases[] = {
        {"closed as a person closes it", End::Closed, 0, nullptr},
        {"SIGTERM", End::Signal, 0, nullptr},
        {"window destroyed by another program", End::WindowDestroyed, 1, "station: the window was lost\n"},
        {"display server gone", End::DisplayGone, 1, "station: the window was lost\n"},
    };
    const char* other = std::getenv("STATION_UNDER_TEST");
    const std::string station = other && *other ? other : STATION_BINARY;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualDisplay display;
        if (display.Name().empty()) GTEST_SKIP() << "Xvfb is not installed";
        Display* x = XOpenDisplay(display.Name().c_str());
        ASSERT_NE(x, nullptr);
        XSetErrorHandler(IgnoreXErrors);
        platform::testing::TempFolder folder;
        const std::string errors = folder.Path() + "/errors.txt";
        const pid_t pid = Start({station, "--content", STATION_CONTENT, "--data-dir", folder.Path() + "/data"},
                                {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}, errors);
        ASSERT_GT(pid, 0);
        Window window = 0;
        for (int i = 0; i < 600 && !window; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            window = FindStationWindow(x);
        }
        if (!window) kill(pid, SIGKILL);
        ASSERT_NE(window, 0u) << "no window showed";
        std::this_thread::sleep_for(std::chrono::seconds(2));  // a few frames of play
        switch (c.end) {
            case End::Closed: {
                XEvent close{};
                close.xclient.type = ClientMessage;
                close.xclient.window = window;
                close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
                close.xclient.format = 32;
                close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
                XSendEvent(x, window, False, NoEventMask, &close);
                XSync(x, False);
                break;
            }
            case End::Signal: kill(pid, SIGTERM); break;
            case End::WindowDestroyed:
                XDestroyWindow(x, window);
                XSync(x, False);
                break;
            case End::DisplayGone:
                XCloseDisplay(x);
                x = nullptr;
                display.Stop();
                break;
        }
        EXPECT_EQ(WaitAtMost(pid, std::chrono::seconds(60)), c.status);
        if (x) XCloseDisplay(x);
        const std::string said = ReadText(errors);
        std::size_t lines = 0;
        for (std::size_t at = said.find("station: "); at != std::string::npos; at = said.find("station: ", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.line ? 1u : 0u) << said;
        if (c.line) {
            EXPECT_NE(said.find(c.line), std::string::npos) << said;
        }
        platform::Prefs::Open(folder.Path() + "/data");
        EXPECT_TRUE(platform::Prefs::HasKey("SESSION_END")) << "the quit path did not store the session's end";
        platform::Prefs::Close();
        platform::Prefs::Reset();
    }
}

}  // namespace
