/*
 * Provides a world with the save store started and an in-memory backend whose behaviour a test can
 * steer. A test sets the flags of FakeBackend, hands it to the code under test, then looks at its
 * counters and values. Loads and saves go through Answer, which either calls back at once or
 * queues the answer until Flush.
 */
#pragma once
// Helpers for the save store's tests (header-only, so nothing of it reaches the game).
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/testing/world.h"
#include "save/save_data_backend.h"
#include "save/save_data_facade.h"

namespace VexloEngine::testing {

// A world whose save store starts as the program's does: both start-up hooks have run.
class SaveWorld : public platform::testing::World {
public:
    SaveWorld() { Start(); }
    // Opens a given data folder, which lets a test start a second world on what an earlier one
    // saved.
    explicit SaveWorld(std::string dataPath) : World(std::move(dataPath)) { Start(); }

private:
    // The base World is already built when this runs. It does not tick, so a test that needs a
    // tick calls Tick itself.
    static void Start() {
        SaveDataFacade::InitOnLoad();
        SaveDataFacade::RuntimeInitOnLoad();
    }
};

// A backend kept in memory that can answer later (Flush), fail, or be inaccessible.
class FakeBackend : public ISaveDataBackend {
public:
    using Value = std::variant<bool, int32_t, int64_t, uint64_t, float, double, Text>;

    explicit FakeBackend(std::string id = "Fake") : _id(std::move(id)) {}

    bool answerLater = false;
    bool failLoad = false;
    bool failSave = false;
    int loads = 0;
    int saves = 0;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, Value, std::less<>> values;

    // Runs the answers held back so far.
    void Flush() {
        // Swapping the queue out first means that an answer which starts another load or save adds
        // to the new queue. That one waits for the next Flush and does not disturb this loop.
        std::vector<std::function<void()>> pending;
        pending.swap(_pending);
        for (auto& answer : pending) answer();
    }
    void SetAccessible(bool accessible) {
        // The flag changes before the event is raised, so handlers that ask see the new state. The
        // event is raised even when the state stays the same.
        _accessible = accessible;
        _onAccessible.Raise();
    }
    template <typename T>
    T Read(const std::string& key) const {
        // Strict, unlike the getters: a missing key or another stored type throws, which fails the
        // test.
        return std::get<T>(values.at(key));
    }

    std::string _pSaveDataBackendId() const override { return _id; }
    bool _pIsAccessible() const override { return _accessible; }
    platform::Subscription AddOnAccessibleStateChanged(std::function<void()> handler) override {
        return _onAccessible.Add(std::move(handler));
    }
    void RemoveOnAccessibleStateChanged(platform::Subscription token) override { _onAccessible.Remove(token); }

    bool HasKey(std::string_view key) override { return values.find(key) != values.end(); }
    bool GetBool(std::string_view key, bool d) override { return Get(key, d); }
    int32_t GetInt(std::string_view key, int32_t d) override { return Get(key, d); }
    int64_t GetLong(std::string_view key, int64_t d) override { return Get(key, d); }
    uint64_t GetULong(std::string_view key, uint64_t d) override { return Get(key, d); }
    float GetFloat(std::string_view key, float d) override { return Get(key, d); }
    double GetDouble(std::string_view key, double d) override { return Get(key, d); }
    Text GetString(std::string_view key, const Text& d) override { return Get(key, d); }
    void SetBool(std::string_view key, bool v) override { values[std::string(key)] = v; }
    // The setters store the exact type they are given and replace whatever type the key had
    // before.
    void SetInt(std::string_view key, int32_t v) override { values[std::string(key)] = v; }
    void SetLong(std::string_view key, int64_t v) override { values[std::string(key)] = v; }
    void SetULong(std::string_view key, uint64_t v) override { values[std::string(key)] = v; }
    void SetFloat(std::string_view key, float v) override { values[std::string(key)] = v; }
    void SetDouble(std::string_view key, double v) override { values[std::string(key)] = v; }
    void SetString(std::string_view key, const Text& v) override { values[std::string(key)] = v; }
    void DeleteKey(std::string_view key) override {
        // Erases through the iterator because find accepts a string_view; a missing key is
        // ignored.
        if (auto found = values.find(key); found != values.end()) values.erase(found);
    }
    void Load(DOnLoadSaveResult onResult) override {
        // Counts the request and not its answer, so a held-back load already shows here. The
        // values themselves are left untouched.
        ++loads;
        Answer(std::move(onResult), !failLoad);
    }
    void Save(DOnLoadSaveResult onResult) override {
        ++saves;
        Answer(std::move(onResult), !failSave);
    }

private:
    template <typename T>
    T Get(std::string_view key, const T& defaultValue) const {
        const auto found = values.find(key);
        if (found == values.end()) return defaultValue;
        // There is no conversion between types: after SetInt("k", 5), GetLong("k", 0) returns 0.
        const T* value = std::get_if<T>(&found->second);
        return value ? *value : defaultValue;
    }
    void Answer(DOnLoadSaveResult onResult, bool success) {
        // The result is fixed when the request is made, so changing failLoad or failSave later
        // does not alter a queued answer.
        auto answer = [onResult = std::move(onResult), success] {
            if (onResult) onResult(success);
        };
        if (answerLater) {
            _pending.push_back(std::move(answer));
        } else {
            answer();
        }
    }

    std::string _id;
    bool _accessible = true;
    platform::Event<> _onAccessible;
    std::vector<std::function<void()>> _pending;
};

}  // namespace VexloEngine::testing
