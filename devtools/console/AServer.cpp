#include "devtools/console/AServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "devtools/console/AServerSession.h"
#include "engine/log/Log.h"

namespace ADebugger {

namespace {

// Poll-and-drain rounds per Process while the sockets keep delivering: up to
// 16 receives of 4096 bytes per connection and frame.
constexpr int kRoundsPerProcess = 16;
// Connections taken from the backlog per round.
constexpr int kAcceptsPerRound = 16;
// A connection let in on trial sends its token at once or is closed.
constexpr double kTrialSeconds = 1.0;

// An accepted socket on its way to adoption; closed when the adoption never
// runs (the server closed and dropped its queue).
struct AcceptedSocket {
    explicit AcceptedSocket(int fd) : fd(fd) {}
    AcceptedSocket(const AcceptedSocket&) = delete;
    AcceptedSocket& operator=(const AcceptedSocket&) = delete;
    ~AcceptedSocket() {
        if (fd >= 0) ::close(fd);
    }
    int Release() { return std::exchange(fd, -1); }
    int fd;  // The connection, or -1 once adopted.
};

}  // namespace

AServer::AServer(int port, std::string listenAddress, ConsoleLimits limits)
    : port_(port), listenAddress_(std::move(listenAddress)), limits_(limits) {}

AServer::~AServer() {
    CloseServer();
}

void AServer::StartServer() {
    if (Listening()) return;
    const std::string where = listenAddress_ + ":" + std::to_string(port_);
    in_addr address{};
    if (inet_pton(AF_INET, listenAddress_.c_str(), &address) != 1)
        throw ConsoleError("console: '" + listenAddress_ + "' is not an IPv4 address");
    if (port_ < 0 || port_ > 65535)
        throw ConsoleError("console: port " + std::to_string(port_) + " is out of range");
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw ConsoleError("console: cannot listen on " + where + ": " + std::strerror(errno));
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<std::uint16_t>(port_));
    sa.sin_addr = address;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 10) != 0) {
        const int err = errno;
        ::close(fd);
        throw ConsoleError("console: cannot listen on " + where + ": " + std::strerror(err));
    }
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    boundPort_ = ntohs(sa.sin_port);
    listener_ = fd;
}

void AServer::CloseServer() {
    if (listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
        boundPort_ = 0;
    }
    std::vector<SessionPtr> sessions;
    sessions.swap(clients_);
    for (const SessionPtr& s : sessions)
        s->CloseThis();
    actions_.Clear();
}

void AServer::Process() {
    if (draining_) return;  // a handler that processes again waits for the next frame
    const std::shared_ptr<AServer> self = shared_from_this();
    draining_ = true;
    const auto started = std::chrono::steady_clock::now();
    CloseExpired();
    int ran = 0;
    for (int round = 0; round < kRoundsPerProcess; ++round) {
        bool progress = PollOnce();
        Drain();
        if (RunLines(ran, started)) {
            progress = true;
            Drain();
        }
        if (!progress) break;
    }
    draining_ = false;
}

void AServer::CloseExpired() {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    const auto seconds = [](double s) { return duration_cast<steady_clock::duration>(duration<double>(s)); };
    const auto idleLimit = seconds(limits_.idleSeconds);
    const std::vector<SessionPtr> sessions = clients_;
    for (const SessionPtr& s : sessions) {
        if (!s->IsOpen()) continue;
        std::string why;
        const double authIn = s->onTrial ? std::min(limits_.authSeconds, kTrialSeconds) : limits_.authSeconds;
        if (!s->authorized && now - s->adoptedAt() > seconds(authIn))
            why = fmt::format("it did not authenticate within {} s", authIn);
        else if (now - s->lastReceiveAt() > idleLimit)
            why = fmt::format("it sent nothing for {} s", limits_.idleSeconds);
        if (why.empty()) continue;
        CloseSession(s);
        engine::Log::Warning(fmt::format("console: closed connection {}: {}", s->Id(), why));
    }
}

bool AServer::RunLines(int& ran, std::chrono::steady_clock::time_point started) {
    const auto share = std::chrono::duration<double, std::milli>(limits_.maxMillisPerFrame);
    const auto spent = [&] {
        return ran >= limits_.maxLinesPerFrame ||
               (ran > 0 && std::chrono::steady_clock::now() - started >= share);
    };
    bool any = false;
    for (;;) {
        // One line per connection and pass, going on after the connection
        // served last, also across frames, so that every client advances.
        std::vector<SessionPtr> turn;
        for (const SessionPtr& s : clients_)
            if (s->Id() > lastLineFrom_ && s->HasLine()) turn.push_back(s);
        for (const SessionPtr& s : clients_)
            if (s->Id() <= lastLineFrom_ && s->HasLine()) turn.push_back(s);
        if (turn.empty()) return any;
        for (const SessionPtr& s : turn) {
            if (spent()) return any;
            if (!s->IsOpen() || !s->HasLine()) continue;
            lastLineFrom_ = s->Id();
            ++ran;
            any = true;
            s->RunLine();
        }
    }
}

void AServer::Drain() {
    Aio::IoAction action;
    while (actions_.TryDequeue(action)) {
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Exception(std::string("console: ") + e.what());
        }
        action = nullptr;
    }
}

bool AServer::PollOnce() {
    bool progress = false;
    for (int n = 0; listener_ >= 0 && n < kAcceptsPerRound; ++n) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // EAGAIN: nothing waiting. Anything else (out of descriptors)
            // is tried again next frame.
            break;
        }
        const int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto accepted = std::make_shared<AcceptedSocket>(client);
        Push([this, accepted] { AcceptedInMainThread(accepted->Release()); });
        progress = true;
    }
    const std::vector<SessionPtr> sessions = clients_;
    for (const SessionPtr& s : sessions)
        if (s->IsOpen() && s->Poll()) progress = true;
    return progress;
}

void AServer::Broadcast(const std::string& info) {
    // A send that fails closes its connection and changes the set: walk the
    // connections as they stood, skipping any closed meanwhile.
    const std::vector<SessionPtr> sessions = clients_;
    for (const SessionPtr& s : sessions)
        if (s->IsOpen() && s->authorized) s->Send(info);
}

void AServer::CloseSession(const SessionPtr& ac) {
    auto it = std::find(clients_.begin(), clients_.end(), ac);
    if (it == clients_.end()) return;
    const SessionPtr keep = ac;  // the caller's reference may live in the set
    keep->CloseThis();
    clients_.erase(it);
    if (ClientAddRemoveHandler handler = OnClientAddRemove) handler(keep, false);
}

void AServer::Push(Aio::IoAction action) {
    actions_.Enqueue(std::move(action));
}

void AServer::ClientRecvLine(const SessionPtr& ac, const std::string& line) {
    if (ClientRecvLineHandler handler = OnClientRecvLine) handler(ac, line);
}

void AServer::AcceptedInMainThread(int client) {
    if (client < 0) return;
    if (!Listening()) {
        ::close(client);
        return;
    }
    if (GetSessionCount() >= limits_.maxClients) {
        ::close(client);
        engine::Log::Warning("console: refused a connection: " + std::to_string(limits_.maxClients) +
                             " clients are connected already");
        return;
    }
    // Connections without the token hold at most MaxUnauthenticated places,
    // one less than the client limit. The last place takes a connection on
    // trial: it must authenticate with its first line, and soon, so that
    // clients which merely connect and wait cannot keep out a client with
    // the token.
    const bool trial =
        requireAuth_ && std::count_if(clients_.begin(), clients_.end(), [](const SessionPtr& s) {
                            return !s->authorized;
                        }) >= limits_.MaxUnauthenticated();
    ++serialId_;
    auto session = std::make_shared<AServerSession>(shared_from_this(), client, serialId_);
    session->authorized = !requireAuth_;
    session->onTrial = trial;
    clients_.push_back(session);
    session->Start();
    if (ClientAddRemoveHandler handler = OnClientAddRemove) handler(session, true);
}

}  // namespace ADebugger
