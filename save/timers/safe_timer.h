#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/text/time_span.h"
#include "save/values/save_data_value.h"

namespace VexloEngine {

// Counts the seconds the application has been open and running for some purpose, survives
// restarts through the save store (group "SAFETIMER") and can be paused. Every timer advances
// once per frame in unscaled time, skips the first frame after each application open, and
// folds its unsaved seconds into the store at every save.
class SafeTimer {
public:
    static constexpr std::string_view LOG_TAG = "[SafeTimer] ";
    static constexpr std::string_view SAVE_DATA_GROUP_ID = "SAFETIMER";

    // The persistent per-frame driver of every timer.
    class Updater : public platform::Behaviour {
    public:
        static Updater* _pInstance() { return _instance.Get(); }
        static void RegisterType();

    protected:
        void Awake() override;
        void Update() override;
        void OnDestroy() override;

    private:
        inline static platform::Ref<Updater> _instance;
    };

    SafeTimer(std::string timerID, bool paused, bool pauseForPopups);
    ~SafeTimer();
    SafeTimer(const SafeTimer&) = delete;
    SafeTimer& operator=(const SafeTimer&) = delete;

    bool _pIsPaused() { return _isPaused._pValue(); }
    void _pIsPaused(bool paused) { _isPaused._pValue(paused); }
    bool _pIsRunning() { return !_pIsPaused(); }
    float _pSavedTime() { return _savedTime._pValue(); }
    void _pSavedTime(float seconds) { _savedTime._pValue(seconds); }
    double _pTimeSecs() { return static_cast<double>(_pSavedTime()) + _timeSinceSave; }
    platform::text::TimeSpan _pTimeSpan() { return platform::text::TimeSpan::FromSeconds(_pTimeSecs()); }
    const std::string& _pLogTag() const { return _logTag; }
    double _pTimeSinceSave() const { return _timeSinceSave; }

    void Pause() { _pIsPaused(true); }
    void Resume() { _pIsPaused(false); }
    void Reset(bool andPause);
    void ResetTime();
    // Counts even while paused.
    void AddTime(double dt) { _timeSinceSave += dt; }
    // Folds the unsaved seconds into the stored ones; a refused write keeps them unsaved.
    void SaveTime();

    // Run once just before the first scene: subscribes to open, close and save and makes the
    // persistent "SafeTimersUpdater" object.
    static void StaticInit();
    static void StaticUpdate(double dt) { IncrementTimers(dt); }
    static void IncrementTimers(double dt);
    static void OnAppOpen();
    static void OnAppClose() {}
    static void OnSave() { SaveTimers(); }
    static void SaveTimers();
    static void CheckAddClosedForPopupTime(float closedForPopupTime);
    static void ResetStatics();

private:
    std::string _timerID;
    std::string _logTag;
    bool _pauseForPopups;
    // Frame steps summed in double: a float sum of 1/60 s steps falls behind within a day.
    double _timeSinceSave = 0.0;
    SaveData::SaveDataValue<float> _savedTime;
    SaveData::SaveDataValue<bool> _isPaused;

    inline static std::vector<SafeTimer*> _timers;
    inline static bool _wasAppJustResumed = false;
    inline static platform::Subscription _onOpen, _onClose, _onSave;
};

}  // namespace VexloEngine
