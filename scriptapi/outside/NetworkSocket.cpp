/*
 * Runs a TCP connection over a descriptor that is non-blocking at system level, building every
 * wait from poll and a deadline. A connect resolves the host, keeps the addresses of the socket's
 * family and tries them in turn; the blocking form does so on the caller's thread, BeginConnect on
 * a worker. The state goes from Fresh, through Connecting for the worker, to Connected; a broken
 * connection returns it to Fresh, and Closed is final. mutex_ covers the state and descriptor,
 * while the atomic cancel_ reaches a connect that is still waiting.
 */
#include "scriptapi/outside/NetworkSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "engine/log/Log.h"
#include "scriptapi/outside/NetworkDns.h"

namespace scriptapi {

namespace {

using Clock = std::chrono::steady_clock;

// The step in which waits look at the cancel flag.
constexpr int kPollStepMs = 50;

std::runtime_error Error(const std::string& what, int err) {
    return std::runtime_error(what + ": " + std::strerror(err));
}

std::string Peer(const IPAddress& address, int port) {
    return IPEndPoint{address, port}.ToString();
}

// Waits for `events` on fd until the deadline, a step at a time so that
// `cancel` is seen; the poll result (0 on time-out or cancel).
int WaitFor(int fd, short events, Clock::time_point deadline, const std::atomic<bool>* cancel) {
    for (;;) {
        if (cancel != nullptr && *cancel) return 0;
        // Rounding up keeps a last fraction alive: 0.4 ms left becomes a 1 ms poll, where rounding
        // down would give 0 and end the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return 0;
        pollfd p{fd, events, 0};
        // With a cancel flag, 120 ms left is polled as about 50, 50 and 20 ms; without one, a
        // single poll covers all the time left.
        const int step = static_cast<int>(std::min<long long>(left, cancel != nullptr ? kPollStepMs : left));
        const int rc = ::poll(&p, 1, step);
        // A signal interrupted the poll. The time left is worked out again from the fixed
        // deadline, so signals cannot stretch the wait.
        if (rc < 0 && errno == EINTR) continue;
        if (rc != 0) return rc;
    }
}

}  // namespace

Socket::Socket(int addressFamily, int socketType, int protocolType) {
    if (addressFamily != static_cast<int>(AddressFamily::InterNetwork) &&
        addressFamily != static_cast<int>(AddressFamily::InterNetworkV6))
        throw std::runtime_error("Socket: address family " + std::to_string(addressFamily) +
                                 " is not supported (InterNetwork 2 or InterNetworkV6 23)");
    if (socketType != kStream || (protocolType != kTcp && protocolType != 0))
        throw std::runtime_error("Socket: only TCP stream sockets are supported (socket type 1, protocol 6), not " +
                                 std::to_string(socketType) + "/" + std::to_string(protocolType));
    family_ = static_cast<AddressFamily>(addressFamily);
}

Socket::~Socket() {
    Close();
}

int Socket::CheckTimeout(const char* what, int ms) {
    // -1 is the class library's "for ever"; here it means the default bound.
    if (ms == -1) return 0;
    // -1 has already returned as 0, so this refuses -2 and below and anything above 60000. A
    // stored 0 makes the waits fall back to kDefaultWaitMs.
    if (ms < 0 || ms > kMaxTimeoutMs)
        throw std::runtime_error(std::string("Socket.") + what + " must be between 0 and " +
                                 std::to_string(kMaxTimeoutMs) + " ms, not " + std::to_string(ms));
    return ms;
}

int Socket::ConnectWaitMs() const {
    return sendTimeoutMs_ > 0 ? sendTimeoutMs_ : kDefaultWaitMs;
}

std::vector<IPAddress> Socket::Targets(const char* op, const std::string& host) const {
    std::vector<IPAddress> all = Dns::Resolve(host, Dns::kResolveLimit);
    std::vector<IPAddress> ours;
    // Copying keeps the resolver's order, which is the order Open tries the addresses in.
    std::copy_if(all.begin(), all.end(), std::back_inserter(ours),
                 [&](const IPAddress& a) { return a.GetAddressFamily() == family_; });
    if (ours.empty())
        throw std::runtime_error(std::string(op) + ": host '" + host + "' has no " + AddressFamilyName(family_) +
                                 " address");
    return ours;
}

int Socket::Open(const char* op, const std::vector<IPAddress>& addresses, int port, int waitMs) const {
    if (port < 0 || port > 65535)
        throw std::runtime_error(std::string(op) + ": port " + std::to_string(port) + " is out of range (0 to 65535)");
    // One deadline serves all addresses: of 10000 ms, a first address refused after 3000 leaves
    // 7000 for the rest. The name look-up came earlier and is not counted.
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    std::string last;
    for (const IPAddress& address : addresses) {
        if (address.GetAddressFamily() != family_)
            throw std::runtime_error(std::string(op) + ": " + address.ToString() + " is not an " +
                                     AddressFamilyName(family_) + " address");
        const std::string peer = Peer(address, port);
        // Non-blocking, so that connect returns at once and the wait below can watch both the
        // deadline and cancel_. The descriptor stays this way after connecting; blocking_ only
        // decides whether Send and Receive poll.
        const int fd = ::socket(family_ == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET,
                                SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) throw Error(std::string(op) + ": cannot open a socket", errno);
        sockaddr_storage sa{};
        const unsigned len = address.ToSockaddr(port, sa);
        int err = 0;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), len) != 0) {
            err = errno;
            if (err == EINPROGRESS) {
                const int rc = WaitFor(fd, POLLOUT, deadline, &cancel_);
                // A time-out or a cancel ends the whole attempt instead of moving to the next
                // address, as no time is left or no connection is wanted.
                if (rc == 0) {
                    ::close(fd);
                    if (cancel_) throw std::runtime_error(std::string(op) + ": closed while connecting to " + peer);
                    throw std::runtime_error(std::string(op) + ": connecting to " + peer + " timed out after " +
                                             std::to_string(waitMs) + " ms");
                }
                // A failed connect also wakes the poll, so readiness alone proves nothing.
                // SO_ERROR replaces EINPROGRESS in err with the real outcome, 0 for success.
                socklen_t n = sizeof err;
                if (rc < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &n) != 0) err = errno;
            }
        }
        if (err == 0) return fd;
        ::close(fd);
        // Each failure overwrites the one before, so the caller is told only about the last
        // address tried.
        last = std::string(op) + ": cannot connect to " + peer + ": " + std::strerror(err);
    }
    throw std::runtime_error(last.empty() ? std::string(op) + ": no address to connect to" : last);
}

void Socket::Connect(const std::string& host, int port) {
    {
        // The lock is dropped before the slow look-up and connect. The state stays Fresh
        // meanwhile, which is why it is checked again before the descriptor is stored.
        std::lock_guard lock(mutex_);
        if (state_ == State::Closed) throw std::runtime_error("Socket.Connect: the socket is closed");
        if (state_ != State::Fresh) throw std::runtime_error("Socket.Connect: the socket is already connected or connecting");
    }
    const int fd = Open("Socket.Connect", Targets("Socket.Connect", host), port, ConnectWaitMs());
    std::lock_guard lock(mutex_);
    if (state_ != State::Fresh) {  // closed meanwhile by a callback
        ::close(fd);
        throw std::runtime_error("Socket.Connect: the socket was closed while connecting");
    }
    fd_ = fd;
    state_ = State::Connected;
    peer_ = host + ":" + std::to_string(port);
}

void Socket::Connect(const IPAddress& address, int port) {
    // Going through the text form also applies the family filter in Targets.
    Connect(address.ToString(), port);
}

void Socket::BeginConnect(const std::string& host, int port, ConnectCallback done) {
    // Checked on the caller's thread, so a malformed name raises here; errors found later by the
    // worker are only logged and reported as false.
    Dns::CheckName(host);
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Closed) throw std::runtime_error("Socket.BeginConnect: the socket is closed");
        if (state_ != State::Fresh)
            throw std::runtime_error("Socket.BeginConnect: the socket is already connected or connecting");
        // Set under the same lock as the check, so a second connect is refused while the worker
        // runs.
        state_ = State::Connecting;
    }
    // Assigning to a std::thread that is still joinable would terminate the program, even if its
    // function has long returned.
    if (worker_.joinable()) worker_.join();  // an earlier attempt that failed
    // Read before the worker starts, because mutex_ does not guard the time-out and a setter may
    // change it meanwhile.
    const int waitMs = ConnectWaitMs();
    worker_ = std::thread([this, host, port, waitMs, done = std::move(done)]() mutable {
        int fd = -1;
        try {
            fd = Open("Socket.BeginConnect", Targets("Socket.BeginConnect", host), port, waitMs);
        } catch (const std::exception& e) {
            engine::Log::Warning(e.what());
        }
        bool ok = false;
        {
            std::lock_guard lock(mutex_);
            if (state_ == State::Connecting) {
                if (fd >= 0) {
                    fd_ = fd;
                    peer_ = host + ":" + std::to_string(port);
                    state_ = State::Connected;
                    ok = true;
                } else {
                    state_ = State::Fresh;  // may be tried again
                }
            } else if (fd >= 0) {
                ::close(fd);  // closed meanwhile
            }
        }
        // Called after the lock is released, so the callback can use methods that take mutex_. A
        // failed Open arrives here too, with ok still false.
        done(ok);
        done.Clear();
    });
}

int Socket::ConnectedFd(const char* operation) const {
    std::lock_guard lock(mutex_);
    if (state_ == State::Closed) throw std::runtime_error(std::string("Socket.") + operation + ": the socket is closed");
    if (state_ != State::Connected || fd_ < 0)
        throw std::runtime_error(std::string("Socket.") + operation + ": the socket is not connected");
    return fd_;
}

void Socket::Fail() {
    std::lock_guard lock(mutex_);
    if (state_ != State::Connected) return;
    // Only the main thread uses the descriptor once it is connected.
    ::close(fd_);
    // The state goes back to Fresh, not Closed, so the same object can connect again. peer_ is
    // kept because callers build their message after this call.
    fd_ = -1;
    state_ = State::Fresh;
}

int Socket::Send(const std::vector<std::uint8_t>& bytes) {
    const int fd = ConnectedFd("Send");
    if (bytes.size() > static_cast<std::size_t>(kMaxTransfer))
        throw std::runtime_error("Socket.Send: " + std::to_string(bytes.size()) + " bytes is more than one send takes (" +
                                 std::to_string(kMaxTransfer) + ")");
    const int waitMs = sendTimeoutMs_ > 0 ? sendTimeoutMs_ : kDefaultWaitMs;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a broken connection into an error code instead of SIGPIPE,
        // which would end the process by default. MSG_DONTWAIT leaves all waiting to WaitFor.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        // Saved at once, since the close inside Fail may overwrite errno before the message is
        // built.
        const int err = errno;
        if (n < 0 && err == EINTR) continue;
        if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
            if (!blocking_) {
                // If 300 of 1000 bytes fitted, 300 is returned and the caller sends the rest; it
                // raises only when nothing was taken.
                if (sent > 0) break;
                throw std::runtime_error("Socket.Send: the send would block (non-blocking socket to " + peer_ + ")");
            }
            // The deadline covers the whole transfer, not each piece. A time-out leaves the
            // connection open, with the bytes counted in the message already handed over.
            if (WaitFor(fd, POLLOUT, deadline, nullptr) == 0)
                throw std::runtime_error("Socket.Send: sending to " + peer_ + " timed out after " +
                                         std::to_string(waitMs) + " ms (" + std::to_string(sent) + " bytes sent)");
            continue;
        }
        Fail();
        throw Error("Socket.Send: sending to " + peer_ + " failed", err);
    }
    return static_cast<int>(sent);
}

std::vector<std::uint8_t> Socket::Receive(int size) {
    const int fd = ConnectedFd("Receive");
    if (size < 1 || size > kMaxTransfer)
        throw std::runtime_error("Socket.Receive: size " + std::to_string(size) + " is out of range (1 to " +
                                 std::to_string(kMaxTransfer) + ")");
    if (blocking_) {
        const int waitMs = receiveTimeoutMs_ > 0 ? receiveTimeoutMs_ : kDefaultWaitMs;
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        // Returns as soon as anything arrives, so even a blocking receive may give fewer bytes
        // than asked for.
        const int rc = WaitFor(fd, POLLIN, deadline, nullptr);
        if (rc == 0)
            throw std::runtime_error("Socket.Receive: nothing received from " + peer_ + " within " +
                                     std::to_string(waitMs) + " ms");
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size));
    for (;;) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n >= 0) {
            buffer.resize(static_cast<std::size_t>(n));
            // The size is at least 1, so a count of 0 can only mean the end of the stream, not an
            // empty read.
            if (n == 0) Fail();  // the peer closed its side
            return buffer;
        }
        const int err = errno;
        if (err == EINTR) continue;
        if (err == EAGAIN || err == EWOULDBLOCK)
            throw std::runtime_error("Socket.Receive: nothing to receive yet (non-blocking socket to " + peer_ + ")");
        Fail();
        throw Error("Socket.Receive: receiving from " + peer_ + " failed", err);
    }
}

void Socket::Close() {
    cancel_ = true;
    // Joined before mutex_ is taken, because the worker needs that mutex to store its result and
    // would deadlock otherwise. A thread cannot join itself, so a Close from the completion
    // callback skips this.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    state_ = State::Closed;
}

bool Socket::Connected() const {
    std::lock_guard lock(mutex_);
    // The last known state: a peer that has gone away shows only after a Send or Receive has run
    // into it.
    return state_ == State::Connected;
}

int Socket::Available() const {
    std::lock_guard lock(mutex_);
    if (state_ == State::Closed) throw std::runtime_error("Socket.Available: the socket is closed");
    // Not being connected counts as nothing waiting, unlike a closed socket, which raises.
    if (fd_ < 0) return 0;
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0) return 0;
    return n;
}

}  // namespace scriptapi
