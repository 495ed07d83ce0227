/*
 * Runs a loopback HTTP or HTTPS server in which one thread accepts connections and hands each to a
 * worker thread of its own. A worker reads a single request, logs it, looks up a fault for its
 * path, and then sends the normal answer, a spoiled version of it, or nothing before closing the
 * socket. Normal answers come from a registered handler first and from the served folder second.
 * The log, routes, faults, open sockets and worker list are shared under mutex_, which is released
 * before any handler runs or any reply is sent. Shutdown goes in a fixed order: accept thread,
 * open sockets, workers, then the TLS context.
 */
#include "tests/support/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "engine/io/SafePath.h"
#include "engine/text/Ascii.h"
#include "engine/text/Escapes.h"

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// A code not listed still gets a phrase, so the status line keeps its three parts for any status a
// handler or fault chooses.
const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// One accepted connection, plain or TLS.
struct Connection {
    int fd = -1;         // The socket.
    SSL* ssl = nullptr;  // Set for https.

    // TLS failure and TLS close both come back as -1, while a plain socket reports an orderly
    // close as 0. Callers therefore test for n <= 0.
    ssize_t Recv(char* buffer, std::size_t size) {
        if (ssl) {
            const int n = SSL_read(ssl, buffer, static_cast<int>(size));
            return n > 0 ? n : -1;
        }
        while (true) {
            const ssize_t n = ::recv(fd, buffer, size, 0);
            // Only an interrupted call is retried; a receive timeout is passed on as -1 and ends
            // the request.
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }

    // Loops because one send may take only part of the data. Empty data succeeds without a call,
    // so SSL_write is not asked to write zero bytes.
    bool SendAll(std::string_view data) {
        while (!data.empty()) {
            ssize_t n;
            if (ssl) {
                const int w = SSL_write(ssl, data.data(), static_cast<int>(data.size()));
                n = w > 0 ? w : -1;
            } else {
                // Without MSG_NOSIGNAL, writing to a peer that has hung up would raise SIGPIPE
                // instead of returning an error.
                n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
            }
            if (n < 0) return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
};

// A fresh P-256 key and a self-signed certificate for it, valid for a day,
// naming subjectAltName (e.g. "IP:127.0.0.1" or "DNS:other.test").
SSL_CTX* MakeTlsContext(const std::string& subjectAltName, std::string& pem) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    SSL_CTX* ctx = nullptr;
    bool ok = key && cert;
    if (ok) {
        // The version field counts from zero, so 2 means X.509 v3, which the extensions below
        // require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Starting an hour in the past lets a client whose clock runs slightly behind accept the
        // certificate.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("loopback test"), -1, -1, 0);
        // Issuer equal to subject makes the certificate self-signed. The name is copied, so its
        // entry has to be added first.
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        // A malformed subjectAltName yields null here, which clears ok and ends in the exception
        // below.
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, subjectAltName.c_str());
        X509_EXTENSION* basic = X509V3_EXT_conf_nid(nullptr, &v3, NID_basic_constraints, "critical,CA:TRUE");
        // Signing comes last because the signature covers the extensions. X509_add_ext stores
        // copies, so the originals are freed either way.
        ok = san && basic && X509_add_ext(cert, san, -1) && X509_add_ext(cert, basic, -1) &&
             X509_sign(cert, key, EVP_sha256()) > 0;
        X509_EXTENSION_free(san);
        X509_EXTENSION_free(basic);
    }
    if (ok) {
        ctx = SSL_CTX_new(TLS_server_method());
        // The context takes its own references to the certificate and key, which is why both can
        // be freed further down.
        ok = ctx && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
    }
    if (ok) {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char* data = nullptr;
        const long len = BIO_get_mem_data(bio, &data);
        // The data pointer refers to memory inside the BIO, so the text is copied out before
        // BIO_free.
        pem.assign(data, static_cast<std::size_t>(len));
        BIO_free(bio);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) {
        SSL_CTX_free(ctx);
        throw std::runtime_error("test http server: cannot make a TLS certificate");
    }
    return ctx;
}

// Reads one request; false when the peer sent nothing usable in time.
bool ReadRequest(Connection& conn, HttpRequest& request) {
    constexpr std::size_t kMaxHead = 64 * 1024;
    constexpr std::size_t kMaxBody = 16 * 1024 * 1024;
    std::string data;
    char buffer[8192];
    std::size_t headEnd = std::string::npos;
    // The whole buffer is searched again after each read, so a blank line split across two reads
    // is still found.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        // The limit is tested before each read, so the data can exceed it by up to one 8192-byte
        // buffer.
        if (data.size() > kMaxHead) return false;
        const ssize_t n = conn.Recv(buffer, sizeof buffer);
        if (n <= 0) return false;  // closed, error or the receive timeout
        data.append(buffer, static_cast<std::size_t>(n));
    }
    std::istringstream head(data.substr(0, headEnd));
    std::string line;
    if (!std::getline(head, line)) return false;
    // The final line of the head has already lost its line ending with the cut at headEnd, so the
    // carriage return is removed only if present.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream first(line);
    std::string version;
    first >> request.method >> request.target >> version;
    if (request.method.empty() || request.target.empty()) return false;
    // "/a?x=1" gives "/a". Without a question mark, find returns npos and substr keeps the whole
    // target.
    request.path = request.target.substr(0, request.target.find('?'));
    std::size_t contentLength = 0;
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Splitting at the first colon keeps later ones in the value: "Host: a:80" gives "a:80".
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        request.headers.emplace_back(line.substr(0, colon), value);
        if (engine::EqualNoCase(line.substr(0, colon), "content-length")) {
            try {
                // stoul throws on text that is not a number or is out of range, and the request is
                // then answered with 400. If the header is repeated, the last value counts.
                contentLength = std::stoul(value);
            } catch (const std::exception&) {
                return false;
            }
        }
    }
    if (contentLength > kMaxBody) return false;
    // The last read of the head may already have brought part of the body; the 4 skips the blank
    // line's "\r\n\r\n".
    request.body = data.substr(headEnd + 4);
    while (request.body.size() < contentLength) {
        const ssize_t n = conn.Recv(buffer, sizeof buffer);
        if (n <= 0) return false;
        request.body.append(buffer, static_cast<std::size_t>(n));
    }
    // Drops bytes beyond the announced length: with 5 announced and 8 received, 5 remain. Without
    // Content-Length the body ends up empty.
    request.body.resize(contentLength);
    return true;
}

// Builds everything up to and including the blank line. The length is a separate argument, so the
// head can announce a size independently of how many body bytes the caller then sends.
std::string Head(const HttpResponse& response, std::size_t length) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    bool hasType = false;
    for (const auto& [k, v] : response.headers) {
        head += k + ": " + v + "\r\n";
        if (engine::EqualNoCase(k, "content-type")) hasType = true;
    }
    if (!hasType) head += "Content-Type: application/octet-stream\r\n";
    head += "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    return head;
}

}  // namespace

// The first matching header wins when a name occurs more than once.
std::string HttpRequest::Header(std::string_view name) const {
    for (const auto& [k, v] : headers) {
        if (engine::EqualNoCase(k, name)) return v;
    }
    return "";
}

HttpServer::HttpServer() : HttpServer(Options{}) {}

HttpServer::HttpServer(Options options) : options_(std::move(options)) {
    if (options_.tls) {
        // OpenSSL writes with plain write(): a client that hangs up on a
        // certificate it refuses must not kill the test process.
        std::signal(SIGPIPE, SIG_IGN);
        // Done before the socket is opened, so a failure here leaves no descriptor to close.
        tlsContext_ = MakeTlsContext(options_.subjectAltName, certificatePem_);
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("test http server: socket failed");
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname then writes the chosen one back into
    // addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listenFd_);
        // The destructor does not run when this constructor throws, so cleanup happens here.
        // Without TLS the pointer is null, which SSL_CTX_free accepts.
        SSL_CTX_free(static_cast<SSL_CTX*>(tlsContext_));
        throw std::runtime_error("test http server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(addr.sin_port);
    // Must be set before the thread starts, because AcceptLoop tests it on its first pass and
    // would otherwise quit at once.
    running_ = true;
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

HttpServer::~HttpServer() {
    // Workers create their sessions from tlsContext_, so they must be joined before it is freed.
    Stop();
    SSL_CTX_free(static_cast<SSL_CTX*>(tlsContext_));
}

std::string HttpServer::Url(std::string_view path) const {
    return (options_.tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) +
           std::string(path);
}

// Replaces any earlier handler for the path and may be called while serving; a request that has
// already copied the old handler finishes with it.
void HttpServer::Route(std::string path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[std::move(path)] = std::move(handler);
}

// Replaces an earlier fault for the path together with its remaining count.
void HttpServer::Fault(std::string path, HttpFault fault) {
    std::lock_guard lock(mutex_);
    faults_[std::move(path)] = fault;
}

void HttpServer::ClearFault(const std::string& path) {
    std::lock_guard lock(mutex_);
    faults_.erase(path);
}

std::vector<HttpRequest> HttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can read it while workers go on appending.
    return log_;
}

std::vector<std::string> HttpServer::RequestTargets() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const HttpRequest& r : log_)
        out.push_back(r.target);
    return out;
}

std::size_t HttpServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return log_.size();
}

bool HttpServer::WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The condition is tested before waiting, so requests that have already arrived count. The log
    // is never trimmed, so n is a total since the server started.
    return changed_.wait_for(lock, timeout, [&] { return log_.size() >= n; });
}

// Joining the accept thread first guarantees that no new socket or worker appears while the rest
// is wound down. A later call finds nothing left to join.
void HttpServer::Stop() {
    running_ = false;
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        // Shutdown wakes workers blocked in a read or write but leaves closing to them. Holding
        // the lock keeps a descriptor from being closed, and its number reused, during the loop.
        for (int fd : openFds_)
            ::shutdown(fd, SHUT_RDWR);
        workers.swap(workers_);
    }
    // Joined outside the lock, because each worker needs mutex_ to finish.
    for (auto& t : workers)
        t.join();
}

void HttpServer::AcceptLoop() {
    const auto deadline = Clock::now() + options_.timeLimit;
    while (running_ && Clock::now() < deadline) {
        {
            std::lock_guard lock(mutex_);
            // Counts accepted connections, including those that fail the handshake or send no
            // usable request.
            if (accepted_ >= options_.requestLimit) break;
        }
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms timeout bounds how long a cleared running_ or a passed deadline can go
        // unnoticed.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Three seconds without progress fails a socket read or write, so a silent client cannot
        // hold a worker indefinitely.
        timeval tv{3, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        // Held until the worker is stored, so its descriptor is listed before the worker can
        // remove it and Stop sees both together.
        std::lock_guard lock(mutex_);
        ++accepted_;
        openFds_.push_back(fd);
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
    running_ = false;
    // Later clients are refused at once instead of waiting in the backlog.
    ::close(listenFd_);
    // After construction only this thread uses listenFd_, so it needs no lock.
    listenFd_ = -1;
}

std::optional<std::filesystem::path> HttpServer::FileFor(const HttpRequest& request) const {
    if (options_.root.empty() || request.method != "GET") return std::nullopt;
    // Drops the leading slash and decodes before the check, so the check sees the same text that
    // is joined to the root: "/a%20b.txt" becomes "a b.txt".
    const std::string relative = engine::PercentDecode(request.path.substr(request.path.empty() ? 0 : 1));
    if (!engine::IsSafeRelativePath(relative)) return std::nullopt;
    std::error_code ec;
    std::filesystem::path file = options_.root / relative;
    // The error_code overload reports failure as false instead of throwing; a directory also gives
    // no file.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

HttpResponse HttpServer::Answer(const HttpRequest& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto it = routes_.find(request.path);
        // The handler is copied so that it can run without the lock. It may then call Route or
        // Requests without deadlock, and a slow one does not hold up other workers.
        if (it != routes_.end()) handler = it->second;
    }
    if (handler) return handler(request);
    const auto file = FileFor(request);
    if (!file) return {404, "not found"};
    std::ifstream in(*file, std::ios::binary);
    if (!in) return {404, "not found"};
    std::stringstream body;
    body << in.rdbuf();
    return {200, body.str()};
}

void HttpServer::Serve(int fd) {
    Connection conn{fd};
    if (tlsContext_) {
        conn.ssl = SSL_new(static_cast<SSL_CTX*>(tlsContext_));
        if (conn.ssl) SSL_set_fd(conn.ssl, fd);
        // The handshake runs on the worker, so a slow client does not delay accepting others.
        if (!conn.ssl || SSL_accept(conn.ssl) != 1) {
            // The client refused the certificate (or is not speaking TLS).
            SSL_free(conn.ssl);
            ERR_clear_error();
            std::lock_guard lock(mutex_);
            ::close(fd);
            std::erase(openFds_, fd);
            return;
        }
    }
    HttpRequest request;
    if (ReadRequest(conn, request)) {
        bool faulty = false;
        HttpFault fault;
        {
            std::lock_guard lock(mutex_);
            // Logged before the reply, so a test that has its response also finds the request in
            // the log. Faulted requests are logged too, unparsable ones are not.
            log_.push_back(request);
            auto it = faults_.find(request.path);
            if (it != faults_.end()) {
                faulty = true;
                fault = it->second;
                // With times 2, the first request leaves 1 and the second reaches 0 and removes
                // the entry; -1 is never decremented. The fault was copied first because erase
                // destroys it.
                if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
            }
        }
        changed_.notify_all();

        if (!faulty) {
            const HttpResponse response = Answer(request);
            conn.SendAll(Head(response, response.body.size()) + response.body);
        } else if (fault.kind == HttpFault::Kind::Status) {
            const std::string body = "fault " + std::to_string(fault.status);
            conn.SendAll(Head({fault.status, body}, body.size()) + body);
        } else if (fault.kind == HttpFault::Kind::Truncate) {
            const HttpResponse response = Answer(request);
            // Clamped to the body: for 100 bytes cut at 10, the head announces 100 and 10 follow,
            // while a 4-byte body is sent whole.
            const std::size_t cut = std::min(fault.truncateAt, response.body.size());
            conn.SendAll(Head(response, response.body.size()) + response.body.substr(0, cut));
        } else if (fault.kind == HttpFault::Kind::Slow) {
            const HttpResponse response = Answer(request);
            bool ok = conn.SendAll(Head(response, response.body.size()));
            // A chunk size of 0 would never advance the loop. A 40-byte body in chunks of 16 goes
            // out as 16, 16 and 8.
            const std::size_t chunk = std::max<std::size_t>(1, fault.chunkSize);
            // A failed send, Stop or a server limit ends the body early, so Stop waits for at most
            // the current delay and send.
            for (std::size_t at = 0; ok && running_ && at < response.body.size(); at += chunk) {
                std::this_thread::sleep_for(fault.chunkDelay);
                ok = conn.SendAll(std::string_view(response.body).substr(at, chunk));
            }
        } else if (fault.kind == HttpFault::Kind::Corrupt) {
            HttpResponse response = Answer(request);
            // An empty body has nothing to alter, so it gets one byte to make the result differ.
            if (response.body.empty()) response.body = "?";
            for (char& c : response.body)
                c = static_cast<char>(c ^ 0x5a);
            conn.SendAll(Head(response, response.body.size()) + response.body);
        }
        // Drop: nothing is sent.
    } else {
        // Also reached after a timeout or an early close; the result of the send is ignored
        // because the connection ends either way.
        const std::string body = "bad request";
        conn.SendAll(Head({400, body}, body.size()) + body);
    }
    if (conn.ssl) {
        // Sends the TLS close notice without waiting for the peer's, and must come before the
        // socket is closed.
        SSL_shutdown(conn.ssl);
        SSL_free(conn.ssl);
        ERR_clear_error();
    }
    // Closing and unlisting happen under one lock, so Stop cannot shut down a number that already
    // belongs to another socket.
    std::lock_guard lock(mutex_);
    ::close(fd);
    std::erase(openFds_, fd);
}

}  // namespace testsupport
