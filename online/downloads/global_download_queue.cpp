/*
 * Gives the program one shared entry point for downloads by wrapping a WebRequestQueue inside a
 * singleton component. Calls pass straight to that queue, and its events come back out through
 * this object's own events with the ids unchanged. OnInitialise must have made the queue before a
 * download is accepted; until then the methods do nothing or return a neutral answer.
 */
#include "online/downloads/global_download_queue.h"

#include <utility>

#include "online/downloads/download_request.h"
#include "platform/core/types.h"

namespace VexloEngine {

void GlobalDownloadQueue::OnInitialise() {
    _downloadQueue = std::make_unique<WebRequestQueue>("GlobalDownloadQueue");
    // These handlers capture this without being unsubscribed, which works because this object owns
    // the queue whose events hold them.
    _downloadQueue->_pOnRequestSent().Add([this](int id) { _onDownloadStarted.Raise(id); });
    _downloadQueue->_pOnResponseReceived().Add([this](int id) { _onDownloadEnded.Raise(id); });
    _downloadQueue->_pOnAllResponsesReceived().Add([this] { _onAllDownloadsEnded.Raise(); });
    // The field is read once, here, so changing it afterwards leaves the limit of the existing
    // queue as it was.
    _downloadQueue->SetMaxConcurrentDownloads(_maxConcurrentDownloads);
}

bool GlobalDownloadQueue::OnResolveSingletonConflict(GlobalDownloadQueue* newInstance) {
    _maxConcurrentDownloads = newInstance->_maxConcurrentDownloads;
    // Removes the newcomer's whole scene object, not just this component on it.
    platform::Object::Destroy(newInstance->GetSceneObject());
    return true;
}

void GlobalDownloadQueue::Update() {
    if (_downloadQueue) _downloadQueue->Update();
}

// A null request also gives -1, from AddRequest.
int GlobalDownloadQueue::Download(std::shared_ptr<DownloadRequest> request, GroupKey groupId) {
    return _downloadQueue ? _downloadQueue->SendRequest(std::move(request), std::move(groupId)) : -1;
}

int GlobalDownloadQueue::DownloadNext(std::shared_ptr<DownloadRequest> request, GroupKey groupId) {
    return _downloadQueue ? _downloadQueue->SendRequestNext(std::move(request), std::move(groupId)) : -1;
}

int GlobalDownloadQueue::DownloadNow(std::shared_ptr<DownloadRequest> request, GroupKey groupId) {
    return _downloadQueue ? _downloadQueue->SendRequestNow(std::move(request), std::move(groupId)) : -1;
}

void GlobalDownloadQueue::CancelDownload(int id) {
    if (_downloadQueue) _downloadQueue->CancelRequest(id);
}

void GlobalDownloadQueue::CancelDownloads(const GroupKey& groupId) {
    if (_downloadQueue) _downloadQueue->CancelRequests(groupId);
}

void GlobalDownloadQueue::PauseDownloads(bool wantPaused, const BooleanStateRequests::Source& requester) {
    if (_downloadQueue) _downloadQueue->PauseRequests(wantPaused, requester);
}

bool GlobalDownloadQueue::IsAllDownloadsEnded(const GroupKey& groupId) const {
    // No queue counts as finished, so code waiting for the end is not held up.
    return !_downloadQueue || _downloadQueue->IsAllResponsesReceived(groupId);
}

void GlobalDownloadQueue::RegisterType() {
    VexloMonoSingleton<GlobalDownloadQueue>::RegisterType("GlobalDownloadQueue");
    platform::Types::Class<GlobalDownloadQueue, VexloMonoSingleton<GlobalDownloadQueue>>("VexloEngine.GlobalDownloadQueue")
        .Field("_maxConcurrentDownloads", &GlobalDownloadQueue::_maxConcurrentDownloads);
}

}  // namespace VexloEngine
