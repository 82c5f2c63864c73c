#include "platform/net/web_request.h"

#include <curl/curl.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/net/url_host.h"
#include "platform/text/number_format.h"
#include "platform/text/url.h"
#include "platform/text/ascii.h"

namespace platform {
namespace {

constexpr double kDefaultTotalTimeout = 60;
constexpr double kDefaultConnectTimeout = 15;
constexpr std::uint64_t kDefaultMaxResponseBytes = 256ull << 20;
// Bytes of a local file read per poll, so a large bundle never holds up a frame.
constexpr std::size_t kLocalChunkBytes = 1u << 20;
constexpr long kMaxRedirects = 10;
// Headers of one response; libcurl bounds a single line but not their number.
constexpr std::size_t kMaxHeaderBytes = 1u << 20;
// Time one poll gives the transfers' bodies, shared among the transfers in flight.
constexpr std::chrono::microseconds kPollBudget{1000};
// Below this share a transfer could never move.
constexpr std::chrono::microseconds kLeastPollShare{100};

bool LoopbackOnlyByDefault() {
    const char* setting = std::getenv("STATION_LOOPBACK_ONLY");
    return setting && *setting && std::string_view(setting) != "0";
}

bool IsLoopbackAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

// Whether the URL's host is this machine; names other than "localhost" are never looked up.
bool HasLoopbackHost(std::string_view url) {
    const std::optional<UrlHost> parts = ParseUrlHost(url);
    return parts && IsLoopbackHost(parts->host);
}

struct Registry {
    CURLM* multi = nullptr;
    std::vector<WebRequest*> active;  // requests with a transfer, a file or a decode in flight
    double totalTimeout = kDefaultTotalTimeout;
    double connectTimeout = kDefaultConnectTimeout;
    std::uint64_t maxResponseBytes = kDefaultMaxResponseBytes;
    bool loopbackOnly = LoopbackOnlyByDefault();
    // The current poll and each transfer's share of its time.
    std::uint64_t poll = 0;
    std::chrono::steady_clock::duration pollShare = kPollBudget;
};

// Never destroyed: requests held in statics may outlive any registry destructor.
Registry& State() {
    static Registry* registry = new Registry;
    return *registry;
}

CURLM* Multi() {
    Registry& state = State();
    if (!state.multi) {
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (initialised) state.multi = curl_multi_init();
    }
    return state.multi;
}

bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Decimal digits only, within the 63 bits libcurl counts in.
bool IsValidContentLength(std::string_view value) {
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    return error == std::errc() && end == value.data() + value.size() &&
           length <= static_cast<std::uint64_t>(std::numeric_limits<curl_off_t>::max());
}

bool IsValidSetting(double seconds) { return std::isfinite(seconds) && seconds >= 0; }

long Milliseconds(double seconds) {
    constexpr double kMax = 1e9;  // about eleven days
    return static_cast<long>(std::min(std::ceil(seconds * 1000), kMax));
}

float Fraction(std::uint64_t part, std::uint64_t whole) {
    if (whole == 0) return 0;
    return part >= whole ? 1.0f : static_cast<float>(static_cast<double>(part) / static_cast<double>(whole));
}

const char* ReasonPhrase(long code) {
    switch (code) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 402: return "Payment Required";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 406: return "Not Acceptable";
        case 407: return "Proxy Authentication Required";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 411: return "Length Required";
        case 412: return "Precondition Failed";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 416: return "Range Not Satisfiable";
        case 417: return "Expectation Failed";
        case 422: return "Unprocessable Entity";
        case 425: return "Too Early";
        case 426: return "Upgrade Required";
        case 428: return "Precondition Required";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 451: return "Unavailable For Legal Reasons";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        case 505: return "HTTP Version Not Supported";
        case 511: return "Network Authentication Required";
        default: return nullptr;
    }
}

// "HTTP/1.1 404 Not Found" whatever protocol version carried the answer; for codes without a
// standard phrase, the server's own phrase.
std::string StatusText(long code, std::string_view statusLine) {
    std::string text = "HTTP/1.1 ";
    text::AppendNumber(text, code, {}, text::Culture::Invariant());
    std::string_view reason;
    if (const char* phrase = ReasonPhrase(code)) {
        reason = phrase;
    } else {
        const std::size_t versionEnd = statusLine.find(' ');
        const std::size_t codeEnd =
            versionEnd == std::string_view::npos ? std::string_view::npos : statusLine.find(' ', versionEnd + 1);
        if (codeEnd != std::string_view::npos) reason = text::TrimAsciiWhitespace(statusLine.substr(codeEnd + 1));
    }
    if (!reason.empty()) {
        text += ' ';
        text += reason;
    }
    return text;
}

std::string TransferErrorText(CURLcode code, long responseCode, bool tooLarge) {
    if (tooLarge) return "Response exceeds the size limit";
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return "Cannot resolve destination host";
        case CURLE_COULDNT_CONNECT: return "Cannot connect to destination host";
        case CURLE_OPERATION_TIMEDOUT: return "Request timeout";
        case CURLE_URL_MALFORMAT: return "Malformed URL";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return responseCode >= 300 && responseCode < 400 ? "Redirect to a non-https URL refused"
                                                             : "Unsupported protocol";
        case CURLE_TOO_MANY_REDIRECTS: return "Redirect limit exceeded";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return "Unable to complete SSL connection";
        case CURLE_GOT_NOTHING: return "Received no data in response";
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR: return "Failed to receive data";
        case CURLE_SEND_ERROR: return "Failed to send data";
        default: return curl_easy_strerror(code);
    }
}

// Where a local URL points, or nullopt for a URL that is not local.
struct LocalTarget {
    std::string path;
    std::string error;  // non-empty when the URL is local but refused
};

std::optional<LocalTarget> ResolveLocal(std::string_view url) {
    constexpr std::string_view kPackage = "jar:file://";
    constexpr std::string_view kFile = "file://";
    constexpr std::string_view kAssets = "!/assets/";
    LocalTarget target;
    if (text::StartsWithIgnoreCase(url, kPackage)) {
        std::string_view rest = url.substr(kPackage.size());
        const std::size_t assets = rest.find(kAssets);
        const std::string_view path =
            assets == std::string_view::npos ? std::string_view{} : rest.substr(assets + kAssets.size());
        bool valid = !path.empty();
        for (std::size_t start = 0; valid && start <= path.size();) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string_view segment = path.substr(start, end - start);
            valid = segment != "." && segment != "..";
            start = end + 1;
        }
        if (valid)
            target.path = Application::StreamingAssetsPath() + "/" + std::string(path);
        else
            target.error = "Path outside the package assets";
    } else if (text::StartsWithIgnoreCase(url, kFile)) {
        std::string_view rest = url.substr(kFile.size());
        if (text::StartsWithIgnoreCase(rest, "localhost/")) rest.remove_prefix(9);
        if (rest.empty() || rest.front() != '/')
            target.error = "Malformed file URL";
        else
            target.path = std::string(rest);
    } else {
        return std::nullopt;
    }
    return target;
}

}  // namespace

struct WebRequest::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // When this transfer's body first moved in the current poll.
    std::uint64_t poll = 0;
    std::chrono::steady_clock::time_point pollStart;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

struct WebRequest::LocalFile {
    int fd = -1;

    LocalFile() = default;
    LocalFile(const LocalFile&) = delete;
    LocalFile& operator=(const LocalFile&) = delete;
    ~LocalFile() {
        if (fd >= 0) ::close(fd);
    }
};

// Owned jointly by the request and its decoding thread, so either may go first.
struct WebRequest::DecodeJob {
    std::shared_ptr<const std::vector<std::uint8_t>> input;
    std::optional<DecodedImage> image;
    std::atomic<bool> done{false};
};

// libcurl's C callbacks, called from inside PollAll.
struct WebRequestCallbacks {
    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<WebRequest*>(user);
        if (request->headersOnly_) {
            request->headersDone_ = true;
            return 0;  // ends the transfer: the body is not wanted
        }
        const Registry& state = State();
        WebRequest::Transfer& transfer = *request->transfer_;
        const auto now = std::chrono::steady_clock::now();
        if (transfer.poll != state.poll) {
            transfer.poll = state.poll;
            transfer.pollStart = now;
        } else if (now - transfer.pollStart > state.pollShare) {
            request->paused_ = true;
            return CURL_WRITEFUNC_PAUSE;  // libcurl keeps the bytes for the next poll
        }
        const std::size_t length = size * count;
        std::vector<std::uint8_t>& body = *request->body_;
        if (length > request->maxBytes_ - body.size()) {
            request->tooLarge_ = true;
            return 0;  // fails the transfer
        }
        // Room for an announced length at once, so a large body is never copied as it grows.
        if (body.empty() && request->expectedBytes_ > length)
            body.reserve(static_cast<std::size_t>(std::min(request->expectedBytes_, request->maxBytes_)));
        body.insert(body.end(), data, data + length);
        return length;
    }

    // One header line at a time; a status line starts the headers of a new response (after a
    // redirect or an interim 1xx answer).
    static size_t Header(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<WebRequest*>(user);
        const std::size_t length = size * count;
        const std::string_view line = text::TrimAsciiWhitespace(std::string_view(data, length));
        const bool statusLine = line.starts_with("HTTP/");
        if (statusLine) {
            request->statusLine_ = std::string(line);
            request->responseHeaders_.clear();
            request->headerBytes_ = 0;
            request->contentLength_.reset();
            request->expectedBytes_ = 0;
        }
        request->headerBytes_ += length;
        if (request->headerBytes_ > kMaxHeaderBytes) {
            request->tooLarge_ = true;
            return 0;  // fails the transfer
        }
        const std::size_t colon = line.find(':');
        if (!statusLine && colon != std::string_view::npos && colon > 0) {
            const std::string_view name = text::TrimAsciiWhitespace(line.substr(0, colon));
            const std::string_view value = text::TrimAsciiWhitespace(line.substr(colon + 1));
            // libcurl reads a length beyond its integers as no length, and then takes a body cut
            // short for a whole one.
            if (text::EqualsIgnoreCase(name, "Content-Length")) {
                // Two lengths that disagree leave the body's end unknown.
                std::uint64_t announced = 0;
                if (!IsValidContentLength(value) ||
                    std::from_chars(value.data(), value.data() + value.size(), announced).ec != std::errc() ||
                    (request->contentLength_ && *request->contentLength_ != announced)) {
                    request->badLength_ = true;
                    return 0;  // fails the transfer
                }
                request->contentLength_ = announced;
                request->expectedBytes_ = announced;
            }
            request->responseHeaders_.emplace_back(std::string(name), std::string(value));
        }
        return length;
    }

    static curl_socket_t OpenLoopbackSocket(void*, curlsocktype, curl_sockaddr* address) {
        if (!IsLoopbackAddress(&address->addr)) return CURL_SOCKET_BAD;
        return ::socket(address->family, address->socktype, address->protocol);
    }

    static int Progress(void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t uploaded) {
        auto* request = static_cast<WebRequest*>(user);
        request->expectedBytes_ = downloadTotal > 0 ? static_cast<std::uint64_t>(downloadTotal) : 0;
        request->uploadedBytes_ = uploaded > 0 ? static_cast<std::uint64_t>(uploaded) : 0;
        return 0;
    }
};

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() { Stop(); }

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), "GET"));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const NameValueList& formFields) {
    std::string body;
    for (const auto& [name, value] : formFields) {
        if (!body.empty()) body += '&';
        body += text::EscapeURL(name);
        body += '=';
        body += text::EscapeURL(value);
    }
    return PostRaw(std::move(url), std::move(body), "application/x-www-form-urlencoded");
}

std::shared_ptr<WebRequest> WebRequest::PostRaw(std::string url, std::string body, std::string_view contentType) {
    std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), "POST"));
    request->uploadBody_ = std::move(body);
    if (!contentType.empty()) request->SetRequestHeader("Content-Type", contentType);
    return request;
}

bool WebRequest::CheckConfigurable(std::string_view operation) const {
    if (!sent_ && !disposed_) return true;
    Log::Error("[WebRequest] " + std::string(operation) + ": the request was already sent or disposed (" + url_ + ")");
    return false;
}

bool WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (!CheckConfigurable("SetRequestHeader")) return false;
    const bool validName = !name.empty() && std::all_of(name.begin(), name.end(), IsTokenChar);
    const bool validValue = value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
    if (!validName || !validValue) {
        Log::Error("[WebRequest] SetRequestHeader: refused a header name or value that is not allowed (" + url_ + ")");
        return false;
    }
    const auto same = [&](const auto& header) { return text::EqualsIgnoreCase(header.first, name); };
    if (auto it = std::find_if(requestHeaders_.begin(), requestHeaders_.end(), same); it != requestHeaders_.end())
        it->second = std::string(value);
    else
        requestHeaders_.emplace_back(std::string(name), std::string(value));
    return true;
}

bool WebRequest::SetDownloadHandler(DownloadHandlerKind kind) {
    if (!CheckConfigurable("SetDownloadHandler")) return false;
    handler_ = kind;
    return true;
}

bool WebRequest::SetTimeout(double seconds) {
    if (!CheckConfigurable("SetTimeout")) return false;
    if (!IsValidSetting(seconds)) {
        Log::Error("[WebRequest] SetTimeout: the timeout must be a finite number of seconds, 0 or more");
        return false;
    }
    timeoutSeconds_ = seconds;
    return true;
}

bool WebRequest::SetHeadersOnly(bool headersOnly) {
    if (!CheckConfigurable("SetHeadersOnly")) return false;
    headersOnly_ = headersOnly;
    return true;
}

bool WebRequest::SendWebRequest() {
    if (!CheckConfigurable("SendWebRequest")) return false;
    sent_ = true;
    maxBytes_ = State().maxResponseBytes;
    if (url_.find('\0') != std::string::npos) {
        Fail(WebRequestResult::ConnectionError, "Malformed URL", true);
    } else if (std::optional<LocalTarget> local = ResolveLocal(url_)) {
        if (!local->error.empty())
            Fail(WebRequestResult::ConnectionError, std::move(local->error));
        else
            StartLocal(local->path);
    } else if (text::StartsWithIgnoreCase(url_, "http://") || text::StartsWithIgnoreCase(url_, "https://")) {
        if (State().loopbackOnly && !HasLoopbackHost(url_))
            Fail(WebRequestResult::ConnectionError, "Outside address refused", true);
        else
            StartRemote();
    } else {
        Fail(WebRequestResult::ConnectionError, "Unsupported protocol", true);
    }
    return true;
}

void WebRequest::StartLocal(const std::string& path) {
    auto file = std::make_unique<LocalFile>();
    file->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (file->fd < 0 || ::fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Fail(WebRequestResult::ConnectionError, "Cannot open local file");
        return;
    }
    expectedBytes_ = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    // The reads below stop one byte past the size or the limit.
    body_->reserve(static_cast<std::size_t>(std::min(expectedBytes_, maxBytes_)) + 1);
    file_ = std::move(file);
    State().active.push_back(this);
}

void WebRequest::StartRemote() {
    CURLM* multi = Multi();
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = multi ? curl_easy_init() : nullptr;
    if (!transfer->easy) {
        Log::Error("[WebRequest] SendWebRequest: the HTTP client could not be set up");
        Fail(WebRequestResult::ConnectionError, "HTTP client unavailable");
        return;
    }
    CURL* easy = transfer->easy;
    const Registry& state = State();
    const double total = timeoutSeconds_ > 0 ? timeoutSeconds_ : state.totalTimeout;
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(total));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(state.connectTimeout));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestCallbacks::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequestCallbacks::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebRequestCallbacks::Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    if (state.loopbackOnly) curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &WebRequestCallbacks::OpenLoopbackSocket);

    bool hasContentType = false;
    for (const auto& [name, value] : requestHeaders_) {
        hasContentType = hasContentType || text::EqualsIgnoreCase(name, "Content-Type");
        // "Name;" is how libcurl is told to send a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    if (method_ == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, uploadBody_.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(uploadBody_.size()));
        // No form type unless asked for, and no 100-continue round trip.
        if (!hasContentType) transfer->headers = curl_slist_append(transfer->headers, "Content-Type:");
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        Log::Error("[WebRequest] SendWebRequest: the HTTP client refused the request (" + url_ + ")");
        Fail(WebRequestResult::ConnectionError, "HTTP client unavailable");
        return;
    }
    transfer->multi = multi;
    transfer_ = std::move(transfer);
    State().active.push_back(this);
}

void WebRequest::AdvanceLocal() {
    std::size_t budget = kLocalChunkBytes;
    while (budget > 0) {
        std::vector<std::uint8_t>& body = *body_;
        const std::size_t old = body.size();
        // Reads stop one byte past what is expected (the end of file shows as a read of 0) and
        // one byte past the limit (which tells a file over it from one exactly at it).
        const std::uint64_t expectedRest = expectedBytes_ > old ? expectedBytes_ - old : 0;
        const std::uint64_t room = maxBytes_ - old;
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>({budget, expectedRest + 1, room < budget ? room + 1 : budget}));
        body.resize(old + want);
        const ssize_t got = ::read(file_->fd, body.data() + old, want);
        body.resize(old + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(WebRequestResult::ConnectionError, "Cannot read local file");
            return;
        }
        if (body.size() > maxBytes_) {
            tooLarge_ = true;
            Fail(WebRequestResult::DataProcessingError, "Response exceeds the size limit");
            return;
        }
        if (got == 0) {
            file_.reset();
            Complete();
            return;
        }
        budget -= static_cast<std::size_t>(got);
    }
}

void WebRequest::FinishRemote(int code) {
    long status = 0;
    curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
    responseCode_ = status;
    transfer_.reset();
    auto curlCode = static_cast<CURLcode>(code);
    if (curlCode == CURLE_WRITE_ERROR && headersDone_) curlCode = CURLE_OK;  // ended at the body on purpose
    connectFailure_ = curlCode == CURLE_COULDNT_RESOLVE_HOST || curlCode == CURLE_COULDNT_RESOLVE_PROXY ||
                      curlCode == CURLE_COULDNT_CONNECT;
    if (curlCode != CURLE_OK) {
        const bool permanent = tooLarge_ || curlCode == CURLE_TOO_MANY_REDIRECTS ||
                               curlCode == CURLE_UNSUPPORTED_PROTOCOL || curlCode == CURLE_URL_MALFORMAT;
        Fail(tooLarge_ ? WebRequestResult::DataProcessingError : WebRequestResult::ConnectionError,
             badLength_ ? "Invalid Content-Length" : TransferErrorText(curlCode, responseCode_, tooLarge_), permanent);
    } else if (responseCode_ < 200 || responseCode_ > 299) {
        // A 3xx left unfollowed or a 4xx answers the same way again; a timeout, a refusal for load
        // and a server error may not.
        complete_ = true;
        const bool permanent = responseCode_ < 500 && responseCode_ != 408 && responseCode_ != 429;
        Fail(WebRequestResult::ProtocolError, StatusText(responseCode_, statusLine_), permanent);
    } else {
        Complete();
    }
}

void WebRequest::Complete() {
    complete_ = true;
    if (handler_ == DownloadHandlerKind::Texture) {
        StartDecode();
    } else {
        result_ = WebRequestResult::Success;
        Stop();
    }
}

void WebRequest::StartDecode() {
    auto job = std::make_shared<DecodeJob>();
    job->input = body_;  // shared: Dispose leaves these bytes to the job
    decode_ = job;
    const auto run = [](DecodeJob& work) {
        work.image = DecodeImage(*work.input);
        work.input = {};
        work.done.store(true, std::memory_order_release);
    };
    try {
        std::thread([job, run] { run(*job); }).detach();
    } catch (const std::system_error&) {
        run(*job);  // no thread to be had: decode here rather than fail
    }
}

void WebRequest::AdvanceDecode() {
    if (!decode_->done.load(std::memory_order_acquire)) return;
    texture_ = std::move(decode_->image);
    if (!texture_) {
        Fail(WebRequestResult::DataProcessingError, "Cannot decode the texture");
        return;
    }
    result_ = WebRequestResult::Success;
    Stop();
}

void WebRequest::Fail(WebRequestResult result, std::string error, bool permanent) {
    result_ = result;
    error_ = std::move(error);
    permanentFailure_ = permanent;
    Stop();
}

void WebRequest::Stop() {
    transfer_.reset();
    file_.reset();
    decode_.reset();
    std::vector<WebRequest*>& active = State().active;
    if (auto it = std::find(active.begin(), active.end(), this); it != active.end()) {
        *it = active.back();
        active.pop_back();
    }
}

void WebRequest::Abort() {
    if (sent_ && result_ == WebRequestResult::InProgress) Fail(WebRequestResult::ConnectionError, "Request aborted");
}

void WebRequest::Dispose() {
    Abort();
    disposed_ = true;
    body_ = std::make_shared<std::vector<std::uint8_t>>();
    texture_.reset();
}

float WebRequest::DownloadProgress() const {
    if (complete_) return 1;
    return Fraction(body_->size(), expectedBytes_);
}

float WebRequest::UploadProgress() const {
    if (complete_) return 1;
    return Fraction(uploadedBytes_, uploadBody_.size());
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    for (const auto& [headerName, value] : responseHeaders_)
        if (text::EqualsIgnoreCase(headerName, name)) return value;
    return std::nullopt;
}

std::string WebRequest::DownloadedText() const {
    std::string_view text(reinterpret_cast<const char*>(body_->data()), body_->size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return std::string(text);
}

void WebRequest::PollAll() {
    Registry& state = State();
    if (state.active.empty()) return;
    if (state.multi) {
        ++state.poll;
        const auto transfers = std::count_if(state.active.begin(), state.active.end(),
                                             [](const WebRequest* request) { return request->transfer_ != nullptr; });
        state.pollShare = std::max<std::chrono::steady_clock::duration>(kPollBudget / std::max<long>(transfers, 1),
                                                                        kLeastPollShare);
        // Paused transfers take the bytes libcurl kept for them first.
        for (WebRequest* request : state.active) {
            if (!request->paused_ || !request->transfer_) continue;
            request->paused_ = false;
            curl_easy_pause(request->transfer_->easy, CURLPAUSE_CONT);
        }
        int running = 0;
        curl_multi_perform(state.multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(state.multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            const CURLcode code = message->data.result;
            WebRequest* request = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
            if (request) request->FinishRemote(code);
        }
    }
    // Backwards, because a request that ends swaps the last entry into its place.
    for (std::size_t i = state.active.size(); i-- > 0;) {
        WebRequest* request = state.active[i];
        if (request->file_)
            request->AdvanceLocal();
        else if (request->decode_)
            request->AdvanceDecode();
    }
}

void WebRequest::SetDefaultTimeouts(double totalSeconds, double connectSeconds) {
    if (!IsValidSetting(totalSeconds) || !IsValidSetting(connectSeconds)) {
        Log::Error("[WebRequest] SetDefaultTimeouts: timeouts must be finite numbers of seconds, 0 or more");
        return;
    }
    State().totalTimeout = totalSeconds;
    State().connectTimeout = connectSeconds;
}

void WebRequest::SetMaxResponseBytes(std::uint64_t maxBytes) { State().maxResponseBytes = maxBytes; }

void WebRequest::SetLoopbackOnly(bool loopbackOnly) { State().loopbackOnly = loopbackOnly; }
bool WebRequest::LoopbackOnly() { return State().loopbackOnly; }

void WebRequest::Reset() {
    Registry& state = State();
    while (!state.active.empty()) state.active.back()->Fail(WebRequestResult::ConnectionError, "Request aborted");
    if (state.multi) curl_multi_cleanup(state.multi);
    state.multi = nullptr;
    state.totalTimeout = kDefaultTotalTimeout;
    state.connectTimeout = kDefaultConnectTimeout;
    state.maxResponseBytes = kDefaultMaxResponseBytes;
    state.loopbackOnly = LoopbackOnlyByDefault();
}

}  // namespace platform
