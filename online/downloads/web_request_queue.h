#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/actions/action_queue.h"
#include "app/switches/boolean_state_requests.h"
#include "platform/core/event.h"

namespace VexloEngine {

// What the web request queue needs of a request: a way to begin it and to hear that it ended.
class IWebRequest {
public:
    virtual ~IWebRequest() = default;
    // Begins the request; the queue calls it once, when the request's turn comes.
    virtual void Send() = 0;
    // The handler runs each time the request ends, successfully or not.
    virtual platform::Subscription AddOnResult(std::function<void()> handler) = 0;
    virtual void RemoveOnResult(platform::Subscription token) = 0;
    // Names the request's entry in the queue.
    virtual std::string ToString() const = 0;
};

// A named queue of web requests: starts them in order, at most _maxConcurrent at once (one by
// default; negative is no limit), pauses while any party asks it to, and reports each start and
// end and when it has run dry. The owner calls Update once per frame.
class WebRequestQueue {
public:
    static constexpr std::string_view LOG_TAG = "[WebRequestQueue] ";
    using EActionStart = ActionQueue::EActionStart;
    using GroupKey = ActionQueue::GroupKey;

    explicit WebRequestQueue(std::string name);
    WebRequestQueue(const WebRequestQueue&) = delete;
    WebRequestQueue& operator=(const WebRequestQueue&) = delete;

    // Takes effect at the next Update.
    void SetMaxConcurrentDownloads(int maxConcurrent) { _maxConcurrent = maxConcurrent; }
    int _pMaxConcurrent() const { return _maxConcurrent; }

    // The request's id. NEXT goes before every waiting request; NOW also starts it during the
    // call, whatever the pause state and the limit.
    int SendRequest(std::shared_ptr<IWebRequest> request, GroupKey groupId = {});
    int SendRequestNext(std::shared_ptr<IWebRequest> request, GroupKey groupId = {});
    int SendRequestNow(std::shared_ptr<IWebRequest> request, GroupKey groupId = {});
    int AddRequest(std::shared_ptr<IWebRequest> request, EActionStart start, GroupKey groupId = {});

    // A waiting request never starts; a running one goes on, and its result is ignored.
    void CancelRequest(int id);
    // With a group, cancels its requests; without, forgets every entry at once, without events.
    void CancelRequests(const GroupKey& groupId);
    bool IsAllResponsesReceived(const GroupKey& groupId = {}) const;

    void Update();
    // The queue stays paused while any requester holds a pause request.
    void PauseRequests(bool wantPaused, const BooleanStateRequests::Source& requester);
    bool _pIsPaused() const { return _isPaused; }

    platform::Event<int>& _pOnRequestSent() { return _onRequestSent; }
    platform::Event<int>& _pOnResponseReceived() { return _onResponseReceived; }
    platform::Event<>& _pOnAllResponsesReceived() { return _onAllResponsesReceived; }

private:
    bool _canStartNextRequest() const;

    int _maxConcurrent = 1;
    // Shared so that a request's result handler can tell whether the queue still exists.
    std::shared_ptr<ActionQueue> _actionQueue;
    bool _isPaused = false;
    BooleanStateRequests _isPausedRequests;
    platform::Event<int> _onRequestSent;
    platform::Event<int> _onResponseReceived;
    platform::Event<> _onAllResponsesReceived;
    platform::ScopedSubscription _startedSubscription;
    platform::ScopedSubscription _endedSubscription;
    platform::ScopedSubscription _allEndedSubscription;
};

}  // namespace VexloEngine
