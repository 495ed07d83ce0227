#pragma once
// The remote script console's TCP listener: its set of connections, the
// action queue that hands completed I/O to the main thread, and the
// broadcast to every authorised connection.

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/console/ConsoleSettings.h"
#include "net/link/ConcurrentQueue.h"

namespace ADebugger {

class AServerSession;
using SessionPtr = std::shared_ptr<AServerSession>;

using ClientAddRemoveHandler = std::function<void(const SessionPtr& connection, bool isAdd)>;
using ClientRecvLineHandler = std::function<void(const SessionPtr& connection, const std::string& line)>;

class AServer : public std::enable_shared_from_this<AServer> {
public:
    // `listenAddress` is a dotted IPv4 address; port 0 takes any free port.
    AServer(int port, std::string listenAddress, ConsoleLimits limits = {});
    ~AServer();
    AServer(const AServer&) = delete;
    AServer& operator=(const AServer&) = delete;

    ClientAddRemoveHandler OnClientAddRemove;  // After adoption (true) or close (false).
    ClientRecvLineHandler OnClientRecvLine;    // For each received line.

    // Binds, listens (backlog 10) and starts accepting. Throws ConsoleError.
    void StartServer();
    // Closes the listener and every connection without events, and drops
    // every queued action.
    void CloseServer();
    // Closes connections past their time limits, polls the sockets, runs
    // the queued actions until the queue is empty, and runs waiting command
    // lines within the frame's share (limits().maxLinesPerFrame lines and
    // maxMillisPerFrame, over every connection in turn; at least one line
    // a frame); the rest wait, in order, for the next frame.
    void Process();
    // Clients must authenticate: new connections start unauthorised, and
    // those that stay so hold at most limits().MaxUnauthenticated() places.
    void RequireAuth(bool required) { requireAuth_ = required; }
    int GetSessionCount() const { return static_cast<int>(clients_.size()); }
    // Sends the text to every authorised connection as they stand now.
    void Broadcast(const std::string& info);
    // Closes the connection and raises OnClientAddRemove(ac, false) once; a
    // connection already out of the set is left alone.
    void CloseSession(const SessionPtr& ac);
    void Push(Aio::IoAction action);  // any thread
    void ClientRecvLine(const SessionPtr& ac, const std::string& line);
    // Adopts an accepted socket (main thread).
    void AcceptedInMainThread(int client);

    bool Listening() const { return listener_ >= 0; }
    int BoundPort() const { return boundPort_; }  // The port listened on; 0 when not listening.
    int port() const { return port_; }
    const std::string& listenAddress() const { return listenAddress_; }
    const ConsoleLimits& limits() const { return limits_; }
    const std::vector<SessionPtr>& Sessions() const { return clients_; }

private:
    bool PollOnce();
    void Drain();
    // Closes connections that did not authenticate or sent nothing in time.
    void CloseExpired();
    // Runs waiting lines, one per connection in turn, while the frame's
    // share lasts; true when it ran any. `ran` counts the frame's lines.
    bool RunLines(int& ran, std::chrono::steady_clock::time_point started);

    Aio::ConcurrentQueue<Aio::IoAction> actions_;  // Completions waiting for the main thread.
    std::vector<SessionPtr> clients_;              // Open connections, in adoption order.
    int listener_ = -1;                            // Listening socket; -1 when absent.
    int port_;                                     // Port asked for.
    int boundPort_ = 0;                            // Port bound.
    std::string listenAddress_;                    // Address asked for.
    ConsoleLimits limits_;                         // Per-client bounds.
    int serialId_ = 0;                             // Last connection id given.
    int lastLineFrom_ = 0;                         // Id of the connection whose line ran last.
    bool requireAuth_ = false;                     // Connections start unauthorised.
    bool draining_ = false;                        // Inside Process.
};

}  // namespace ADebugger
