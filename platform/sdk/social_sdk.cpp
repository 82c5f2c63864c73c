/*
 * Simulates the social SDK on the device by recording requests and answering them from configured
 * data on a later frame. A request that expects an answer goes through Record and then Schedule,
 * which fixes the outcome policy at asking time. DeliverDue, run by a frame hook, later calls the
 * queued closure, which reads the account, token and graph as they are at delivery. LogOut and the
 * event methods expect no answer and take effect at once. The SDK in use sits in one shared
 * pointer that SocialSdk fills on demand and empties on reset.
 */
#include "platform/sdk/social_sdk.h"

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"

namespace platform {

namespace {

constexpr const char* kLogTag = "[SocialSdk] ";

std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) joined += (joined.empty() ? "" : ",") + text;
    return joined;
}

// Returns a reference so that Get, Set and Reset all change the same pointer, which is created on
// first use.
std::shared_ptr<ISocialSdk>& Installed() {
    static std::shared_ptr<ISocialSdk> sdk;
    return sdk;
}

}  // namespace

void LocalSocialSdk::Record(Call call) {
    // Logging comes before the move below, which may leave the call's texts empty.
    Log::Info(std::string(kLogTag) + call.name + " " + Joined(call.texts) + " (answered on this device)");
    _calls.Add(std::move(call));
}

std::vector<LocalSocialSdk::Call> LocalSocialSdk::CallsNamed(const std::string& name) const {
    std::vector<Call> named;
    for (const Call& call : _calls.Last())
        if (call.name == name) named.push_back(call);
    return named;
}

void LocalSocialSdk::Schedule(Answer answer, std::function<void(bool failed, const std::string& error)> deliver) {
    // A kind that was never configured gets a default policy here: succeed, with no delay.
    const AnswerPolicy& policy = _policies[answer];
    Pending pending;
    pending.askedFrame = Time::FrameCount();
    pending.dueTime = Time::RealtimeSinceStartupAsDouble() + policy.delaySeconds;
    pending.withheld = policy.mode == AnswerPolicy::Mode::Withhold;
    const bool failed = policy.mode == AnswerPolicy::Mode::Fail;
    // The outcome and error text are copied into the closure, so a later SetAnswerPolicy changes
    // only answers not yet asked for.
    pending.deliver = [deliver = std::move(deliver), failed, error = policy.error] { deliver(failed, error); };
    _pending.push_back(std::move(pending));
}

void LocalSocialSdk::ReleaseWithheld() {
    // Only the flag is cleared. The frame and due time checks in DeliverDue still apply, so
    // nothing is called from here.
    for (Pending& pending : _pending) pending.withheld = false;
}

void LocalSocialSdk::DeliverDue() {
    const int frame = Time::FrameCount();
    const double now = Time::RealtimeSinceStartupAsDouble();
    // Due answers leave the queue before any callback runs, because a callback that asks again
    // appends to _pending and could invalidate the iterator.
    std::vector<Pending> due;
    for (auto it = _pending.begin(); it != _pending.end();) {
        // The strict frame comparison holds back an answer asked for in frame 10 until frame 11,
        // even with a delay of 0.
        if (!it->withheld && it->askedFrame < frame && it->dueTime <= now) {
            due.push_back(std::move(*it));
            // Erasing in place keeps the queue's order, so answers due together are delivered in
            // the order they were asked for.
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    // An answer may ask again; that new call waits for a later frame.
    for (Pending& pending : due) pending.deliver();
}

void LocalSocialSdk::Init(std::function<void()> onInitComplete) {
    Record({"Init"});
    Schedule(Answer::Init, [this, onInitComplete = std::move(onInitComplete)](bool failed, const std::string& error) {
        if (failed)
            Log::Warning(std::string(kLogTag) + "Init failed: " + error);
        else
            _initialized = true;
        // Completion is reported after a failure too and carries no result, so callers have to
        // look at IsInitialized. The flag is set first, so the callback already sees it.
        if (onInitComplete) onInitComplete();
    });
}

void LocalSocialSdk::ActivateApp() { Record({"ActivateApp"}); }

void LocalSocialSdk::LogIn(const char* name, const std::vector<std::string>& permissions,
                           std::function<void(const SocialLoginResult&)> callback) {
    Record({name, permissions});
    Schedule(Answer::Login, [this, permissions, callback = std::move(callback)](bool failed, const std::string& error) {
        SocialLoginResult result;
        if (failed) {
            result.error = error;
        } else if (!_account) {
            // With no account the login counts as cancelled and the error stays empty. Any earlier
            // token is kept, as it is after a failure.
            result.cancelled = true;
        } else {
            _token = _account;
            // The asked permissions replace the earlier ones instead of adding to them: "email"
            // followed by "publish_actions" leaves only "publish_actions". The configured account
            // keeps its own list.
            _token->permissions = permissions;
        }
        if (callback) callback(result);
    });
}

void LocalSocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                              std::function<void(const SocialLoginResult&)> callback) {
    LogIn("LogInWithReadPermissions", permissions, std::move(callback));
}

void LocalSocialSdk::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                                 std::function<void(const SocialLoginResult&)> callback) {
    LogIn("LogInWithPublishPermissions", permissions, std::move(callback));
}

void LocalSocialSdk::LogOut() {
    Record({"LogOut"});
    // The token goes at once, but queued answers stay: a pending login can still set a new token,
    // and a pending Graph query will find none.
    _token.reset();
}

void LocalSocialSdk::RefreshCurrentAccessToken(std::function<void(const SocialTokenResult&)> callback) {
    Record({"RefreshCurrentAccessToken"});
    // Success leaves the token unchanged. It is looked up at delivery, so a logout after asking
    // turns the answer into an error.
    Schedule(Answer::RefreshToken, [this, callback = std::move(callback)](bool failed, const std::string& error) {
        SocialTokenResult result;
        if (failed)
            result.error = error;
        else if (!_token)
            result.error = "No current access token";
        if (callback) callback(result);
    });
}

void LocalSocialSdk::GraphGet(const std::string& query, std::function<void(const SocialGraphResult&)> callback) {
    Record({"GraphGet", {query}});
    // The query is captured by value because the caller's string may be gone by the time the
    // answer is delivered.
    Schedule(Answer::Graph, [this, query, callback = std::move(callback)](bool failed, const std::string& error) {
        SocialGraphResult result;
        if (failed) {
            result.error = error;
        } else if (!_token) {
            result.error = "An active access token must be used to query information about the current user.";
        } else if (auto found = _graph.find(query); found != _graph.end()) {
            result.result = found->second;
        } else {
            result.error = "Unsupported get request: " + query;
        }
        if (callback) callback(result);
    });
}

void LocalSocialSdk::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                                 const SocialParameters& parameters) {
    Record({"LogAppEvent", {name}, valueToSum, parameters});
}

void LocalSocialSdk::LogPurchase(double amount, const std::string& currency, const SocialParameters& parameters) {
    Record({"LogPurchase", {currency}, amount, parameters});
}

void LocalSocialSdk::SetAdvertiserTrackingEnabled(bool enabled) {
    // The empty values fill the earlier members of Call so that enabled lands in flag, the last
    // one.
    Record({"SetAdvertiserTrackingEnabled", {}, std::nullopt, {}, enabled});
    _advertiserTracking = enabled;
}

ISocialSdk& SocialSdk::Get() {
    // This flag outlives Reset, so the hooks are added once per process and not again for each new
    // SDK.
    static bool installed = false;
    if (!installed) {
        installed = true;
        Runtime::AddFrameHook(FramePhase::Animate, [] {
            // Held for the delivery: an answer's callback may install another SDK.
            const std::shared_ptr<ISocialSdk> sdk = Installed();
            // With another kind of SDK installed the cast gives null and the hook does nothing.
            if (auto* local = dynamic_cast<LocalSocialSdk*>(sdk.get())) local->DeliverDue();
        });
        Runtime::AddResetHook(&SocialSdk::Reset);
    }
    if (!Installed()) Installed() = std::make_shared<LocalSocialSdk>();
    return *Installed();
}

LocalSocialSdk* SocialSdk::Local() {
    Get();
    return dynamic_cast<LocalSocialSdk*>(Installed().get());
}

void SocialSdk::Set(std::shared_ptr<ISocialSdk> sdk) {
    // Calling Get first makes sure the hooks exist even when Set is the first use.
    Get();
    Installed() = std::move(sdk);
}

// The next Get builds a new local SDK without the old account, token or queue, so references
// obtained earlier must not be kept across a reset.
void SocialSdk::Reset() { Installed().reset(); }

}  // namespace platform
