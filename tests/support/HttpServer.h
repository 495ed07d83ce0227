#pragma once
// A small HTTP/1.1 server for tests, on 127.0.0.1 and an ephemeral port.
// It serves files from a folder and/or registered routes, logs every
// request, and plays scripted faults per path (an error status, a body cut
// short, a slow body, a dropped connection). It is bounded: it stops by
// itself after a time limit or a number of requests, and the destructor
// stops it and joins its threads. One request per connection
// ("Connection: close").

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct HttpRequest {
    std::string method;                                        // "GET", "POST", ...
    std::string target;                                        // As sent: path and query.
    std::string path;                                          // The target without the query.
    std::vector<std::pair<std::string, std::string>> headers;  // In order, names as sent.
    std::string body;                                          // Raw body (Content-Length bytes).

    std::string Header(std::string_view name) const;  // case-insensitive, "" when absent
};

struct HttpResponse {
    HttpResponse() = default;
    HttpResponse(int status_, std::string body_,
                 std::vector<std::pair<std::string, std::string>> headers_ = {})
        : status(status_), body(std::move(body_)), headers(std::move(headers_)) {}

    int status = 200;                                          // Status code.
    std::string body;                                          // Body bytes.
    std::vector<std::pair<std::string, std::string>> headers;  // Extra headers.
};

struct HttpFault {
    enum class Kind {
        Status,    // Answer with `status` and a short body, whatever the path holds.
        Truncate,  // Announce the full length, send `truncateAt` bytes, close.
        Slow,      // Send the body in `chunkSize` pieces, `chunkDelay` apart.
        Drop,      // Close the connection without answering.
        Corrupt,   // Answer 200 with the body's bytes altered, same length (a wrong checksum).
    };
    Kind kind = Kind::Status;                  // What goes wrong.
    int status = 500;                          // For Status.
    std::size_t truncateAt = 0;                // For Truncate.
    std::size_t chunkSize = 16;                // For Slow.
    std::chrono::milliseconds chunkDelay{20};  // For Slow.
    int times = -1;                            // Requests it applies to; -1: all.

    static HttpFault WithStatus(int code) {
        HttpFault f;
        f.status = code;
        return f;
    }
    static HttpFault Truncated(std::size_t at) {
        HttpFault f;
        f.kind = Kind::Truncate;
        f.truncateAt = at;
        return f;
    }
    static HttpFault SlowBody(std::size_t chunk, std::chrono::milliseconds delay) {
        HttpFault f;
        f.kind = Kind::Slow;
        f.chunkSize = chunk;
        f.chunkDelay = delay;
        return f;
    }
    static HttpFault Dropped() {
        HttpFault f;
        f.kind = Kind::Drop;
        return f;
    }
    static HttpFault Corrupted() {
        HttpFault f;
        f.kind = Kind::Corrupt;
        return f;
    }
    // The same fault for the next n requests only.
    HttpFault Times(int n) const {
        HttpFault f = *this;
        f.times = n;
        return f;
    }
};

class HttpServer {
public:
    struct Options {
        std::filesystem::path root;                   // Folder served for GET; empty: none.
        std::chrono::milliseconds timeLimit{20000};   // Stops by itself after this long.
        int requestLimit = 200;                       // Stops by itself after this many requests.
        bool tls = false;                             // Serve https with a fresh self-signed certificate.
        std::string subjectAltName = "IP:127.0.0.1";  // The certificate's names, when tls.
    };

    HttpServer();
    explicit HttpServer(Options options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // The self-signed certificate in PEM form ("" without tls); a client
    // that trusts it as its CA file can verify the server.
    const std::string& certificatePem() const { return certificatePem_; }
    // "http://127.0.0.1:<port>" (https with tls) followed by the path (which should start with "/").
    std::string Url(std::string_view path = "/") const;

    // Routes match the path without the query, exactly; they win over files.
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    void Route(std::string path, Handler handler);
    void Fault(std::string path, HttpFault fault);
    void ClearFault(const std::string& path);

    std::vector<HttpRequest> Requests() const;
    // The targets (path and query) of the logged requests, in arrival order.
    std::vector<std::string> RequestTargets() const;
    std::size_t RequestCount() const;
    // Waits until at least n requests have arrived; false after the timeout.
    bool WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const;
    // The file of the served folder that a GET of this request's path is
    // answered with (routes and faults aside); none where it answers 404.
    std::optional<std::filesystem::path> FileFor(const HttpRequest& request) const;

    void Stop();
    bool running() const { return running_; }

private:
    void AcceptLoop();
    void Serve(int fd);
    HttpResponse Answer(const HttpRequest& request);

    Options options_;                   // As constructed.
    void* tlsContext_ = nullptr;        // The OpenSSL server context, with tls.
    std::string certificatePem_;        // The certificate, with tls.
    int listenFd_ = -1;                 // The listening socket.
    std::uint16_t port_ = 0;            // Bound port.
    std::atomic<bool> running_{false};  // Cleared by Stop or a limit.
    std::thread acceptThread_;          // Runs AcceptLoop.

    mutable std::mutex mutex_;                 // Guards everything below.
    mutable std::condition_variable changed_;  // Signalled on each request.
    std::vector<std::thread> workers_;         // One per connection.
    std::vector<int> openFds_;                 // Connections being served.
    std::map<std::string, Handler> routes_;
    std::map<std::string, HttpFault> faults_;
    std::vector<HttpRequest> log_;
    int accepted_ = 0;  // Connections accepted so far.
};

}  // namespace testsupport
