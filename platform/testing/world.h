#pragma once
#include <memory>
#include <string>

#include "platform/core/time.h"
#include "platform/testing/temp_folder.h"

namespace platform::testing {

// A fresh runtime for one test: a manual clock that starts above zero, a temporary data
// folder and an empty active scene. Everything is reset again when it goes away.
class World {
public:
    World();
    // Uses an existing data folder and leaves it in place (a restart over the same progress).
    explicit World(std::string dataPath);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Advances the clock by `seconds` and runs one frame.
    void Tick(double seconds = 1.0 / 60.0);
    // Runs frames of `step` seconds until `seconds` have passed.
    void Run(double seconds, double step = 1.0 / 60.0);

    // The one world of a process that runs until it exits (a fuzz harness: libFuzzer leaves its
    // loop only through exit). Made on first use and never torn down, because at exit the
    // statics a teardown would touch may be gone already; only its data folder is removed then.
    // A World object of static storage duration would tear down at exit: use this instead.
    static World& UntilExit();

    ManualClock& Clock() { return *_clock; }
    const std::string& DataPath() const { return _dataPath; }
    // The repository's content folder.
    static std::string ContentPath();

private:
    void Begin(std::string dataPath);

    std::shared_ptr<ManualClock> _clock;
    std::unique_ptr<TempFolder> _ownedFolder;  // when the world made its own data folder
    std::string _dataPath;
};

}  // namespace platform::testing
