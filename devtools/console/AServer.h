#pragma once
// The remote script console's TCP listener: its set of connections, the
// action queue that hands completed I/O to the main thread, and the
// broadcast to every authorised connection.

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

// The listener cannot be set up; the message names the address and the cause.
class ConsoleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
    // Polls the sockets and runs the queued actions until the queue is
    // empty, a few rounds while the sockets keep delivering.
    void Process();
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

    Aio::ConcurrentQueue<Aio::IoAction> actions_;  // Completions waiting for the main thread.
    std::vector<SessionPtr> clients_;              // Open connections, in adoption order.
    int listener_ = -1;                            // Listening socket; -1 when absent.
    int port_;                                     // Port asked for.
    int boundPort_ = 0;                            // Port bound.
    std::string listenAddress_;                    // Address asked for.
    ConsoleLimits limits_;                         // Per-client bounds.
    int serialId_ = 0;                             // Last connection id given.
    bool draining_ = false;                        // Inside Process.
};

}  // namespace ADebugger
