/*
 * Sample types with known defaults are registered by name, so that data files can create them and
 * fill their fields. Their Awake and OnEnable callbacks write to one shared event list, which lets
 * a test check the order of callbacks and what was already set when they ran. The SceneTest
 * fixture ties this together: SetUp registers the types, selects the content folder, empties the
 * event list and then starts collecting warnings and errors.
 */
#pragma once
// Types, data folder and log capture shared by the type registry, scene file, resources,
// instantiate and scene loading tests.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/texture.h"
#include "platform/core/types.h"
#include "platform/testing/world.h"

namespace scenetest {

using namespace platform;

// Running is 5 and Stopped therefore 6, so a member's value differs from its position and a mix-up
// of the two shows.
PLATFORM_ENUM(Mode, Idle, Running = 5, Stopped);
// Both is 1 | 2 = 3, a combination with a name of its own, while 4 is left without one.
PLATFORM_FLAGS(Doors, None = 0, Left = 1, Right = 2, Both = Left | Right, Roof = 8);

// A static local of an inline function is one object for the whole program, so the types and the
// tests see the same list. It outlives a single test, which is why SetUp clears it.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Registered as a record, so it is filled in place inside its owner. It holds a reference and a
// list to exercise both below the top level.
struct Car {
    std::string name;
    int32_t seats = 0;
    Mode mode = Mode::Idle;
    Ref<SceneObject> driver;
    std::vector<float> loads;
};

class Settings : public Asset {
public:
    int32_t level = 0;
    std::string title;
    Ref<Settings> next;
    Ref<Texture2D> icon;
    Ref<SceneObject> prefab;
    // Copies level at the moment of waking. With level 2 in the data it becomes 2 if the fields
    // were filled first and 0 if they were not, while -1 means that Awake has not run.
    int32_t levelAtAwake = -1;
    int wakes = 0;

protected:
    void Awake() override {
        levelAtAwake = level;
        ++wakes;
    }
};

// Carries one field for each kind of value that the loader handles, and two properties that are
// reached through methods.
class Train : public Behaviour {
public:
    bool flag = false;
    int32_t count = 0;
    uint32_t ucount = 0;
    int64_t big = 0;
    uint64_t ubig = 0;
    float speed = 0.0f;
    double precise = 0.0;
    std::string label;
    Mode mode = Mode::Idle;
    Doors doors = Doors::None;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion q;
    Color color;
    Rect rect;
    Ref<SceneObject> target;
    Ref<Train> other;
    Ref<Transform> place;
    Ref<Settings> settings;
    Ref<SceneObject> prefab;
    Car car;
    std::array<int32_t, 3> triple{};
    std::vector<Car> cars;
    std::vector<Ref<Train>> trains;

    int32_t Doubled() const { return _half * 2; }
    // Integer division drops the remainder, so an odd value does not survive: 21 is stored as 10
    // and reads back as 20.
    void SetDoubled(int32_t value) { _half = value / 2; }
    // Registered without a setter, which makes "info" the read-only property of the fault tests.
    std::string Info() const { return "info"; }

protected:
    void Awake() override {
        // A null reference is written as "-", so an event also shows when other was not yet set.
        Events().push_back(GetSceneObject()->Name() + ".Awake(" + label +
                           ", other=" + (other ? other->GetSceneObject()->Name() : std::string("-")) + ")");
    }
    void OnEnable() override { Events().push_back(GetSceneObject()->Name() + ".OnEnable"); }

private:
    int32_t _half = 0;
};

class Station : public Behaviour {
public:
    int32_t platforms = 0;

protected:
    // The extra "Station" in the text tells this component's event from that of a Train on the
    // same object.
    void Awake() override { Events().push_back(GetSceneObject()->Name() + ".Station.Awake"); }
};

// A derived transform, as rect transforms are.
class WideTransform : public Transform {
public:
    float width = 0.0f;
};

// Not registered: Instantiate cannot copy it.
class Plain : public Component {};

// Called from every SetUp, but the registrations are made once per process because of the static
// flag. The strings given to Field and Property are the keys used in data files, so renaming one
// means changing the test data too.
inline void RegisterTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Types::Enum<Mode>("SceneTest.Mode");
    Types::Enum<Doors>("SceneTest.Doors");
    Types::Record<Car>("SceneTest.Car")
        .Field("name", &Car::name)
        .Field("seats", &Car::seats)
        .Field("mode", &Car::mode)
        .Field("driver", &Car::driver)
        .Field("loads", &Car::loads);
    // levelAtAwake and wakes are left out, so a file cannot set them and they reflect only what
    // Awake did.
    Types::Class<Settings, Asset>("SceneTest.Settings")
        .Field("level", &Settings::level)
        .Field("title", &Settings::title)
        .Field("next", &Settings::next)
        .Field("icon", &Settings::icon)
        .Field("prefab", &Settings::prefab);
    Types::Class<Train, Behaviour>("SceneTest.Train")
        .Field("flag", &Train::flag)
        .Field("count", &Train::count)
        .Field("ucount", &Train::ucount)
        .Field("big", &Train::big)
        .Field("ubig", &Train::ubig)
        .Field("speed", &Train::speed)
        .Field("precise", &Train::precise)
        .Field("label", &Train::label)
        .Field("mode", &Train::mode)
        .Field("doors", &Train::doors)
        .Field("v2", &Train::v2)
        .Field("v3", &Train::v3)
        .Field("v4", &Train::v4)
        .Field("q", &Train::q)
        .Field("color", &Train::color)
        .Field("rect", &Train::rect)
        .Field("target", &Train::target)
        .Field("other", &Train::other)
        .Field("place", &Train::place)
        .Field("settings", &Train::settings)
        .Field("prefab", &Train::prefab)
        .Field("car", &Train::car)
        .Field("triple", &Train::triple)
        .Field("cars", &Train::cars)
        .Field("trains", &Train::trains)
        .Property("doubled", &Train::Doubled, &Train::SetDoubled)
        .Property("info", &Train::Info);
    Types::Class<Station, Behaviour>("SceneTest.Station").Field("platforms", &Station::platforms);
    Types::Class<WideTransform, Transform>("SceneTest.WideTransform").Field("width", &WideTransform::width);
}

inline std::string TestContent() {
    // An unset or empty variable falls back to the current directory, which works when the tests
    // are started from the source root.
    const char* root = std::getenv("STATION_SOURCE_DIR");
    return std::string(root && *root ? root : ".") + "/platform/data/testdata/content";
}

// A world whose content folder is the test data, with the errors and warnings it logs.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        Application::SetContentPath(TestContent());
        Events().clear();
        Log::MessageReceived().Add([this](const std::string& message, const std::string&, LogType type) {
            // Ordinary log lines are dropped, so an empty list means that no warning or error was
            // logged.
            if (type != LogType::Log) problems.push_back(message);
        });
    }

    // How many logged problems contain the text.
    int Problems(const std::string& text) const {
        int count = 0;
        // The comparison adds 0 or 1, so a message that contains the text twice still counts once.
        for (const std::string& p : problems) count += p.find(text) != std::string::npos;
        return count;
    }

    // Members are destroyed in reverse order of declaration, so this one has to stay above world.
    std::vector<std::string> problems;  // outlives the world, whose teardown may still log
    platform::testing::World world;
};

}  // namespace scenetest
