/*
 * Plays scripted answers over real sockets, so a client can be tested against exact bytes and
 * timing. The constructor starts an accepting thread, which gives each connection a thread of its
 * own running Serve: read a request, log it, copy the answer for its path, then play the steps.
 * One mutex guards the routes, gates, request log and stop flag, and one condition variable wakes
 * the waits for gates and delays. Socket waits poll in 10 ms slices, so the destructor can end
 * them.
 */
#pragma once
// A canned HTTP/1.1 server on 127.0.0.1 for the web request tests and benchmark. Header-only so
// nothing of it reaches the game.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/net/web_request.h"
#include "platform/text/number_format.h"

namespace platform::testing {

// Port() is 0 when the setup failed. Routes and gates may be changed while requests are being
// served.
class LoopbackHttpServer {
public:
    // Headers keep the order and spelling in which they arrived, repeated names included.
    struct Request {
        std::string method;
        std::string path;
        NameValueList headers;
        std::string body;

        // First header of that name, compared without case.
        std::optional<std::string> Header(std::string_view name) const {
            // The cast is needed because tolower is undefined for negative char values.
            const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
            for (const auto& [key, value] : headers)
                if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(),
                                                            [&](char a, char b) { return lower(a) == lower(b); }))
                    return value;
            return std::nullopt;
        }
    };

    // One piece of an answer: when gate is set, the server waits until the test opens it (or
    // the gate wait limit passes), then waits the delay, then sends the bytes.
    struct Step {
        std::string bytes;
        // Empty means no gate to wait for.
        std::string gate;
        std::chrono::milliseconds delay{0};
    };

    struct Response {
        std::vector<Step> steps;
        bool close = false;  // close the connection after the last step
    };

    // The status line and headers of an answer; with a length, a Content-Length header too.
    static std::string Head(std::string_view statusLine, const NameValueList& headers,
                            std::optional<std::size_t> contentLength) {
        std::string head(statusLine);
        head += "\r\n";
        for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
        // Left out when the end of the body is marked in another way, such as by closing the
        // connection.
        if (contentLength) {
            head += "Content-Length: ";
            text::AppendNumber(head, *contentLength, {}, text::Culture::Invariant());
            head += "\r\n";
        }
        // The empty line ends the headers.
        head += "\r\n";
        return head;
    }

    static Response Reply(std::string_view statusLine, const NameValueList& headers, std::string_view body) {
        // Head and body form a single step, so no gate or delay comes between them.
        return Response{{Step{Head(statusLine, headers, body.size()) + std::string(body), {}}}, false};
    }

    // The status line and headers, then the body one byte at a time, each after the delay.
    static Response Drip(std::string_view statusLine, std::string_view body, std::chrono::milliseconds delay) {
        // The head goes out without delay. A body "abc" makes four steps in all and takes at least
        // three delays.
        Response response{{Step{Head(statusLine, {}, body.size()), {}}}, false};
        for (char c : body) response.steps.push_back(Step{std::string(1, c), {}, delay});
        return response;
    }

    LoopbackHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Loopback keeps the server unreachable from other machines.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname reads back below, so several
        // servers can run at once.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        // The checks short-circuit, so a failed socket is not bound. On failure no thread starts,
        // and the destructor closes the listener if it was opened.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 64) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;  // Port() stays 0
        port_ = ntohs(address.sin_port);
        // Started last, when the port is known and every member the thread uses has been
        // constructed.
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    // The threads hold a pointer to this object, so it must stay where it is.
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    ~LoopbackHttpServer() {
        {
            // Setting the flag under the mutex keeps a waiter from missing it between its check
            // and going to sleep.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        gateChanged_.notify_all();
        // The acceptor is joined first, so no connection can be added after the list is taken.
        if (acceptor_.joinable()) acceptor_.join();
        // Joined without the lock: the connection threads need the mutex to see the stop flag, and
        // holding it here would deadlock.
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            connections.swap(connections_);
        }
        for (std::thread& connection : connections) connection.join();
        if (listener_ >= 0) ::close(listener_);
    }

    int Port() const { return port_; }

    std::string Url(std::string_view path) const {
        std::string url = "http://127.0.0.1:";
        text::AppendNumber(url, port_, {}, text::Culture::Invariant());
        url += path;
        return url;
    }

    // Answers requests for the path (the query included); unknown paths get a 404.
    void Route(const std::string& path, Response response) {
        // Replaces an earlier answer for the path. An answer already being played is a copy and
        // goes on unchanged.
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(response);
    }

    void OpenGate(const std::string& gate) {
        {
            std::lock_guard lock(mutex_);
            // Gates stay open, so opening one before a step reaches it works too, and later steps
            // with that gate pass at once.
            openGates_.insert(gate);
        }
        gateChanged_.notify_all();
    }

    // Every request read so far, in arrival order.
    std::vector<Request> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // How long a step waits for its gate, so a test that never opens it still ends.
    static constexpr std::chrono::seconds kGateLimit{10};

private:
    bool Stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    // Waits 10 ms at a time for the socket; false once the server stops.
    bool WaitReadable(int fd) {
        while (!Stopping()) {
            pollfd entry{fd, POLLIN, 0};
            // A hang-up or socket error also makes poll return more than 0; the following recv
            // then reports it.
            if (::poll(&entry, 1, 10) > 0) return true;
        }
        return false;
    }

    void AcceptLoop() {
        while (WaitReadable(listener_)) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // Finished threads stay in the list until the destructor joins them.
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    // Reads one request; false when the peer closed or sent something unreadable.
    bool ReadRequest(int fd, std::string& buffer, Request& request) {
        std::size_t headEnd;
        // Searches before receiving, because the buffer may already hold the next request, read
        // along with the last one.
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!Receive(fd, buffer)) return false;
        }
        const std::string_view head(buffer.data(), headEnd);
        // Without a line break find gives npos, and min turns that into the end of the head: a
        // request with no headers.
        const std::size_t lineEnd = std::min(head.find("\r\n"), head.size());
        const std::string_view requestLine = head.substr(0, lineEnd);
        const std::size_t methodEnd = requestLine.find(' ');
        const std::size_t pathEnd = requestLine.rfind(' ');
        // Two separate spaces are required. In "GET /a HTTP/1.1" they are at 3 and 6, which gives
        // a path of 6 - 3 - 1 = 2 characters.
        if (methodEnd == std::string_view::npos || pathEnd <= methodEnd) return false;
        request.method = std::string(requestLine.substr(0, methodEnd));
        request.path = std::string(requestLine.substr(methodEnd + 1, pathEnd - methodEnd - 1));
        for (std::size_t start = lineEnd + 2; start < head.size();) {
            const std::size_t end = std::min(head.find("\r\n", start), head.size());
            const std::string_view line = head.substr(start, end - start);
            const std::size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                std::string_view value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
            }
            start = end + 2;
        }
        // Stays 0 when the header is absent or does not start with a number, so the body is then
        // empty.
        std::size_t bodyLength = 0;
        if (std::optional<std::string> length = request.Header("Content-Length"))
            std::from_chars(length->data(), length->data() + length->size(), bodyLength);
        const std::size_t bodyStart = headEnd + 4;
        while (buffer.size() < bodyStart + bodyLength)
            if (!Receive(fd, buffer)) return false;
        request.body = buffer.substr(bodyStart, bodyLength);
        // Bytes after the body belong to the next request and stay in the buffer.
        buffer.erase(0, bodyStart + bodyLength);
        return true;
    }

    bool Receive(int fd, std::string& buffer) {
        if (!WaitReadable(fd)) return false;
        char chunk[4096];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        // 0 means the peer closed and a negative value is an error; both end the connection.
        if (got <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    bool SendAll(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            // Waits for room in slices, so a peer that does not read cannot hold up the
            // destructor.
            pollfd entry{fd, POLLOUT, 0};
            if (::poll(&entry, 1, 10) <= 0) {
                if (Stopping()) return false;
                continue;
            }
            // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end
            // the whole test process.
            const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (sent <= 0) return false;
            // send may take just a part, so the loop goes on with the rest.
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // False once the server stops.
    bool Sleep(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex_);
        // Waits on the gate condition so the destructor can cut the delay short; an opened gate
        // merely makes it check again and wait on.
        gateChanged_.wait_for(lock, delay, [&] { return stopping_; });
        return !stopping_;
    }

    bool WaitGate(const std::string& gate) {
        std::unique_lock lock(mutex_);
        // The result of the wait is ignored: after the time limit the step goes ahead as if the
        // gate were open.
        gateChanged_.wait_for(lock, kGateLimit, [&] { return stopping_ || openGates_.count(gate) > 0; });
        return !stopping_;
    }

    void Serve(int fd) {
        // Lives across requests, since one read may bring in the start of the next.
        std::string buffer;
        bool open = true;
        while (open) {
            Request request;
            if (!ReadRequest(fd, buffer, request)) break;
            Response response;
            {
                std::lock_guard lock(mutex_);
                // Logged before the answer is played, so a client that has its answer will find
                // the request in Requests().
                requests_.push_back(request);
                auto route = routes_.find(request.path);
                // Copied so the lock can be released: the gate and delay waits below take the same
                // mutex.
                response = route != routes_.end() ? route->second : Reply("HTTP/1.1 404 Not Found", {}, "");
            }
            for (const Step& step : response.steps) {
                // The order is gate, delay, send. The first to fail, because of a stop or a lost
                // peer, skips the rest and ends the connection.
                open = (step.gate.empty() || WaitGate(step.gate)) && Sleep(step.delay) && SendAll(fd, step.bytes);
                if (!open) break;
            }
            // Otherwise the connection stays open for another request.
            open = open && !response.close;
        }
        ::close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    // Mutable so that the const Requests() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable gateChanged_;
    bool stopping_ = false;
    std::vector<std::thread> connections_;
    std::map<std::string, Response> routes_;
    std::set<std::string> openGates_;
    std::vector<Request> requests_;
};

}  // namespace platform::testing
