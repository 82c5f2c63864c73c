#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/recent_record.h"
#include "platform/data/json_tree.h"

namespace platform {

// A parameter of an app event: integer, number, flag or text.
using SocialParameterValue = std::variant<std::int64_t, double, bool, std::string>;
using SocialParameters = std::vector<std::pair<std::string, SocialParameterValue>>;

struct SocialAccessToken {
    std::string tokenString;
    std::string userId;
    std::vector<std::string> permissions;
    bool operator==(const SocialAccessToken&) const = default;
};

// Every answer carries an error text that is empty on success.
struct SocialLoginResult {
    std::string error;
    bool cancelled = false;
};
struct SocialTokenResult {
    std::string error;
};
struct SocialGraphResult {
    std::string error;
    data::JsonTree result;  // the answer's dictionary
};

// The social network's SDK as the game calls it. Answers arrive as callbacks on the main thread,
// never inside the call that asked.
class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual bool IsInitialized() const = 0;
    // The app-launch signal.
    virtual void ActivateApp() = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const SocialLoginResult&)> callback) = 0;
    virtual void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                             std::function<void(const SocialLoginResult&)> callback) = 0;
    virtual void LogOut() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual std::optional<SocialAccessToken> CurrentAccessToken() const = 0;
    virtual void RefreshCurrentAccessToken(std::function<void(const SocialTokenResult&)> callback) = 0;
    // A Graph API GET of a query such as "me?fields=id,name".
    virtual void GraphGet(const std::string& query, std::function<void(const SocialGraphResult&)> callback) = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                             const SocialParameters& parameters) = 0;
    virtual void LogPurchase(double amount, const std::string& currency, const SocialParameters& parameters) = 0;
    virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
    virtual bool AdvertiserTrackingEnabled() const = 0;
};

// The stand-in this machine runs with: it talks to no network. Each call is logged and the last ones kept;
// answers come from the configured account and graph on a later frame. Tests configure per kind
// of answer whether it comes on the next frame, after a delay, as a failure, or never.
class LocalSocialSdk final : public ISocialSdk {
public:
    enum class Answer { Init, Login, RefreshToken, Graph };
    struct AnswerPolicy {
        enum class Mode { Succeed, Fail, Withhold };
        Mode mode = Mode::Succeed;
        // Real seconds before the answer; it never comes before the next frame.
        double delaySeconds = 0.0;
        // The error text of a failure.
        std::string error = "Simulated failure";
    };
    // One call as the game made it.
    struct Call {
        std::string name{};  // the method's name
        std::vector<std::string> texts{};
        std::optional<double> number{};
        SocialParameters parameters{};
        bool flag = false;
    };

    void Init(std::function<void()> onInitComplete) override;
    bool IsInitialized() const override { return _initialized; }
    void ActivateApp() override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const SocialLoginResult&)> callback) override;
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                     std::function<void(const SocialLoginResult&)> callback) override;
    void LogOut() override;
    bool IsLoggedIn() const override { return _token.has_value(); }
    std::optional<SocialAccessToken> CurrentAccessToken() const override { return _token; }
    void RefreshCurrentAccessToken(std::function<void(const SocialTokenResult&)> callback) override;
    void GraphGet(const std::string& query, std::function<void(const SocialGraphResult&)> callback) override;
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                     const SocialParameters& parameters) override;
    void LogPurchase(double amount, const std::string& currency, const SocialParameters& parameters) override;
    void SetAdvertiserTrackingEnabled(bool enabled) override;
    bool AdvertiserTrackingEnabled() const override { return _advertiserTracking; }

    // Configuration. The account a login gives (none: the player cancels every login); its
    // permissions become the asked ones.
    void SetAccount(std::optional<SocialAccessToken> account) { _account = std::move(account); }
    // A Graph answer: the result dictionary for the query text exactly as asked.
    void SetGraphAnswer(const std::string& query, data::JsonTree result) { _graph[query] = std::move(result); }
    void SetAnswerPolicy(Answer answer, AnswerPolicy policy) { _policies[answer] = std::move(policy); }
    // Lets withheld answers arrive on the next frame.
    void ReleaseWithheld();

    // The last few hundred calls.
    const std::vector<Call>& Calls() const { return _calls.Last(); }
    std::vector<Call> CallsNamed(const std::string& name) const;
    // Answers asked for and not yet delivered.
    std::size_t PendingCount() const { return _pending.size(); }

    // Delivers the answers that are due; the frame loop runs it once per frame.
    void DeliverDue();

private:
    struct Pending {
        int askedFrame = 0;
        double dueTime = 0.0;
        bool withheld = false;
        std::function<void()> deliver;
    };
    // Queues deliver(failed, error) by the policy of the answer's kind.
    void Schedule(Answer answer, std::function<void(bool failed, const std::string& error)> deliver);
    void LogIn(const char* name, const std::vector<std::string>& permissions,
               std::function<void(const SocialLoginResult&)> callback);
    void Record(Call call);

    bool _initialized = false;
    bool _advertiserTracking = false;
    std::optional<SocialAccessToken> _token;
    std::optional<SocialAccessToken> _account;
    std::map<std::string, data::JsonTree> _graph;
    std::map<Answer, AnswerPolicy> _policies;
    std::vector<Pending> _pending;
    RecentRecord<Call> _calls;
};

// The installed SDK: a fresh LocalSocialSdk until one is set, and again after each runtime reset.
class SocialSdk {
public:
    static ISocialSdk& Get();
    // The installed stand-in; null when another SDK was set.
    static LocalSocialSdk* Local();
    static void Set(std::shared_ptr<ISocialSdk> sdk);
    static void Reset();
};

}  // namespace platform
