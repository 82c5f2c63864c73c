/*
 * Runs the logic behind a group of analytics backends and registers them with the engine's type
 * registry. Custom events pass to handlers supplied from outside, level results feed a save-data
 * dictionary of losses, and purchase receipts are unpacked layer by layer until a result callback
 * is answered. Handlers, loss counts and pending callbacks sit in statics that outlive a
 * component, so one shared reset hook, installed on first use, puts them back to their starting
 * state. Components that keep an instance pointer release it on destruction.
 */
#include "online/analytics/other_analytics_systems.h"

#include "app/build/brenk_build_info.h"
#include "app/statics_reset.h"
#include "foundation/json/extensions_json.h"
#include "online/analytics/analytics_facade.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"
#include "platform/text/utf.h"

namespace VexloEngine::Analytics {

namespace {

// Passed by reference to the installer, which uses it to tell whether the hook is already in
// place, so EnsureResetHook can be called from many entry points.
bool s_resetHookInstalled = false;

// A backend that gains static state needs its ResetStatics added here, or that state survives a
// reset. Instance pointers are left alone, since OnDestroy releases them.
void ResetAll() {
    AnalyticsSystem_RuvoSuite::ResetStatics();
    AnalyticsSystem_Singular::ResetStatics();
    AnalyticsSystem_ByteBrew::ResetStatics();
    AnalyticsSystem_GameAnalytics::ResetStatics();
}

// Called at the start of functions that are about to fill static state, so the hook is in place
// before there is anything to clear.
void EnsureResetHook() { InstallResetHookOnce(s_resetHookInstalled, &ResetAll); }

// Gives the number parser the plain function shape that the loss dictionary takes; the same
// function serves for its keys and its values.
bool ParseInt(std::string_view text, int& value) { return platform::text::TryParseInt32(text, value); }

}  // namespace

std::string ValueText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return "";
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
            else return platform::text::ToString(v);
        },
        value);
}

// The result is ordered by key, not by the order of the entries, and if a key came up twice the
// later value would win.
std::map<std::string, std::string> CopyEventDataFrom(const AnalyticsEventData& eventData) {
    std::map<std::string, std::string> copy;
    for (const auto& [key, value] : eventData.Entries()) copy[key] = ValueText(value);
    return copy;
}

// The tag already ends in a space, so the parts join directly: "[AnalyticsSystem_Flurry] " and
// "SetUserConsent" give "[AnalyticsSystem_Flurry] SetUserConsent: Not implemented".
void AnalyticsSystemWithoutService::NotImplemented(std::string_view logTag, std::string_view operation) const {
    platform::Log::Error(std::string(logTag) + std::string(operation) + ": Not implemented");
}

void AnalyticsSystem_RuvoKit::OnDestroy() {
    // A duplicate that KeepFirst removed also ends up here. The comparison stops it from clearing
    // the pointer to the first component, which is still in use.
    if (_instance.Get() == this) _instance = nullptr;
}

void AnalyticsSystem_RuvoKit::AddGlobalDataToDict(AnalyticsEventData& dict) {
    for (const auto& [key, value] : AnalyticsFacade::_pGlobalData().Entries()) {
        if (dict.Find(key))
            platform::Log::Warning(std::string(LOG_TAG) + "AddGlobalDataToDict: Dict already contains key: " + key);
        dict.Set(key, value);
    }
}

// Completion is reported before this returns, so the caller's callback must not rely on anything
// it sets up after the call. The consent argument is ignored.
bool AnalyticsSystem_RuvoSuite::Initialise(std::optional<bool>, std::function<void()> onComplete) {
    if (onComplete) onComplete();
    return true;
}

bool AnalyticsSystem_RuvoSuite::CustomEvent(const std::string& eventId, const AnalyticsEventData& data) {
    // The test is needed because calling an empty std::function throws. With no handler set, the
    // event counts as not sent.
    return _customEventHandler ? _customEventHandler(eventId, data) : false;
}

void AnalyticsSystem_RuvoSuite::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

// Builds the dictionary on first use and again after a reset. The reference dies when ResetStatics
// drops the object, so fetch it anew for each use and don't keep it.
SaveData::SaveDataDictionary<int, int>& AnalyticsSystem_RuvoSuite::LevelLosses() {
    EnsureResetHook();
    if (!_levelLosses)
        _levelLosses = std::make_unique<SaveData::SaveDataDictionary<int, int>>("LeLo", "AnSyRuSu", ParseInt, ParseInt);
    return *_levelLosses;
}

void AnalyticsSystem_RuvoSuite::ResetStatics() {
    _customEventHandler = nullptr;
    // Frees only the object in memory; the next call to LevelLosses creates another.
    _levelLosses.reset();
}

// Attempts are numbered from 1: a level with no entry gives 0 + 1 = 1, and one with two losses
// gives 3. Nothing is written, so asking again before a loss gives the same number.
void AnalyticsSystem_RuvoSuite::BeginLevelAttempt(int level, int& attemptNum) {
    int losses = 0;
    LevelLosses().TryGetValue(level, losses);
    attemptNum = losses + 1;
}

void AnalyticsSystem_RuvoSuite::EndLevelAttempt(int level, bool didWin, int& attemptNum) {
    BeginLevelAttempt(level, attemptNum);
    // The number of the attempt just lost equals the new loss total, so it is stored as it is.
    // With two losses this is attempt 3; losing stores 3 and the next attempt is 4. A win leaves
    // the total alone, so replaying the level gives 3 again.
    if (!didWin) LevelLosses().Set(level, attemptNum);
}

// A start only reads the loss count. Abandoning a level without calling LevelFail therefore
// doesn't raise its attempt number.
void AnalyticsSystem_RuvoSuite::LevelStart(int level, std::optional<int>) {
    int attempt = 0;
    BeginLevelAttempt(level, attempt);
}

// Treated exactly as a start: restarting adds no loss by itself.
void AnalyticsSystem_RuvoSuite::LevelRestart(int level, std::optional<int> score) { LevelStart(level, score); }

void AnalyticsSystem_RuvoSuite::LevelComplete(int level, std::optional<int>) {
    int attempt = 0;
    EndLevelAttempt(level, true, attempt);
}

// Among the level calls this is the one that changes the stored count; the score is not used.
void AnalyticsSystem_RuvoSuite::LevelFail(int level, std::optional<int>) {
    int attempt = 0;
    EndLevelAttempt(level, false, attempt);
}

void AnalyticsSystem_Singular::SetGlobalProperty(const std::string&, const std::string&) {
    // Comes before the callback is added, so that a reset can clear it.
    EnsureResetHook();
    // Would apply the property once the service has started; no service is connected here.
    if (!_isInitialized) _onInitialized.Add([] {});
}

// The flag and the waiting callbacks go together, so callbacks added before a reset can't run in
// the session after it.
void AnalyticsSystem_Singular::ResetStatics() {
    _isInitialized = false;
    _onInitialized.Clear();
}

// Finishes on the spot: the callback runs inside this call, before true is returned.
bool AnalyticsSystem_EngineAnalytics::Initialise(std::optional<bool>, std::function<void()> onComplete) {
    platform::Log::Info(std::string(LOG_TAG) + "Initialise: the engine's analytics service is on");
    if (onComplete) onComplete();
    return true;
}

std::string AnalyticsSystem_AppsFlyer::_pAndroidBundleId() { return BrenkBuildInfo::_pBundleId(); }

// Having no live component and having empty stored text both come back as nullopt, so callers
// can't tell the two apart.
std::optional<std::string> AnalyticsSystem_AppsFlyer::_pConversionData() {
    if (!_instance) return std::nullopt;
    const std::string& data = _instance->_conversionData._pValue();
    return data.empty() ? std::nullopt : std::optional<std::string>(data);
}

// The preference holds a plain string, so a missing value is written as the fallback text. Without
// a live component the data is dropped, not kept for later.
void AnalyticsSystem_AppsFlyer::_pConversionData(const std::optional<std::string>& data) {
    if (_instance) _instance->_conversionData._pValue(data.value_or(""));
}

void AnalyticsSystem_AppsFlyer::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

// Holds back the end of initialisation until conversion data is there or the time runs out,
// whichever is first. With 2.0 seconds left and steps of 0.5, the first three calls return early
// and the fourth reaches 0.0 and completes.
void AnalyticsSystem_AppsFlyer::Update() {
    if (!_isInitWaitingForConversionData) return;
    _initWaitForConversionDataTimer -= platform::Time::DeltaTime();
    if (_initWaitForConversionDataTimer > 0.0f && !_hasConversionData) return;
    // The flag is cleared and the callback moved to a local before it runs, so it fires once per
    // wait and may itself begin another wait without being overwritten here.
    _isInitWaitingForConversionData = false;
    if (std::function<void()> done = std::move(_onInitComplete)) done();
}

void AnalyticsSystem_AppsFlyer::ValidateAndSendPurchaseEvent(const std::string& productID, const std::string& price,
                                                             const std::string& currency, const std::string& receipt,
                                                             DOnReceiptResult onResult) {
    // One request is handled at a time. Later ones are copied into the queue in order of arrival,
    // because the caller's strings may be gone by the time their turn comes.
    if (_isValidatingReceipt) {
        _receiptValidationRequestQueue.push_back({productID, price, currency, receipt, std::move(onResult)});
        return;
    }
    const std::string tag(LOG_TAG);
    // The receipt is nested: an object whose "Payload" is a string that is itself JSON, and that
    // inner object holds "json" and "signature" as strings. Each layer is checked before the next
    // is opened, and a failure at any step ends the request through FinishReceipt.
    const JsonNodePtr receiptJson = Extensions::LoadJson(receipt);
    // Text that doesn't parse and valid JSON of another kind, such as an array, are both turned
    // away before a child is looked up.
    if (!receiptJson || !receiptJson->IsObject())
        return FinishReceipt("ValidateAndSendPurchaseEvent: Unexpected receipt JSON: " + receipt, onResult);
    std::string payload;
    if (!Extensions::TryGetStringChildValue(receiptJson, "Payload", payload, false))
        return FinishReceipt("ValidateAndSendPurchaseEvent: Failed to find payload data: " + receipt, onResult);
    const JsonNodePtr payloadJson = Extensions::LoadJson(payload);
    if (!payloadJson || !payloadJson->IsObject())
        return FinishReceipt("ValidateAndSendPurchaseEvent: Unexpected payload JSON: " + payload, onResult);
    std::string purchase, signature;
    if (!Extensions::TryGetStringChildValue(payloadJson, "json", purchase, false))
        return FinishReceipt("ValidateAndSendPurchaseEvent: Failed to find purchase data: " + payload, onResult);
    if (!Extensions::TryGetStringChildValue(payloadJson, "signature", signature, false))
        return FinishReceipt("ValidateAndSendPurchaseEvent: Failed to find signature: " + receipt, onResult);
    // Tested after the receipt's shape, so a malformed receipt reports its own error even when no
    // key is set.
    if (_googlePlayLicenseKey.empty())
        return FinishReceipt("ValidateAndSendPurchaseEvent: No Google Play License Key", onResult);
    FinishReceipt("ValidateAndSendPurchaseEvent: No purchase check service is connected", onResult);
}

// Ends a request that was not queued: logs, answers the callback, then starts the next one
// waiting. That call can end here again, so a queue of three drains through nested calls, not a
// loop.
void AnalyticsSystem_AppsFlyer::FinishReceipt(const std::string& error, const DOnReceiptResult& onResult) {
    platform::Log::Error(std::string(LOG_TAG) + error);
    if (onResult) onResult(EReceiptValidationResult::ERROR);
    // Looked at after the callback has run, since the callback may have submitted requests of its
    // own and changed this state.
    if (_receiptValidationRequestQueue.empty() || _isValidatingReceipt) return;
    // Taken out before pop_front destroys the element. It must also leave the queue before the
    // next call, or the nested FinishReceipt would pick up the same request again.
    ReceiptValidationRequest next = std::move(_receiptValidationRequestQueue.front());
    _receiptValidationRequestQueue.pop_front();
    ValidateAndSendPurchaseEvent(next._productID, next._price, next._currency, next._receipt, std::move(next._onResult));
}

void AnalyticsSystem_ByteBrew::SetGlobalData(const std::string&, const std::optional<AnalyticsValue>& value) {
    // Every kind the event data can hold converts to a plain type; only a missing value is wrong.
    if (!value || std::holds_alternative<std::monostate>(*value))
        platform::Log::Error(std::string(LOG_TAG) + "SetGlobalData: Unexpected null value");
}

bool AnalyticsSystem_ByteBrew::CustomEvent(const std::string& eventId, const AnalyticsEventData& data) {
    // The && keeps an empty handler from being called and turns a missing one into false.
    return _customEventHandler && _customEventHandler(eventId, data);
}

std::string AnalyticsSystem_ByteBrew::ParseEventValues(const AnalyticsEventData& values) {
    std::string text;
    // Each pair ends in a semicolon, the last one too: a flag "won" and a text "mode" give
    // "won=True;mode=easy;". A missing value leaves "key=;", no entries give empty text, and keys
    // and values are not escaped.
    for (const auto& [key, value] : values.Entries()) text += key + "=" + ValueText(value) + ";";
    return text;
}

void AnalyticsSystem_Firebase::SendAdImpression(const std::string& adPlatform, const std::string& adSource,
                                                const std::string& adUnitName, const std::string& adFormat,
                                                const std::string& currency, double value) {
    // Without a live component the call ends silently, before the error below is logged.
    if (!_instance) return;
    AnalyticsEventData parameters;
    parameters.Set("ad_platform", adPlatform);
    parameters.Set("ad_source", adSource);
    parameters.Set("ad_unit_name", adUnitName);
    parameters.Set("ad_format", adFormat);
    parameters.Set("currency", currency);
    // Stored as a number, while the other parameters are text.
    parameters.Set("value", value);
    platform::Log::Error(std::string(LOG_TAG) + "SendAdImpression: Failed to send");
}

void AnalyticsSystem_Firebase::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

bool AnalyticsSystem_GameAnalytics::SendCustomEvent(const std::string& eventId, const AnalyticsEventData& data) {
    // The handler is static state, so the reset hook is put in place before it is used.
    EnsureResetHook();
    return _customEventHandler ? _customEventHandler(eventId, data) : false;
}

bool AnalyticsSystem_GameAnalytics::SendDesignEvent(std::string_view seg1, std::string_view seg2,
                                                    std::string_view seg3, std::string_view seg4,
                                                    std::string_view seg5, std::optional<float>) {
    (void)GetDesignEventName(seg1, seg2, seg3, seg4, seg5);
    return false;
}

// Skipped segments leave no gap, because the separator is added only when the name already has
// text: "level", "", "boss" gives "level:boss".
std::optional<std::string> AnalyticsSystem_GameAnalytics::GetDesignEventName(std::string_view seg1,
                                                                             std::string_view seg2,
                                                                             std::string_view seg3,
                                                                             std::string_view seg4,
                                                                             std::string_view seg5) {
    std::string name;
    for (const std::string_view segment : {seg1, seg2, seg3, seg4, seg5}) {
        if (segment.empty()) continue;
        if (!name.empty()) name += ':';
        // Goes through the UTF-16 helper because substr on the view would count bytes and could
        // cut a multi-byte character in half.
        name += platform::text::Utf16Substring(segment, 0, MAX_DESIGN_EVENT_NAME_SEG_LENGTH);
    }
    if (name.empty()) return std::nullopt;
    return name;
}

// The member pointers below are taken outside the classes, so the settings must be public there.
// Types without Field calls expose no settings, and Secret directly follows the fields that hold
// keys and tokens.
void RegisterOtherAnalyticsSystems() {
    using platform::Behaviour;
    using platform::Types;
    Types::Class<AnalyticsSystem_RuvoKit, Behaviour>("VexloEngine.Analytics.AnalyticsSystem_RuvoKit");
    Types::Class<AnalyticsSystem_RuvoSuite, Behaviour>("VexloEngine.Analytics.AnalyticsSystem_RuvoSuite");
    Types::Class<AnalyticsSystem_Singular, Behaviour>("VexloEngine.Analytics.AnalyticsSystem_Singular")
        .Field("_facebookAppID", &AnalyticsSystem_Singular::_facebookAppID)
        .Field("_enableSKAN", &AnalyticsSystem_Singular::_enableSKAN);
    Types::Class<AnalyticsSystem_EngineAnalytics, Behaviour>("VexloEngine.Analytics.AnalyticsSystem_EngineAnalytics");
    Types::Class<AnalyticsSystem_Adjust, Behaviour>("VexloEngine.Analytics.AnalyticsSystem_Adjust")
        .Field("_appToken_Android", &AnalyticsSystem_Adjust::_appToken_Android)
        .Secret()
        .Field("_appToken_iOS", &AnalyticsSystem_Adjust::_appToken_iOS)
        .Secret();
    Types::Class<AnalyticsSystem_Amplitude, Behaviour>("VexloEngine.Analytics.AnalyticsSystem_Amplitude")
        .Field("_apiKey", &AnalyticsSystem_Amplitude::_apiKey)
        .Secret()
        .Field("_trackSessionEvents", &AnalyticsSystem_Amplitude::_trackSessionEvents);
    // The wait time, the switches and the keys are exposed as settings; the queue, the timer and
    // the callback are working state and stay out.
    Types::Class<AnalyticsSystem_AppsFlyer, Behaviour>("VexloEngine.Analytics.AnalyticsSystem_AppsFlyer")
        .Field("_appsFlyerKey", &AnalyticsSystem_AppsFlyer::_appsFlyerKey)
        .Secret()
        .Field("_appleAppId", &AnalyticsSystem_AppsFlyer::_appleAppId)
        .Field("_initWaitForConversionDataSecs", &AnalyticsSystem_AppsFlyer::_initWaitForConversionDataSecs)
        .Field("_setCustomUserID", &AnalyticsSystem_AppsFlyer::_setCustomUserID)
        .Field("_useReceiptValidation", &AnalyticsSystem_AppsFlyer::_useReceiptValidation)
        .Field("_googlePlayLicenseKey", &AnalyticsSystem_AppsFlyer::_googlePlayLicenseKey)
        .Secret();
    Types::Class<AnalyticsSystem_ByteBrew, Behaviour>("VexloEngine.Analytics.AnalyticsSystem_ByteBrew");
    Types::Class<AnalyticsSystem_DeltaDNA, Behaviour>("VexloEngine.Analytics.AnalyticsSystem_DeltaDNA");
    Types::Class<AnalyticsSystem_Firebase, Behaviour>("VexloEngine.Analytics.AnalyticsSystem_Firebase")
        .Field("_setUserID", &AnalyticsSystem_Firebase::_setUserID);
    Types::Class<AnalyticsSystem_Flurry, Behaviour>("VexloEngine.Analytics.AnalyticsSystem_Flurry")
        .Field("_androidApiKey", &AnalyticsSystem_Flurry::_androidApiKey)
        .Secret()
        .Field("_iOSApiKey", &AnalyticsSystem_Flurry::_iOSApiKey)
        .Secret()
        .Field("_crashReporting", &AnalyticsSystem_Flurry::_crashReporting)
        .Field("_logEnabled", &AnalyticsSystem_Flurry::_logEnabled)
        .Field("_logLevel", &AnalyticsSystem_Flurry::_logLevel);
    Types::Class<AnalyticsSystem_GameAnalytics, Behaviour>("VexloEngine.Analytics.AnalyticsSystem_GameAnalytics")
        .Field("_setCustomID", &AnalyticsSystem_GameAnalytics::_setCustomID);
}

}  // namespace VexloEngine::Analytics
