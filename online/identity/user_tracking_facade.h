#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/prefs/prefs_value.h"
#include "platform/core/event.h"

namespace VexloEngine {

// The user id sent with analytics and remote saves ("UTF_UIDC", chosen on first use: the
// device's identifier, else a new GUID, unless the application sets its own) and the user's
// tracking consent ("UTF_UCS"), both in the preference storage.
class UserTrackingFacade {
public:
    // NULL is a macro in C++, so the "none" members carry a trailing underscore.
    enum class EUserIDType { NULL_ = 0, APP_SPECIFIC = 1, VEXLO_GUID = 2, ENGINE_DEVICE_UID = 3, IOS_IDFA = 4 };
    enum class EUserConsentState { NOT_DETERMINED = 0, CONSENT_GIVEN = 1, CONSENT_DENIED = 2 };
    enum class EDataProtectionLaw { NULL_ = 0, GDPR = 1, CCPA = 2 };

    static constexpr std::string_view LOG_TAG = "[UserTrackingFacade] ";
    static const std::string& EMPTY_GUID();

    // A non-empty id, or none; the first read on a fresh installation chooses and stores it.
    static std::optional<std::string> _pUserID();
    static void _pUserID(const std::optional<std::string>& userID) { SetAppSpecificUserID(userID); }
    static bool TryGetUserID(std::string& userID);
    static bool TryInitializeUserID(std::string& userID);
    static bool TryGetEngineDeviceUniqueIDUserID(std::string& userID);
    static bool TryGetVexloGuidUserID(std::string& userID);
    static bool TryGetiOSIDFAUserID(std::string& userID);
    static void SetAppSpecificUserID(const std::optional<std::string>& userID);
    static EUserIDType _pUserIDType();
    static void _pUserIDType(EUserIDType type);
    static std::string _pCachedUserID();
    static void _pCachedUserID(const std::string& userID);
    static bool IsValidGuid(std::string_view text) { return !text.empty() && text != EMPTY_GUID(); }

    static EUserConsentState _pUserConsent();
    // Written through to the storage at once: a crash must not forget a denial.
    static void _pUserConsent(EUserConsentState state);
    static bool _pIsUserConsentDetermined() { return _pUserConsent() != EUserConsentState::NOT_DETERMINED; }
    static bool _pIsUserConsentGiven() { return _pUserConsent() == EUserConsentState::CONSENT_GIVEN; }
    static bool _pIsUserConsentDenied() { return _pUserConsent() == EUserConsentState::CONSENT_DENIED; }
    static void SetUserConsentGiven() { _pUserConsent(EUserConsentState::CONSENT_GIVEN); }
    static void SetUserConsentDenied() { _pUserConsent(EUserConsentState::CONSENT_DENIED); }
    static bool IsUserSubjectToDataProtectionLaw(EDataProtectionLaw law) { return law == EDataProtectionLaw::GDPR; }

    static platform::Event<>& _OnUserIDChanged();
    static platform::Event<>& _OnUserConsentStateChanged();
    static std::string_view TypeName(EUserIDType type);
    static std::string_view ConsentName(EUserConsentState state);
    static void ResetStatics();

private:
    struct StaticState;
    static std::unique_ptr<StaticState>& Holder();
    static StaticState& State();
};

// The consent as the three-valued flag services expect.
struct UserConsentStateExtensions {
    using State = UserTrackingFacade::EUserConsentState;
    static bool IsConsentDetermined(State state) { return state != State::NOT_DETERMINED; }
    static bool IsConsentGiven(State state) { return state == State::CONSENT_GIVEN; }
    static bool IsConsentDenied(State state) { return state == State::CONSENT_DENIED; }
    static std::optional<bool> ToBool(State state) {
        if (state == State::CONSENT_GIVEN) return true;
        if (state == State::CONSENT_DENIED) return false;
        return std::nullopt;
    }
};

}  // namespace VexloEngine
