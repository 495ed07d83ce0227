/*
 * Plays a scripted peer for client tests over real loopback TCP sockets. The factory functions
 * build steps, and a background thread accepts one connection at a time and runs the whole step
 * list on it from the start, passing traffic through one transform per direction that a key
 * exchange can replace. Frames read by the script, connection counts and the last error are kept
 * under one mutex, and every change to them signals the condition the Wait functions sleep on. The
 * time limit and the frame count belong to the server as a whole, so later connections get what
 * earlier ones left.
 */
#include "tests/support/FakeGameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "net/link/LinkHelper.h"
#include "net/octets/OctetsStream.h"
#include "net/codec/Security.h"

namespace testsupport {

using Aio::Bytes;
using Clock = std::chrono::steady_clock;

// A negative count echoes until the peer closes, since the loop in Conn::Run then has no upper
// bound.
FakeGameServer::Step FakeGameServer::Echo(int frames) {
    Step s;
    s.kind = Step::Kind::Echo;
    s.count = frames;
    return s;
}
FakeGameServer::Step FakeGameServer::SendFrame(int type, Bytes payload) {
    Step s;
    s.kind = Step::Kind::SendFrame;
    s.type = type;
    s.bytes = std::move(payload);
    return s;
}
// The bytes go out exactly as given, without a frame header, without the output transform and
// without counting as a frame. With 10 bytes and chunks {3, 4} the writes are 3, 4 and then the
// remaining 3, with the pause after each listed chunk but not after the rest.
FakeGameServer::Step FakeGameServer::SendRaw(Bytes bytes, std::vector<int> chunks, int pauseMs) {
    Step s;
    s.kind = Step::Kind::SendRaw;
    s.bytes = std::move(bytes);
    s.chunks = std::move(chunks);
    s.pauseMs = pauseMs;
    return s;
}
// Unlike Echo, this step demands its frames: a peer that closes before the last one ends the
// script with an error.
FakeGameServer::Step FakeGameServer::ReadFrames(int frames) {
    Step s;
    s.kind = Step::Kind::ReadFrames;
    s.count = frames;
    return s;
}
FakeGameServer::Step FakeGameServer::Close() {
    Step s;
    s.kind = Step::Kind::Close;
    return s;
}
// Steps listed after this one are not run, because the script ends once the peer has gone.
FakeGameServer::Step FakeGameServer::StopReading() {
    Step s;
    s.kind = Step::Kind::StopReading;
    return s;
}
FakeGameServer::Step FakeGameServer::KeyExchange() {
    Step s;
    s.kind = Step::Kind::KeyExchange;
    return s;
}
FakeGameServer::Step FakeGameServer::Sleep(int ms) {
    Step s;
    s.kind = Step::Kind::Sleep;
    s.pauseMs = ms;
    return s;
}

// Each payload is a four-byte frame index followed by the same tail, so a receiver can check both
// order and completeness.
FakeGameServer::Step FakeGameServer::Flood(int frames, int type, Bytes tail) {
    Step s;
    s.kind = Step::Kind::Flood;
    s.count = frames;
    s.type = type;
    s.bytes = std::move(tail);
    return s;
}

namespace {

// Ends the current connection's script (peer gone, limits reached, stop).
struct ConnectionEnded : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Takes the encoded length from the top bits of the first byte: 0x05 needs 1 byte, 0x81 needs 2,
// 0xC5 needs 4 and 0xE0 needs 5. Returns false while the number is still incomplete and moves pos
// only on success, so the caller can simply try again when more bytes have arrived.
bool ReadCompact(const std::uint8_t* d, int count, int& pos, int& value) {
    if (pos >= count) return false;
    const std::uint8_t b = d[pos];
    const int need = (b & 0xE0) == 0xE0 ? 5 : (b & 0xC0) == 0xC0 ? 4 : (b & 0x80) ? 2 : 1;
    if (count - pos < need) return false;
    auto o = std::make_shared<Aio::Octets>();
    o->Append(std::span(d + pos, static_cast<std::size_t>(need)));
    Aio::OctetsStream s(o);
    value = s.UnmarshalSize();
    pos += need;
    return true;
}

Bytes Md5(const Bytes& data) {
    Bytes digest(16);
    unsigned int length = 0;
    static const unsigned char empty = 0;
    // An empty vector may return a null data(), so a valid address is passed with length 0
    // instead.
    if (!EVP_Digest(data.empty() ? &empty : data.data(), data.size(), digest.data(), &length, EVP_md5(),
                    nullptr))
        throw std::runtime_error("MD5 failed");
    return digest;
}

}  // namespace

// One accepted connection and its two transforms.
struct FakeGameServer::Conn {
    Conn(FakeGameServer& s, int f, Clock::time_point d) : server(s), fd(f), deadline(d) {}

    FakeGameServer& server;
    int fd;
    Clock::time_point deadline;
    // Both directions start untransformed. KeyExchange replaces them one at a time, at different
    // points of the handshake.
    std::shared_ptr<Aio::ISecurity> input = Aio::NullSecurity::Instance;
    std::shared_ptr<Aio::ISecurity> output = Aio::NullSecurity::Instance;
    Aio::Octets inbuf;

    // Every waiting loop calls this, which is how a stop or a limit gets out of a step. The frame
    // comparison is strict: with a limit of 10, the script is ended after the 11th frame has been
    // counted.
    void CheckRunning() const {
        if (server.stopping_) throw ConnectionEnded("stopped");
        if (Clock::now() > deadline) throw ConnectionEnded("time limit");
        if (server.frames_ > server.options_.frameLimit) throw ConnectionEnded("frame limit");
    }

    void WriteAll(const std::uint8_t* p, std::size_t n) {
        while (n > 0) {
            CheckRunning();
            pollfd pf{fd, POLLOUT, 0};
            // The short poll timeout bounds how long a peer that does not read can hold the thread
            // before the limits are checked again.
            if (::poll(&pf, 1, 20) <= 0) continue;
            // MSG_NOSIGNAL turns a write to a closed connection into an error code, where SIGPIPE
            // would by default end the test process. A partial send is normal, so the loop goes on
            // from the first unsent byte.
            const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w < 0) {
                if (errno == EAGAIN || errno == EINTR) continue;
                throw ConnectionEnded(std::system_category().message(errno));
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
    }

    // A frame is the compact type, the compact payload size and the payload. It passes through the
    // output transform in one call, so frames must be sent in the order the peer will decipher
    // them.
    void Send(int type, const Bytes& payload) {
        Aio::OctetsStream os;
        os.MarshalSize(type);
        os.MarshalBytes(payload);
        Aio::Octets& out = output->Update(*os.Data());
        WriteAll(out.Data(), static_cast<std::size_t>(out.Count()));
        ++server.frames_;
    }

    // Reads until one whole frame is in; nothing when the peer closed.
    std::optional<FakeFrame> ReadFrame() {
        for (;;) {
            // Each pass parses the header again from the start of inbuf, so nothing has to be
            // remembered about a half-received frame. For type 5 with a 3-byte payload the header
            // takes 2 bytes: with 4 bytes buffered only 2 of 3 are there and it reads on; with 5
            // the frame is returned and 5 bytes are erased. Further bytes stay for the next call.
            int pos = 0, type = 0, length = 0;
            const int count = inbuf.Count();
            if (ReadCompact(inbuf.Data(), count, pos, type) &&
                ReadCompact(inbuf.Data(), count, pos, length)) {
                // A stream deciphered with the wrong key yields nonsense lengths. Ending here
                // avoids buffering towards a frame that will not be complete; 64 MiB is the
                // largest length accepted.
                if (length < 0 || length > (64 << 20))
                    throw ConnectionEnded("unusable frame length from the client");
                if (count - pos >= length) {
                    FakeFrame f{type, Bytes(inbuf.Data() + pos, inbuf.Data() + pos + length)};
                    inbuf.Erase(0, pos + length);
                    ++server.frames_;
                    return f;
                }
            }
            CheckRunning();
            pollfd pf{fd, POLLIN, 0};
            if (::poll(&pf, 1, 20) <= 0) continue;
            Aio::Octets chunk(65536);
            const ssize_t r = ::recv(fd, chunk.Data(), 65536, MSG_DONTWAIT);
            if (r < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // A receive error counts as a close here, just like the 0 of an orderly shutdown. An
            // incomplete frame left in inbuf is dropped with the connection.
            if (r <= 0) return std::nullopt;
            chunk.SetCount(static_cast<int>(r));
            // Bytes are transformed once, on arrival, so inbuf holds only plain data. That is why
            // the input transform can be replaced without touching what is already buffered.
            inbuf.Append(input->Update(chunk));
        }
    }

    FakeFrame Expect() {
        auto f = ReadFrame();
        if (!f) throw ConnectionEnded("peer closed");
        return *f;
    }

    // Called on the server thread while tests read the list from their own, hence the lock. The
    // notification wakes WaitForReceived.
    void Record(const FakeFrame& f) {
        std::lock_guard lock(server.mutex_);
        server.received_.push_back(f);
        server.changed_.notify_all();
    }

    // Waits without reading until the peer goes away.
    void Hold() {
        for (;;) {
            CheckRunning();
            // POLLIN is left out on purpose: waiting data would otherwise wake the poll at once,
            // again and again. POLLHUP and POLLERR are reported without being requested.
            pollfd pf{fd, POLLRDHUP, 0};
            if (::poll(&pf, 1, 20) > 0 && (pf.revents & (POLLRDHUP | POLLHUP | POLLERR))) return;
        }
    }

    // The server nonce goes out in plain as frame type 1, and the client answers with type 2,
    // carrying the user name and its own nonce. Each direction gets its own key: the server nonce
    // keys what the client sends, the client nonce keys what the server sends. Steps that should
    // send ciphered frames must come after this one.
    void KeyExchange() {
        const auto& o = server.options_;
        Bytes nonce = o.serverNonce;
        // Without a configured nonce the bytes 0 to 15 are used, which keeps runs repeatable.
        if (nonce.empty())
            for (int i = 0; i < 16; ++i)
                nonce.push_back(static_cast<std::uint8_t>(i));
        Aio::OctetsStream hello;
        hello.MarshalBytes(nonce);
        Send(1, hello.Data()->GetBytes());

        const Bytes user(o.userName.begin(), o.userName.end());
        const Bytes token(o.token.begin(), o.token.end());
        const Bytes digest = Md5(Aio::LinkHelper::Concat(user, token));
        // The client ciphers everything from its reply on with this key.
        auto in = std::make_shared<Aio::Arc4Security>();
        in->SetParameter(Aio::Octets(Aio::LinkHelper::GenerateKeyByPassword(user, digest, nonce)));
        // Bytes already received stay plain; only what follows is deciphered.
        input = in;

        // The reply is already ciphered, so the input transform had to be in place before this
        // read. It is recorded before the checks, which lets a test inspect a reply that was
        // refused.
        const FakeFrame reply = Expect();
        Record(reply);
        if (reply.type != 2) throw ConnectionEnded("expected the key-exchange reply (type 2)");
        Aio::OctetsStream rs(
            std::make_shared<Aio::Octets>(Bytes(reply.payload), static_cast<int>(reply.payload.size())));
        const Bytes gotUser = rs.UnmarshalBytes();
        const Bytes clientNonce = rs.UnmarshalBytes();
        if (gotUser != user) throw ConnectionEnded("the key-exchange reply names another user");
        auto out = std::make_shared<Aio::CompressArc4Security>();
        out->SetParameter(Aio::Octets(Aio::LinkHelper::GenerateKeyByPassword(user, digest, clientNonce)));
        // Replaced last, because the key needs the client's nonce and the hello had to go out
        // untransformed.
        output = out;
    }

    // Returning ends the connection without an error, while an exception becomes LastError. In
    // both cases the caller closes the socket, which is all the Close step relies on.
    void Run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            switch (step.kind) {
                case Step::Kind::Echo:
                    for (int i = 0; step.count < 0 || i < step.count; ++i) {
                        auto f = ReadFrame();
                        if (!f) return;
                        Record(*f);
                        Send(f->type, f->payload);
                    }
                    break;
                case Step::Kind::SendFrame:
                    Send(step.type, step.bytes);
                    break;
                case Step::Kind::SendRaw: {
                    std::size_t at = 0;
                    for (int piece : step.chunks) {
                        // A chunk larger than what is left is cut to the remainder, so the offset
                        // never passes the end. The final write then has 0 bytes and returns at
                        // once.
                        const std::size_t n =
                            std::min(step.bytes.size() - at, static_cast<std::size_t>(piece));
                        WriteAll(step.bytes.data() + at, n);
                        at += n;
                        if (step.pauseMs > 0)
                            std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
                    }
                    WriteAll(step.bytes.data() + at, step.bytes.size() - at);
                    break;
                }
                case Step::Kind::ReadFrames:
                    for (int i = 0; i < step.count; ++i)
                        Record(Expect());
                    break;
                case Step::Kind::Close:
                    return;
                case Step::Kind::StopReading:
                    Hold();
                    return;
                case Step::Kind::KeyExchange:
                    KeyExchange();
                    break;
                case Step::Kind::Flood: {
                    Bytes payload(4 + step.bytes.size());
                    std::copy(step.bytes.begin(), step.bytes.end(), payload.begin() + 4);
                    for (int i = 0; i < step.count; ++i) {
                        // The index is written with its highest byte first: frame 258 starts with
                        // 0, 0, 1, 2.
                        for (int b = 0; b < 4; ++b)
                            payload[static_cast<std::size_t>(b)] =
                                static_cast<std::uint8_t>(i >> (24 - 8 * b));
                        Send(step.type, payload);
                    }
                    break;
                }
                case Step::Kind::Sleep: {
                    const auto until = Clock::now() + std::chrono::milliseconds(step.pauseMs);
                    // Sleeping in 5 ms slices lets Stop or the time limit end a long pause early.
                    while (Clock::now() < until) {
                        CheckRunning();
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    break;
                }
            }
        }
        // Script done without a close: keep recording until the peer goes.
        while (auto f = ReadFrame())
            Record(*f);
    }
};

FakeGameServer::FakeGameServer() : FakeGameServer(Options{}) {}

FakeGameServer::FakeGameServer(Options options) : options_(std::move(options)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::system_error(errno, std::system_category(), "socket");
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Set on the listening socket before listen, because accepted sockets take their buffer size
    // from it and the TCP window is negotiated during the handshake.
    if (options_.receiveBufferSize > 0)
        ::setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &options_.receiveBufferSize,
                     sizeof options_.receiveBufferSize);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only, always
    addr.sin_port = htons(static_cast<std::uint16_t>(options_.port));
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 8) != 0) {
        // errno is saved first because close may overwrite it. The socket is closed by hand here
        // since the destructor does not run when a constructor throws.
        const int e = errno;
        ::close(listenFd_);
        throw std::system_error(e, std::system_category(), "bind/listen on 127.0.0.1");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    // With port 0 the system picks a free one, so the real number has to be read back from the
    // bound socket.
    port_ = ntohs(addr.sin_port);
    // Started last: the thread uses the socket and the options, which must be complete by then.
    thread_ = std::thread([this] { Run(); });
}

FakeGameServer::~FakeGameServer() {
    // The order matters: the thread polls listenFd_, so it must have ended before the descriptor
    // is closed and its number can be reused.
    Stop();
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

// Only raises the flag and does not wait. The polling loops look at it at least every 20 ms or so,
// and the join is left to the destructor.
void FakeGameServer::Stop() {
    stopping_ = true;
}

void FakeGameServer::Run() {
    // Computed once for the server's lifetime and handed to every connection; a new connection
    // does not restart the clock.
    const auto deadline = Clock::now() + std::chrono::milliseconds(options_.timeLimitMs);
    while (!stopping_ && Clock::now() < deadline && frames_ <= options_.frameLimit) {
        pollfd pf{listenFd_, POLLIN, 0};
        if (::poll(&pf, 1, 20) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        {
            std::lock_guard lock(mutex_);
            // Counted before the script runs, so WaitForConnections can return while the first
            // step is still pending.
            ++connections_;
            changed_.notify_all();
        }
        Conn conn{*this, fd, deadline};
        std::string error;
        try {
            conn.Run(options_.steps);
        } catch (const std::exception& e) {
            error = e.what();
        }
        ::close(fd);
        std::lock_guard lock(mutex_);
        // The socket is already closed here, and the count and the error change under one lock. A
        // test that has waited for the connection to finish therefore sees its error too. A later
        // connection that ends cleanly leaves an earlier error in place.
        ++finished_;
        if (!error.empty()) lastError_ = error;
        changed_.notify_all();
    }
    stopped_ = true;
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

// Returns a copy, so the caller can go through the frames while the server thread keeps adding to
// its own list.
std::vector<FakeFrame> FakeGameServer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

int FakeGameServer::Connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

int FakeGameServer::FinishedConnections() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

std::string FakeGameServer::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

// n is the total since the server started, over all connections. The condition is tested before
// sleeping, so frames that arrived earlier count at once; false means the time ran out with fewer
// than n.
bool FakeGameServer::WaitForReceived(std::size_t n, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return received_.size() >= n; });
}

bool FakeGameServer::WaitForConnections(int n, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return connections_ >= n; });
}

bool FakeGameServer::WaitForFinished(int n, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return finished_ >= n; });
}

}  // namespace testsupport
