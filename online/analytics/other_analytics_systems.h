/*
 * Declares analytics backends over a shared base that answers the common interface with empty
 * defaults, so a subclass replaces just the parts it handles itself. Some keep a single live
 * component: Awake claims a static pointer through KeepFirst and OnDestroy gives it up. Many entry
 * points are static; they either look up that component or work on static state that needs none.
 * Settings are public fields bound by the registration function, which has to run for the registry
 * to know these types.
 */
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/prefs/prefs_value.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "online/analytics/analytics_system.h"
#include "save/values/save_data_dictionary.h"

namespace VexloEngine::Analytics {

// Handles custom events on behalf of a backend.
using DCustomEventHandler = std::function<bool(const std::string& customEventID, const AnalyticsEventData& data)>;

// The outside services' backends carry no service connection here: none wants to be active, so
// the facade never initialises them; they keep their own bookkeeping and answer the rest empty.
class AnalyticsSystemWithoutService : public platform::Behaviour, public IAnalyticsSystem {
public:
    bool _pWantActive() const override { return false; }
    // The callback is not run here. A caller that gets false must not wait for it; overrides that
    // return true do call it.
    bool Initialise(std::optional<bool>, std::function<void()>) override { return false; }
    void SetUserConsent(std::optional<bool>) override {}
    void SetGlobalData(const std::string&, const std::optional<AnalyticsValue>&) override {}
    void SetAllGlobalData(const AnalyticsEventData&) override {}
    bool CustomEvent(const std::string&, const AnalyticsEventData&) override { return false; }

protected:
    // "Not implemented": logged as an error, nothing thrown.
    void NotImplemented(std::string_view logTag, std::string_view operation) const;
    // The first of a class stays; a later one logs and removes its own component.
    template <typename T>
    static void KeepFirst(platform::Ref<T>& instance, T* self, std::string_view logTag) {
        // The second test lets the registered component pass through again without destroying
        // itself. A duplicate returns before the assignment below, so the pointer keeps naming the
        // first.
        if (instance && instance.Get() != self) {
            platform::Log::Info(std::string(logTag) + "Instance already exists");
            // The removed duplicate still gets its own OnDestroy, which is why those methods
            // compare the pointer with this before clearing it.
            platform::Object::Destroy(self);
            return;
        }
        instance = self;
    }
};

// Each value's text form; the empty text for a missing value.
std::map<std::string, std::string> CopyEventDataFrom(const AnalyticsEventData& eventData);
// Numbers go through the platform's formatter, and flags read "True" or "False" with a capital.
std::string ValueText(const AnalyticsValue& value);

// Answers REQUEST for global data, and AddGlobalDataToDict accordingly reads the facade's data at
// the moment of the call instead of keeping a copy. Setting consent only logs an error.
class AnalyticsSystem_RuvoKit : public AnalyticsSystemWithoutService {
public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsSystem_RuvoKit] ";
    std::string _pSystemID() const override { return "RuvoKit"; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::REQUEST; }
    void SetUserConsent(std::optional<bool>) override { NotImplemented(LOG_TAG, "SetUserConsent"); }
    static void LevelComplete(const AnalyticsEventData&) {}
    // Copies the facade's global data in; a key already there is warned about and overwritten.
    static void AddGlobalDataToDict(AnalyticsEventData& dict);
    // Null when no component has woken or the registered one was destroyed, so check before use.
    static AnalyticsSystem_RuvoKit* _pInstance() { return _instance.Get(); }

protected:
    void Awake() override { KeepFirst(_instance, this, LOG_TAG); }
    void OnDestroy() override;

private:
    // Being inline static, it is one shared object across the whole program, with no separate
    // definition in a source file.
    inline static platform::Ref<AnalyticsSystem_RuvoKit> _instance;
};

// Counts losses per level and forwards custom events to a handler. The level methods are static
// and work on the shared dictionary, so they need no live component.
class AnalyticsSystem_RuvoSuite : public AnalyticsSystemWithoutService {
public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsSystem_RuvoSuite] ";
    std::string _pSystemID() const override { return "RuvoSuite"; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::SET_ONE; }
    bool Initialise(std::optional<bool>, std::function<void()> onComplete) override;
    bool CustomEvent(const std::string& eventId, const AnalyticsEventData& data) override;
    // Replaces the earlier handler; an empty function switches forwarding off. A reset clears it,
    // so it has to be set again afterwards.
    static void SetCustomEventHandler(DCustomEventHandler handler) { _customEventHandler = std::move(handler); }
    static void GameStart() {}
    static void LevelStart(int level, std::optional<int> score = {});
    static void LevelRestart(int level, std::optional<int> score = {});
    static void LevelComplete(int level, std::optional<int> score = {});
    static void LevelFail(int level, std::optional<int> score = {});
    // attemptNum is output only: its old value is ignored and the result is at least 1 while the
    // stored count is not negative.
    static void BeginLevelAttempt(int level, int& attemptNum);
    // A loss counts one more for the level.
    static void EndLevelAttempt(int level, bool didWin, int& attemptNum);
    static AnalyticsSystem_RuvoSuite* _pInstance() { return _instance.Get(); }
    // Also run by the shared reset hook. Afterwards the handler is empty and the dictionary is
    // rebuilt on demand.
    static void ResetStatics();

protected:
    void Awake() override { KeepFirst(_instance, this, LOG_TAG); }
    void OnDestroy() override;

private:
    // The way to reach the dictionary; using the pointer directly could hit null before first use
    // or after a reset.
    static SaveData::SaveDataDictionary<int, int>& LevelLosses();
    inline static platform::Ref<AnalyticsSystem_RuvoSuite> _instance;
    inline static DCustomEventHandler _customEventHandler;
    // Null until first needed. It owns the dictionary, so resetting it also ends every reference
    // handed out by LevelLosses.
    inline static std::unique_ptr<SaveData::SaveDataDictionary<int, int>> _levelLosses;
};

// Answers NONE for global data; properties come in through the static SetGlobalProperty instead of
// the interface. User IDs and ad impressions are accepted and ignored.
class AnalyticsSystem_Singular : public AnalyticsSystemWithoutService {
public:
    std::string _facebookAppID;
    bool _enableSKAN = false;
    std::string _pSystemID() const override { return "Singular"; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::NONE; }
    static void SetGlobalProperty(const std::string& key, const std::string& value);
    static void SetCustomUserID(const std::string&) {}
    static void SendAdImpression(const std::string&, const std::string&, const std::string&, const std::string&,
                                 const std::string&, double) {}
    static bool _pIsInitialized() { return _isInitialized; }
    static void ResetStatics();

private:
    // Decides whether SetGlobalProperty adds to the event below. It starts false and a reset makes
    // it false again.
    inline static bool _isInitialized = false;
    // Static like the flag, so entries outlive any component until ResetStatics clears them.
    inline static platform::Event<> _onInitialized;
};

// Unlike the base, its Initialise reports success and runs the callback, yet the inherited
// _pWantActive still answers false. Custom events get the base's false as well.
class AnalyticsSystem_EngineAnalytics : public AnalyticsSystemWithoutService {
public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsSystem_EngineAnalytics] ";
    std::string _pSystemID() const override { return "EngineAnalytics"; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::NONE; }
    bool Initialise(std::optional<bool>, std::function<void()> onComplete) override;
    // Replaces the base's silent version, so a call leaves an error in the log but changes
    // nothing.
    void SetUserConsent(std::optional<bool>) override { NotImplemented(LOG_TAG, "SetUserConsent"); }
};

// Mostly a holder of settings: one token per mobile platform and one environment for each of two
// build kinds. Its behaviour comes from the base.
class AnalyticsSystem_Adjust : public AnalyticsSystemWithoutService {
public:
    enum class EAdjustEnvironment { SANDBOX = 0, PRODUCTION = 1 };
    std::string _appToken_Android;
    std::string _appToken_iOS;
    // The defaults differ on purpose of use: this one starts at SANDBOX and the next at
    // PRODUCTION, so swapping them would change which environment each field names.
    EAdjustEnvironment _envInternal = EAdjustEnvironment::SANDBOX;
    EAdjustEnvironment _envSubmission = EAdjustEnvironment::PRODUCTION;
    std::string _pSystemID() const override { return "Adjust"; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::SET_ONE; }
    void InitAdjust(const std::string&) {}
};

// Answers SET_ALL for global data, but the inherited SetAllGlobalData ignores what it is given, so
// nothing is stored here.
class AnalyticsSystem_Amplitude : public AnalyticsSystemWithoutService {
public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsSystem_Amplitude] ";
    std::string _apiKey;
    bool _trackSessionEvents = false;
    std::string _pSystemID() const override { return "Amplitude"; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::SET_ALL; }
    void SetUserConsent(std::optional<bool>) override { NotImplemented(LOG_TAG, "SetUserConsent"); }
};

// Holds three separate pieces of state: conversion data kept in preferences, a timed wait that
// delays the end of initialisation, and a first-in, first-out queue of receipt checks. The wait is
// driven by Update, while the queue moves on only when a request finishes.
class AnalyticsSystem_AppsFlyer : public AnalyticsSystemWithoutService {
public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsSystem_AppsFlyer] ";
    // NULL is a macro in C++, so the "none" member carries a trailing underscore.
    enum class EReceiptValidationResult { NULL_ = 0, VALID = 1, INVALID = 2, ERROR = 3 };
    using DOnReceiptResult = std::function<void(EReceiptValidationResult)>;
    // Filled by position with braces, so the order of the members must match the arguments in
    // ValidateAndSendPurchaseEvent. Four of them are strings, so swapping two would still compile
    // and would silently mix up a request.
    struct ReceiptValidationRequest {
        std::string _productID, _price, _currency, _receipt;
        DOnReceiptResult _onResult;
    };

    std::string _appsFlyerKey;
    std::string _appleAppId;
    float _initWaitForConversionDataSecs = 0.0f;
    bool _setCustomUserID = false;
    bool _useReceiptValidation = false;
    std::string _googlePlayLicenseKey;  // a setting, empty as shipped

    std::string _pSystemID() const override { return "AppsFlyer"; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::NONE; }
    static std::string _pAndroidBundleId();
    // Reading and writing share one name and differ only by the argument. Both act on the live
    // component and do nothing useful without one.
    static std::optional<std::string> _pConversionData();
    static void _pConversionData(const std::optional<std::string>& data);
    // Returned by reference so that listeners attach to the shared event itself. It is static, so
    // they can subscribe before a component exists.
    static platform::Event<const std::string&>& _OnConversionDataReceived() { return _onConversionDataReceived; }
    static void SendTutorialCompleteEvent() {}
    void SendPurchaseEvent(const std::string&, const std::string&, const std::string&) {}
    // No purchase check service is connected: complete input answers ERROR too, and the queue goes on.
    void ValidateAndSendPurchaseEvent(const std::string& productID, const std::string& price,
                                      const std::string& currency, const std::string& receipt,
                                      DOnReceiptResult onResult);
    // Null until a component has woken, and null again once it is destroyed.
    static AnalyticsSystem_AppsFlyer* _pInstance() { return _instance.Get(); }

protected:
    void Awake() override { KeepFirst(_instance, this, LOG_TAG); }
    void Update() override;
    void OnDestroy() override;

private:
    // Takes the callback by reference; it stays valid through nested calls because the caller
    // holds it as its own by-value parameter.
    void FinishReceipt(const std::string& error, const DOnReceiptResult& onResult);
    // Reads and writes go through the two lambdas to platform preferences under the given key.
    // Changing the key would leave text already stored under it unread.
    PrefsValue<std::string> _conversionData{
        "AnFcAF_CD", [](const std::string& k, std::string d) { return platform::Prefs::GetString(k, d); },
        [](const std::string& k, std::string v) { platform::Prefs::SetString(k, v); }, std::string(), true};
    // Update tests only whether this holds something, so even an empty string in it ends the wait.
    std::optional<std::string> _hasConversionData;
    // While false, Update returns at once and the timer and callback are left untouched.
    bool _isInitWaitingForConversionData = false;
    // Seconds left, lowered by the frame time. It can end below zero, which is why the test is for
    // greater than zero and not for equality.
    float _initWaitForConversionDataTimer = 0.0f;
    // May be empty; Update checks it and then ends the wait without calling anything.
    std::function<void()> _onInitComplete;
    // Owns copies of the strings and callbacks. Entries are added at the back and taken from the
    // front, so they are answered in order of arrival.
    std::deque<ReceiptValidationRequest> _receiptValidationRequestQueue;
    // While true, new requests are queued and FinishReceipt leaves the queue alone. Whatever sets
    // it must clear it before finishing, or waiting requests stay put.
    bool _isValidatingReceipt = false;
    inline static platform::Ref<AnalyticsSystem_AppsFlyer> _instance;
    inline static platform::Event<const std::string&> _onConversionDataReceived;
};

// Custom events go to the handler, and global values are checked for being present but not kept.
// The other static send calls answer false.
class AnalyticsSystem_ByteBrew : public AnalyticsSystemWithoutService {
public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsSystem_ByteBrew] ";
    enum class EProgressionType { STARTED = 0, COMPLETED = 1, FAILED = 2 };
    std::string _pSystemID() const override { return "ByteBrew"; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::SET_ONE; }
    void SetGlobalData(const std::string& key, const std::optional<AnalyticsValue>& value) override;
    bool CustomEvent(const std::string& eventId, const AnalyticsEventData& data) override;
    // Shared by all components of this type and emptied by a reset, after which CustomEvent
    // answers false until a new one is set.
    static void SetCustomEventHandler(DCustomEventHandler handler) { _customEventHandler = std::move(handler); }
    static bool SendCustomEvent(const std::string&) { return false; }
    static bool SendProgressionEvent(EProgressionType, const std::string&, const std::string&) { return false; }
    // "key=value;" for each pair in order.
    static std::string ParseEventValues(const AnalyticsEventData& values);
    static void ResetStatics() { _customEventHandler = nullptr; }

private:
    inline static DCustomEventHandler _customEventHandler;
};

// Supplies only its ID and its global data mode; other calls get the base's empty answers.
class AnalyticsSystem_DeltaDNA : public AnalyticsSystemWithoutService {
public:
    std::string _pSystemID() const override { return "DeltaDNA"; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::NONE; }
};

// Keeps one live component, whose presence decides whether the static SendAdImpression goes ahead.
class AnalyticsSystem_Firebase : public AnalyticsSystemWithoutService {
public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsSystem_Firebase] ";
    bool _setUserID = false;
    std::string _pSystemID() const override { return "Firebase"; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::SET_ONE; }
    // Finds the component itself, so callers need no null check. There is no return value; the
    // outcome shows only in the log.
    static void SendAdImpression(const std::string& adPlatform, const std::string& adSource,
                                 const std::string& adUnitName, const std::string& adFormat,
                                 const std::string& currency, double value);
    static AnalyticsSystem_Firebase* _pInstance() { return _instance.Get(); }

protected:
    void Awake() override { KeepFirst(_instance, this, LOG_TAG); }
    void OnDestroy() override;

private:
    inline static platform::Ref<AnalyticsSystem_Firebase> _instance;
};

// Settings only, with one key per mobile platform and logging off by default. The sole call it
// answers differently from the base is consent, which logs an error.
class AnalyticsSystem_Flurry : public AnalyticsSystemWithoutService {
public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsSystem_Flurry] ";
    std::string _androidApiKey;
    std::string _iOSApiKey;
    bool _crashReporting = false;
    bool _logEnabled = false;
    int _logLevel = 0;
    std::string _pSystemID() const override { return "Flurry"; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::SET_ONE; }
    void SetUserConsent(std::optional<bool>) override { NotImplemented(LOG_TAG, "SetUserConsent"); }
};

// The handler is reached through the static SendCustomEvent. CustomEvent is not overridden, so an
// event arriving through the common interface still gets false.
class AnalyticsSystem_GameAnalytics : public AnalyticsSystemWithoutService {
public:
    // Applies to each segment, not to the whole name: five full segments and four separators give
    // at most 5 x 16 + 4 = 84 characters.
    static constexpr int MAX_DESIGN_EVENT_NAME_SEG_LENGTH = 16;
    enum class EProgressionEvent { UNDEFINED = 0, START = 1, COMPLETE = 2, FAILED = 3 };
    bool _setCustomID = false;
    std::string _pSystemID() const override { return "GameAnalytics"; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::NONE; }
    static void SetCustomEventHandler(DCustomEventHandler handler) { _customEventHandler = std::move(handler); }
    // Returns the handler's own answer, or false when none is set.
    static bool SendCustomEvent(const std::string& eventId, const AnalyticsEventData& data);
    static bool SendProgressionEvent(EProgressionEvent, const std::string&) { return false; }
    // Builds the name; no service takes it.
    static bool SendDesignEvent(std::string_view seg1, std::string_view seg2 = {}, std::string_view seg3 = {},
                                std::string_view seg4 = {}, std::string_view seg5 = {},
                                std::optional<float> value = {});
    static bool SendBusinessEvent(const std::string&, int, const std::string&, const std::string&,
                                  const std::string&) {
        return false;
    }
    static bool SendRewardAdWatchedEvent(const std::string&) { return false; }
    // Non-empty segments, each cut to 16 characters, joined by ':'; none when all are empty.
    static std::optional<std::string> GetDesignEventName(std::string_view seg1, std::string_view seg2 = {},
                                                         std::string_view seg3 = {}, std::string_view seg4 = {},
                                                         std::string_view seg5 = {});
    // Called by the shared reset hook. The handler is the only static state this class has.
    static void ResetStatics() { _customEventHandler = nullptr; }

private:
    inline static DCustomEventHandler _customEventHandler;
};

// Registers the twelve backends with the type registry.
void RegisterOtherAnalyticsSystems();

}  // namespace VexloEngine::Analytics
