/*
 * Runs web requests through an ActionQueue, which keeps the order, the groups and the ids, while
 * this class adds the concurrency limit, the pause switch and the link from a request's result to
 * the end of its action. A request enters through AddRequest, is sent from Update or during the
 * call, and its result handler then reports the id back to the action queue, whose events are
 * passed on.
 */
#include "online/downloads/web_request_queue.h"

#include <utility>

namespace VexloEngine {

WebRequestQueue::WebRequestQueue(std::string name)
    : _actionQueue(std::make_shared<ActionQueue>(std::move(name))),
      _isPausedRequests([this](bool paused) { _isPaused = paused; }, [this] { return _isPaused; }, false,
                        BooleanStateRequests::ERequestField::SOURCE) {
    // The subscriptions are declared after the events they raise, so they are destroyed first and
    // nothing is forwarded to an event that is already gone.
    _startedSubscription =
        platform::ScopedSubscription(_actionQueue->_pOnActionStarted(), [this](int id) { _onRequestSent.Raise(id); });
    _endedSubscription =
        platform::ScopedSubscription(_actionQueue->_pOnActionEnded(), [this](int id) { _onResponseReceived.Raise(id); });
    _allEndedSubscription = platform::ScopedSubscription(_actionQueue->_pOnAllActionsEnded(),
                                                         [this] { _onAllResponsesReceived.Raise(); });
}

bool WebRequestQueue::_canStartNextRequest() const {
    // A limit of 0 holds back whatever waits for Update, since a count of 0 is not below 0.
    return _maxConcurrent < 0 || _actionQueue->_pActiveCount() < _maxConcurrent;
}

int WebRequestQueue::SendRequest(std::shared_ptr<IWebRequest> request, GroupKey groupId) {
    return AddRequest(std::move(request), EActionStart::LAST, std::move(groupId));
}

int WebRequestQueue::SendRequestNext(std::shared_ptr<IWebRequest> request, GroupKey groupId) {
    return AddRequest(std::move(request), EActionStart::NEXT, std::move(groupId));
}

int WebRequestQueue::SendRequestNow(std::shared_ptr<IWebRequest> request, GroupKey groupId) {
    return AddRequest(std::move(request), EActionStart::NOW, std::move(groupId));
}

int WebRequestQueue::AddRequest(std::shared_ptr<IWebRequest> request, EActionStart start, GroupKey groupId) {
    if (!request) return -1;
    const std::string name = request->ToString();
    // The result handler outlives neither the request nor, in effect, the queue: once the queue
    // is gone a late result is dropped.
    const std::weak_ptr<ActionQueue> queue = _actionQueue;
    IWebRequest* subscriber = request.get();
    // The id exists only once AddAction assigns it, so the handler is attached through this
    // callback. It uses a plain pointer; the start action below holds the shared one.
    const auto subscribe = [subscriber, queue](int id) {
        subscriber->AddOnResult([queue, id] {
            if (const std::shared_ptr<ActionQueue> live = queue.lock()) live->OnActionComplete(id);
        });
    };
    return _actionQueue->AddAction([request] { request->Send(); }, subscribe, true, name, std::move(groupId), start);
}

void WebRequestQueue::CancelRequest(int id) { _actionQueue->CancelAction(id); }

void WebRequestQueue::CancelRequests(const GroupKey& groupId) {
    if (groupId)
        _actionQueue->CancelActions(groupId);
    else
        _actionQueue->Reset();
}

bool WebRequestQueue::IsAllResponsesReceived(const GroupKey& groupId) const {
    return _actionQueue->IsAllActionsEnded(groupId);
}

void WebRequestQueue::Update() {
    // Pausing stops new starts only: running requests still report their end, because results
    // arrive through their handlers and not through here.
    if (_isPaused) return;
    // The limit is passed as a question rather than a number, so a request that ends inside Send
    // makes room for the next within this same call.
    _actionQueue->DoActions([this] { return _canStartNextRequest(); });
}

void WebRequestQueue::PauseRequests(bool wantPaused, const BooleanStateRequests::Source& requester) {
    _isPausedRequests.RequestState(wantPaused, requester, BooleanStateRequests::DEFAULT_PRIORITY, true);
}

}  // namespace VexloEngine
