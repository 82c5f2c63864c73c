#pragma once
#include <functional>
#include <memory>
#include <string>

#include <string_view>
#include "platform/core/event.h"

namespace platform {
class Texture2D;
}

namespace VexloEngine {

// The read-only view of a sign-in that the remote save backend uses.
class IReadOnlySignInService {
public:
    virtual ~IReadOnlySignInService() = default;
    virtual std::string _pServiceName() const = 0;
    virtual bool _pIsSignedIn() const = 0;
    virtual std::string _pUserId() const = 0;
    virtual platform::Subscription AddOnSignInStateChanged(std::function<void()> handler) = 0;
    virtual void RemoveOnSignInStateChanged(platform::Subscription token) = 0;
};

// Base of a platform sign-in: a concrete service supplies its names, features, the platform's
// signed-in flag, the user and the asynchronous steps; the base keeps the state, raises its change
// and signs in again at start a user who was signed in at the last save of the save store
// ("SIGNED_IN_" + short name, group "global").
class SignInService : public IReadOnlySignInService {
public:
    // NULL is a macro in C++, so the "none" member carries a trailing underscore.
    enum class ESignInState { NULL_ = 0, SIGNED_IN = 1, SIGNED_OUT = 2, SIGNING_IN = 3, SIGNING_OUT = 4 };
    enum EFeatures : int { SIGN_OUT = 1, USER_NAME = 2, USER_IMAGE = 4 };

    SignInService() = default;
    ~SignInService() override = default;
    SignInService(const SignInService&) = delete;
    SignInService& operator=(const SignInService&) = delete;

    std::string _pServiceName() const override = 0;
    bool _pIsSignedIn() const override = 0;
    std::string _pUserId() const override = 0;
    platform::Subscription AddOnSignInStateChanged(std::function<void()> handler) override {
        return _OnSignInStateChanged.Add(std::move(handler));
    }
    void RemoveOnSignInStateChanged(platform::Subscription token) override { _OnSignInStateChanged.Remove(token); }
    virtual std::string _pServiceShortName() const = 0;
    virtual int _pFeatures() const = 0;
    virtual std::string _pUserName() const = 0;
    virtual void GetUserImage(std::function<void(platform::Texture2D*)> callback) = 0;

    // The member name ("NULL" for NULL_).
    static std::string_view StateName(ESignInState state);
    std::string ToString() const { return "SignInService( " + _pServiceShortName() + ")"; }
    std::string LOG_TAG() const { return "[" + ToString() + "] "; }

    // While a sign-in or sign-out step runs the state stays SIGNING_IN or SIGNING_OUT; otherwise
    // each read first takes the platform's flag.
    ESignInState _pSignInState();
    bool _pIsBusy();
    bool _pCanSignIn();
    bool _pCanSignOut();
    bool SupportsFeature(int feature) const { return (_pFeatures() & feature) != 0; }
    bool SupportsAnyFeatures(int features) const { return (_pFeatures() & features) != 0; }
    bool SupportsAllFeatures(int features) const { return (_pFeatures() & features) == features; }
    std::string _pSignedInStateSaveKey() const { return "SIGNED_IN_" + _pServiceShortName(); }
    bool _pWasSignedIn() const;

    // Keeps the saved flag in step with every save, prepares the platform, then signs a user in
    // again who was signed in at the last save.
    void Initialize(std::function<void()> onComplete);
    void SignIn(bool isAutoSignIn, std::function<void()> onComplete);
    void SignOut();
    void SaveSignedInState();

    platform::Event<> _OnSignInStateChanged;

protected:
    virtual void _Initialize(std::function<void()> onComplete) = 0;
    virtual void _SignIn(bool isAutoSignIn, std::function<void()> onComplete) = 0;
    virtual void _SignOut() = 0;

    void SetSignedInOrOut();

private:
    void LogUnexpectedState() const;

    ESignInState _signInState = ESignInState::NULL_;
    platform::ScopedSubscription _onSave;
    // The step's completion must not reach a service that has gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace VexloEngine
