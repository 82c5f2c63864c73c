#pragma once
#include <memory>
#include <string_view>

#include "app/singletons/vexlo_mono_singleton.h"
#include "online/downloads/web_request_queue.h"
#include "platform/core/event.h"

namespace VexloEngine {

class DownloadRequest;

// The program-wide download queue: a persistent singleton, found or made on first use, that owns
// the web request queue "GlobalDownloadQueue" and ticks it every frame.
class GlobalDownloadQueue : public VexloMonoSingleton<GlobalDownloadQueue> {
public:
    static constexpr std::string_view LOG_TAG = "[GlobalDownloadQueue] ";
    using GroupKey = WebRequestQueue::GroupKey;

    // Setting: copied into the queue's limit when the queue is made.
    int _maxConcurrentDownloads = 1;

    // The request's id; -1 when there is no queue (nothing is queued).
    int Download(std::shared_ptr<DownloadRequest> request, GroupKey groupId = {});
    int DownloadNext(std::shared_ptr<DownloadRequest> request, GroupKey groupId = {});
    int DownloadNow(std::shared_ptr<DownloadRequest> request, GroupKey groupId = {});
    void CancelDownload(int id);
    void CancelDownloads(const GroupKey& groupId);
    void PauseDownloads(bool wantPaused, const BooleanStateRequests::Source& requester);
    bool IsAllDownloadsEnded(const GroupKey& groupId = {}) const;

    WebRequestQueue* _pDownloadQueue() const { return _downloadQueue.get(); }
    platform::Event<int>& _pOnDownloadStarted() { return _onDownloadStarted; }
    platform::Event<int>& _pOnDownloadEnded() { return _onDownloadEnded; }
    platform::Event<>& _pOnAllDownloadsEnded() { return _onAllDownloadsEnded; }

    static void RegisterType();

protected:
    void OnInitialise() override;
    // The existing queue lives on; it takes over the newcomer's setting for its next queue.
    bool OnResolveSingletonConflict(GlobalDownloadQueue* newInstance) override;
    void Update() override;

private:
    std::unique_ptr<WebRequestQueue> _downloadQueue;
    platform::Event<int> _onDownloadStarted;
    platform::Event<int> _onDownloadEnded;
    platform::Event<> _onAllDownloadsEnded;
};

}  // namespace VexloEngine
