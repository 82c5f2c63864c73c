#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/image_decode.h"

namespace platform {

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

// What is made of the received body. Every kind keeps the bytes.
enum class DownloadHandlerKind {
    Buffer,   // bytes and text
    Texture,  // also decoded to RGBA (off the main thread) before the request is done
    Bundle,   // a scene bundle: the bytes, flagged for the bundle loader
};

// Ordered name and value pairs: form fields and headers.
using NameValueList = std::vector<std::pair<std::string, std::string>>;

// One HTTP(S) or local-file request. Made by a factory, configured, sent, then polled: the frame
// loop calls PollAll once per frame, which advances every request in flight without blocking.
// Main thread only. Dropping the last reference (or Dispose) aborts a request in flight.
//
// Remote: http and https only; TLS peer and host name are always verified; redirects are followed
// to https URLs only (a redirect elsewhere ends the request with an error and keeps the 3xx code).
// Only a 2xx answer succeeds. Each poll spends a bounded time on the transfers: a transfer that
// has used it up is paused until the next poll.
// Local: "file:///path" reads the file as it is named (no percent decoding, so names made from
// escaped URLs are found); "jar:file://<package>!/assets/<path>" reads <path> from the streaming
// assets folder, and refuses "." and ".." segments. Local requests have response code 0.
class WebRequest {
public:
    static std::shared_ptr<WebRequest> Get(std::string url);
    // An application/x-www-form-urlencoded POST of the fields in the given order.
    static std::shared_ptr<WebRequest> Post(std::string url, const NameValueList& formFields);
    static std::shared_ptr<WebRequest> PostRaw(std::string url, std::string body, std::string_view contentType);

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    const std::string& Url() const { return url_; }

    // Before sending only. A header set twice keeps the later value; names compare without case.
    // Names must be tokens and values free of line breaks (false and logged otherwise).
    bool SetRequestHeader(std::string_view name, std::string_view value);
    bool SetDownloadHandler(DownloadHandlerKind kind);
    DownloadHandlerKind DownloadHandler() const { return handler_; }
    // Total time limit of this request in seconds; 0 uses the default. Before sending only.
    bool SetTimeout(double seconds);
    // Ends the request once the headers of the final answer have arrived; its body is never
    // read. Before sending only.
    bool SetHeadersOnly(bool headersOnly);

    // Starts the request. A request that cannot start (bad URL, refused scheme, missing file)
    // is done at once with its error. False when already sent or disposed.
    bool SendWebRequest();

    bool IsDone() const { return result_ != WebRequestResult::InProgress; }
    WebRequestResult Result() const { return result_; }
    // Empty unless the request failed: network errors, refused URLs, and for HTTP statuses
    // other than 2xx a status text such as "HTTP/1.1 404 Not Found".
    const std::string& Error() const { return error_; }
    // The request failed in a way that sending it again would not change: a URL refused before
    // sending, the size limit, a 3xx that was not followed, a redirect refused or looping, a 4xx.
    bool IsPermanentFailure() const { return permanentFailure_; }
    long ResponseCode() const { return responseCode_; }
    // The request failed before it reached any server (the host could not be resolved or
    // connected to), so nothing of it was sent.
    bool IsConnectFailure() const { return connectFailure_; }

    // 0..1. With no known length: 0 until the whole response has arrived, then 1; the byte count
    // still grows, so a stall shows as a count that stops moving.
    float DownloadProgress() const;
    float UploadProgress() const;
    std::uint64_t DownloadedByteCount() const { return body_->size(); }
    // The announced length of the body; 0 while it is not known.
    std::uint64_t ExpectedByteCount() const { return expectedBytes_; }

    // The last response's headers in arrival order; lookup ignores case and the first of
    // duplicates wins.
    const NameValueList& ResponseHeaders() const { return responseHeaders_; }
    std::optional<std::string> GetResponseHeader(std::string_view name) const;

    const std::vector<std::uint8_t>& DownloadedBytes() const { return *body_; }
    // The same bytes, for work off the main thread: they stay as they are after Dispose.
    std::shared_ptr<const std::vector<std::uint8_t>> SharedDownloadedBytes() const { return body_; }
    // The body as UTF-8 text, without a leading byte-order mark.
    std::string DownloadedText() const;
    // Set once a texture request has succeeded.
    const std::optional<DecodedImage>& Texture() const { return texture_; }
    bool IsBundle() const { return handler_ == DownloadHandlerKind::Bundle; }

    // Ends a request in flight with the error "Request aborted"; nothing otherwise.
    void Abort();
    // Aborts and releases the body and texture; the request cannot be sent afterwards.
    void Dispose();

    // Advances every request in flight for about a millisecond at most; never waits.
    static void PollAll();
    // Apply to requests sent afterwards. Defaults: 60 s total, 15 s to connect; 0 lifts a limit
    // (connecting still gives up after libcurl's own five minutes).
    static void SetDefaultTimeouts(double totalSeconds, double connectSeconds);
    // Bodies above this many bytes fail with DataProcessingError. Default 256 MiB.
    static void SetMaxResponseBytes(std::uint64_t maxBytes);
    // Confines remote requests to this machine: a URL whose host (as IsLoopbackHost judges it)
    // is elsewhere fails before any name look-up ("Outside address refused"), and a connection to any other
    // address (a redirect) is refused. On from the start when the environment variable
    // STATION_LOOPBACK_ONLY is set, as in tests and CI.
    static void SetLoopbackOnly(bool loopbackOnly);
    static bool LoopbackOnly();
    // Aborts everything in flight and restores the default settings.
    static void Reset();

private:
    struct Transfer;
    struct LocalFile;
    struct DecodeJob;
    friend struct WebRequestCallbacks;

    WebRequest(std::string url, std::string method);

    bool CheckConfigurable(std::string_view operation) const;
    void StartLocal(const std::string& path);
    void StartRemote();
    void AdvanceLocal();
    void FinishRemote(int curlCode);
    void Complete();  // the whole response has arrived
    void StartDecode();
    void AdvanceDecode();
    void Fail(WebRequestResult result, std::string error, bool permanent = false);
    void Stop();  // releases what is in flight and leaves the poll list

    std::string url_;
    std::string method_;
    NameValueList requestHeaders_;
    std::string uploadBody_;
    DownloadHandlerKind handler_ = DownloadHandlerKind::Buffer;
    double timeoutSeconds_ = 0;
    bool headersOnly_ = false;

    bool sent_ = false;
    bool disposed_ = false;
    bool complete_ = false;
    bool tooLarge_ = false;
    bool badLength_ = false;  // a Content-Length that is not a number libcurl can hold, or two that differ
    bool headersDone_ = false;  // a headers-only request saw the start of the body
    bool paused_ = false;     // the transfer used up a poll's time
    bool connectFailure_ = false;
    bool permanentFailure_ = false;
    WebRequestResult result_ = WebRequestResult::InProgress;
    std::string error_;
    long responseCode_ = 0;
    std::string statusLine_;
    NameValueList responseHeaders_;
    std::size_t headerBytes_ = 0;
    std::optional<std::uint64_t> contentLength_;  // of the response whose headers are arriving
    std::shared_ptr<std::vector<std::uint8_t>> body_ = std::make_shared<std::vector<std::uint8_t>>();
    std::uint64_t expectedBytes_ = 0;
    std::uint64_t uploadedBytes_ = 0;
    std::uint64_t maxBytes_ = 0;
    std::optional<DecodedImage> texture_;

    std::unique_ptr<Transfer> transfer_;
    std::unique_ptr<LocalFile> file_;
    std::shared_ptr<DecodeJob> decode_;
};

}  // namespace platform
