#pragma once
// Helpers for the application framework's tests (header-only, so nothing of it reaches the game).
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <chrono>
#include <functional>
#include <thread>

#include "online/internet_time.h"
#include "platform/core/application.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/net/loopback_http_server.h"
#include "platform/testing/temp_folder.h"
#include "platform/testing/world.h"

namespace VexloEngine::testing {

using platform::testing::TempFolder;

// A data folder that outlives the worlds made over it, for tests that restart the process: run
// world A over Path(), end it, then world B over the same Path().
using RestartFolder = TempFolder;

// A content folder of the test's own (templates, settings assets), used while this lives.
class ContentFolder : public TempFolder {
public:
    ContentFolder() : _previous(platform::Application::ContentPath()) {
        platform::Application::SetContentPath(Path());
    }
    ~ContentFolder() { platform::Application::SetContentPath(_previous); }

    // Writes text to a file at a path inside the folder ("templates/Name.json").
    void Write(const std::string& relativePath, const std::string& text) const {
        const std::filesystem::path path = std::filesystem::path(Path()) / relativePath;
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        std::ofstream(path) << text;
    }

private:
    std::string _previous;
};

// Collects the log messages written while it lives.
class LogCapture {
public:
    LogCapture()
        : _subscription(platform::Log::MessageReceived(),
                        [this](const std::string& message, const std::string&, platform::LogType type) {
                            _messages.push_back({message, type});
                        }) {}

    struct Message {
        std::string text;
        platform::LogType type;
    };
    const std::vector<Message>& Messages() const { return _messages; }
    // How many messages of the type were exactly this text.
    int Count(const std::string& text, platform::LogType type) const {
        int count = 0;
        for (const Message& m : _messages) count += (m.text == text && m.type == type) ? 1 : 0;
        return count;
    }
    // How many messages of the type began with this text.
    int CountStartingWith(const std::string& prefix, platform::LogType type) const {
        int count = 0;
        for (const Message& m : _messages) count += (m.text.starts_with(prefix) && m.type == type) ? 1 : 0;
        return count;
    }
    void Clear() { _messages.clear(); }

private:
    std::vector<Message> _messages;
    platform::ScopedSubscription _subscription;
};

// Runs frames without moving the clock until the condition holds (answers from a loopback
// server arrive in real time); false after five real seconds.
inline bool TickUntil(platform::testing::World& world, const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        world.Tick(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An InternetTime made before anything asks for one, with its settings set before its creation
// step. By default it never fetches (the fallback forms give device time).
inline InternetTime* MakeInternetTime(const std::function<void(InternetTime&)>& configure = {}) {
    auto* object = platform::SceneObject::Create("InternetTime");
    object->SetActive(false);
    auto* time = object->AddComponent<InternetTime>();
    time->_initType = EInitializeType::MANUAL;
    if (configure) configure(*time);
    object->SetActive(true);
    return time;
}

// Server time from a loopback server answering with a fixed date header: from the first answer
// on, the application's clock is that time plus the test's manual clock.
class ServerClock {
public:
    static constexpr const char* kDate = "Mon, 06 Jan 2025 12:00:05 GMT";

    explicit ServerClock(platform::testing::World& world) {
        server.Route("/time", platform::testing::LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {{"Date", kDate}}, ""));
        time = MakeInternetTime([this](InternetTime& t) {
            t._initType = EInitializeType::AWAKE;
            t._timeEndpointUrl = server.Url("/time");
        });
        ready = TickUntil(world, [] { return InternetTime::_pHasInternetTime(); });
        // The served date never moves, so a later answer (a resync on resume or after the
        // period) would set the clock back by whatever the test has simulated, at a moment that
        // depends on the machine's load. Later fetches fail, and the clock goes on from the one
        // reading in simulated time.
        server.Route("/time", platform::testing::LoopbackHttpServer::Reply("HTTP/1.1 503 Service Unavailable", {}, ""));
    }

    platform::testing::LoopbackHttpServer server;
    InternetTime* time = nullptr;
    bool ready = false;
};

}  // namespace VexloEngine::testing
