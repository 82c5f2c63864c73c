/*
 * Chooses a user id and records consent, with both read and written through one lazily built state
 * object. TryGetUserID branches on the stored type; type 0 leads to initialisation, which tries
 * the device's identifier, then a GUID, and stores the type that worked. The id and consent
 * setters raise their events only when the value really changes. ResetStatics drops the state
 * together with its listeners, and the next access builds it anew from the preferences.
 */
#include "online/identity/user_tracking_facade.h"

#include <memory>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/device/system_info.h"
#include "platform/prefs/prefs.h"
#include "platform/text/guid.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

using platform::Prefs;

// Values and events live in one object, so a single reset clears them together and no listener
// outlasts the state it was added to.
struct UserTrackingFacade::StaticState {
    // The default 0 is NULL_, which is how a fresh installation reaches TryInitializeUserID.
    PrefsValue<int32_t> _userIDType{"UTF_UIDT", [](const std::string& k, int32_t d) { return Prefs::GetInt(k, d); },
                                    [](const std::string& k, int32_t v) { Prefs::SetInt(k, v); }, 0, false};
    PrefsValue<std::string> _cachedUserID{
        "UTF_UIDC", [](const std::string& k, std::string d) { return Prefs::GetString(k, d); },
        [](const std::string& k, std::string v) { Prefs::SetString(k, v); }, std::string(), false};
    // The final true sets this apart from _userIDType: a change is saved at once instead of
    // waiting for a later Prefs::Save. The default 0 is NOT_DETERMINED.
    PrefsValue<int32_t> _userConsentState{
        "UTF_UCS", [](const std::string& k, int32_t d) { return Prefs::GetInt(k, d); },
        [](const std::string& k, int32_t v) { Prefs::SetInt(k, v); }, 0, true};
    platform::Event<> _onUserIDChanged;
    platform::Event<> _onUserConsentStateChanged;
};

namespace {

// Kept outside StaticState, so that a reset, which destroys that state, does not forget that the
// hook is already installed.
bool s_resetHookInstalled = false;

void LogError(const std::string& message) {
    platform::Log::Error(std::string(UserTrackingFacade::LOG_TAG) + message);
}

}  // namespace

// A function-local static is built on first use, so callers do not depend on the order in which
// files initialise their globals.
std::unique_ptr<UserTrackingFacade::StaticState>& UserTrackingFacade::Holder() {
    static std::unique_ptr<StaticState> state;
    return state;
}

// The reference is good only until the next ResetStatics; fetch it again for each use instead of
// keeping it.
UserTrackingFacade::StaticState& UserTrackingFacade::State() {
    if (!Holder()) {
        InstallResetHookOnce(s_resetHookInstalled, &ResetStatics);
        Holder() = std::make_unique<StaticState>();
    }
    return *Holder();
}

void UserTrackingFacade::ResetStatics() { Holder().reset(); }

const std::string& UserTrackingFacade::EMPTY_GUID() {
    static const std::string empty = platform::text::Guid::Empty().ToString();
    return empty;
}

// The value may come from a stored number outside the enumeration, so control can pass the switch
// and reach UNKNOWN.
std::string_view UserTrackingFacade::TypeName(EUserIDType type) {
    switch (type) {
        case EUserIDType::NULL_: return "NULL";
        case EUserIDType::APP_SPECIFIC: return "APP_SPECIFIC";
        case EUserIDType::VEXLO_GUID: return "VEXLO_GUID";
        case EUserIDType::ENGINE_DEVICE_UID: return "ENGINE_DEVICE_UID";
        case EUserIDType::IOS_IDFA: return "IOS_IDFA";
    }
    return "UNKNOWN";
}

std::string_view UserTrackingFacade::ConsentName(EUserConsentState state) {
    switch (state) {
        case EUserConsentState::NOT_DETERMINED: return "NOT_DETERMINED";
        case EUserConsentState::CONSENT_GIVEN: return "CONSENT_GIVEN";
        case EUserConsentState::CONSENT_DENIED: return "CONSENT_DENIED";
    }
    return "UNKNOWN";
}

std::optional<std::string> UserTrackingFacade::_pUserID() {
    std::string userID;
    if (!TryGetUserID(userID)) return std::nullopt;
    return userID;
}

// Clears the output first, and every failing branch leaves it empty, so a caller never sees a
// stale id beside a false result. A stored type such as 7 matches no case and ends in the error
// below.
bool UserTrackingFacade::TryGetUserID(std::string& userID) {
    userID.clear();
    switch (_pUserIDType()) {
        case EUserIDType::NULL_: return TryInitializeUserID(userID);
        // No id is generated for this type: an empty cache is a failure, not a reason to choose
        // another kind.
        case EUserIDType::APP_SPECIFIC: userID = _pCachedUserID(); return !userID.empty();
        case EUserIDType::VEXLO_GUID: return TryGetVexloGuidUserID(userID);
        case EUserIDType::ENGINE_DEVICE_UID: return TryGetEngineDeviceUniqueIDUserID(userID);
        case EUserIDType::IOS_IDFA: return TryGetiOSIDFAUserID(userID);
    }
    LogError("TryGetUserID: Unexpected user ID type: " + platform::text::ToString(static_cast<int>(_pUserIDType())));
    return false;
}

// The order decides the kind of id. With an empty cache and no device identifier, the first
// attempt logs an error and leaves the cache empty, so the second creates a GUID and type 2 is
// stored.
bool UserTrackingFacade::TryInitializeUserID(std::string& userID) {
    if (TryGetEngineDeviceUniqueIDUserID(userID)) {
        _pUserIDType(EUserIDType::ENGINE_DEVICE_UID);
        return true;
    }
    if (TryGetVexloGuidUserID(userID)) {
        _pUserIDType(EUserIDType::VEXLO_GUID);
        return true;
    }
    LogError("TryInitializeUserID: Failed to initialize user ID");
    // Leaves the type at 0, so the next read tries the whole choice again.
    _pUserIDType(EUserIDType::NULL_);
    userID.clear();
    return false;
}

bool UserTrackingFacade::TryGetEngineDeviceUniqueIDUserID(std::string& userID) {
    // The device is asked only while nothing is cached; afterwards the stored id is returned even
    // if the device would now answer differently.
    if (_pCachedUserID().empty()) _pCachedUserID(platform::SystemInfo::DeviceUniqueIdentifier());
    userID = _pCachedUserID();
    if (userID.empty()) {
        LogError("TryGetEngineDeviceUniqueIDUserID: Unable to get device unique ID");
        return false;
    }
    return true;
}

bool UserTrackingFacade::TryGetVexloGuidUserID(std::string& userID) {
    // Created once and then reused from the cache; a new GUID on each read would make one user
    // look like many.
    if (_pCachedUserID().empty()) _pCachedUserID(platform::text::Guid::NewGuid().ToString());
    userID = _pCachedUserID();
    if (!IsValidGuid(userID)) {
        LogError("TryGetVexloGuidUserID: Failed to create GUID user ID");
        userID.clear();
        return false;
    }
    return true;
}

// The stored type stays as it is, so later reads fail the same way until the type is changed.
bool UserTrackingFacade::TryGetiOSIDFAUserID(std::string& userID) {
    LogError("TryGetiOSIDFAUserID: Can't use IDFA on this platform");
    userID.clear();
    return false;
}

// A refused id leaves the earlier id and type untouched. A type chosen before, such as
// ENGINE_DEVICE_UID, only brings a warning: the application's id still replaces it.
void UserTrackingFacade::SetAppSpecificUserID(const std::optional<std::string>& userID) {
    if (!userID || userID->empty()) {
        LogError("SetAppSpecificUserID: Null or empty user ID");
        return;
    }
    const EUserIDType type = _pUserIDType();
    if (type != EUserIDType::NULL_ && type != EUserIDType::APP_SPECIFIC)
        platform::Log::Warning(std::string(LOG_TAG) + "SetAppSpecificUserID: User ID type already set: " +
                               std::string(TypeName(type)));
    _pCachedUserID(*userID);
    _pUserIDType(EUserIDType::APP_SPECIFIC);
}

UserTrackingFacade::EUserIDType UserTrackingFacade::_pUserIDType() {
    // The cast does not check the range, so callers must cope with values that have no enumerator.
    return static_cast<EUserIDType>(State()._userIDType._pValue());
}

void UserTrackingFacade::_pUserIDType(EUserIDType type) { State()._userIDType._pValue(static_cast<int32_t>(type)); }

std::string UserTrackingFacade::_pCachedUserID() { return State()._cachedUserID._pValue(); }

// Stores before raising, so a listener that reads the id gets the new one. Writing an equal value
// does nothing, including an empty id over an empty cache.
void UserTrackingFacade::_pCachedUserID(const std::string& userID) {
    if (State()._cachedUserID._pValue() == userID) return;
    State()._cachedUserID._pValue(userID);
    State()._onUserIDChanged.Raise();
}

UserTrackingFacade::EUserConsentState UserTrackingFacade::_pUserConsent() {
    return static_cast<EUserConsentState>(State()._userConsentState._pValue());
}

void UserTrackingFacade::_pUserConsent(EUserConsentState state) {
    // Repeating a decision neither writes nor raises; on a fresh installation that includes
    // setting NOT_DETERMINED.
    if (_pUserConsent() == state) return;
    State()._userConsentState._pValue(static_cast<int32_t>(state));
    State()._onUserConsentStateChanged.Raise();
}

platform::Event<>& UserTrackingFacade::_OnUserIDChanged() { return State()._onUserIDChanged; }
platform::Event<>& UserTrackingFacade::_OnUserConsentStateChanged() { return State()._onUserConsentStateChanged; }

}  // namespace VexloEngine
