#pragma once
// One client connection of the remote script console: receives into a line
// buffer and sends framed replies through an output buffer, with at most
// one send in flight. The socket is non-blocking; the server's per-frame
// Process polls it, and what the poll completes is pushed into the server's
// action queue as the completion, so every state change happens while the
// queue drains on the main thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/link/ConcurrentQueue.h"
#include "net/octets/Octets.h"

namespace ADebugger {

class AServer;

class AServerSession : public std::enable_shared_from_this<AServerSession> {
public:
    static constexpr int InputSize = 4096;             // Size of one receive.
    static constexpr int ReserveInputBufSize = 8192;   // Initial and compaction size of the input buffer.
    static constexpr int ReserveOutputBufSize = 1024;  // Initial and compaction size of the output buffer.

    // Takes ownership of the connected socket.
    AServerSession(const std::shared_ptr<AServer>& server, int socket, int id);
    ~AServerSession();
    AServerSession(const AServerSession&) = delete;
    AServerSession& operator=(const AServerSession&) = delete;

    void Start();  // starts receiving
    int Id() const { return id_; }
    bool IsOpen() const { return socket_ >= 0; }
    // Removes the connection from its server, which reports it.
    void Close();
    // Closes the socket only: no removal, no event.
    void CloseThis();
    void Push(Aio::IoAction action);
    // Frames and queues one text. A text that would take the unsent output
    // past the server's limit closes the connection instead. Returns 0.
    int Send(const std::string& info);
    // Hands the output not yet given to the socket over, as much as it takes
    // without waiting: a reply queued behind an in-flight send then still
    // reaches the peer when the connection closes right after ("quit").
    void Flush();

    void BeginReceive();
    // Takes the received bytes. Their complete lines wait for the server's
    // per-frame share (RunLine); no further receive starts until the last
    // of them has run, so a flooding peer waits in its own socket.
    void ReceivedSomethingInMainThread(int received);
    // A received line waits to run.
    bool HasLine() const { return lineReady_; }
    // Runs the next waiting line; once none is left, compacts the input
    // and starts the next receive.
    void RunLine();
    void BeginSend();
    void SentSomethingInMainThread(int sent);

    // One poll of the socket: finishes a waiting receive or send by pushing
    // its completion. True when it pushed anything.
    bool Poll();

    int OutputPending() const { return output_.Count(); }
    using Clock = std::chrono::steady_clock;
    Clock::time_point adoptedAt() const { return adoptedAt_; }
    Clock::time_point lastReceiveAt() const { return lastReceiveAt_; }
    bool authorized = false;  // May use every command and receives broadcasts.
    bool onTrial = false;     // Let in past the places for unauthorised clients: its first line must be "auth".

private:
    void TrySend();
    void CloseForLimit(const char* what, std::size_t most);
    // Finds the next complete line from consumed_ on; false when none.
    bool FindLine();
    // After the last waiting line: drops what ran and receives again.
    void ResumeReceiving();

    std::weak_ptr<AServer> server_;    // Back reference, not owned.
    int socket_ = -1;                  // The connection; owned.
    int id_ = 0;                       // 1, 2, 3, ... per server.
    Aio::Octets input_;                // Received bytes not yet consumed as a line.
    Aio::Octets output_;               // Framed replies not yet sent.
    std::vector<std::uint8_t> chunk_;  // Target of every receive.
    bool receiving_ = false;           // A receive is pending.
    bool sending_ = false;             // A send is in flight (until its completion runs).
    bool sendWaiting_ = false;         // The in-flight send waits for the socket to take bytes.
    int handedOver_ = 0;               // Output bytes the socket has taken whose completion has not run.
    std::size_t scanned_ = 0;          // Input bytes already known to hold no LF.
    std::size_t consumed_ = 0;         // Input bytes of lines already run.
    std::size_t lineEnd_ = 0;          // The waiting line's LF, while lineReady_.
    bool lineReady_ = false;           // A complete line waits for RunLine.
    Clock::time_point adoptedAt_;      // When the connection was adopted.
    Clock::time_point lastReceiveAt_;  // When bytes arrived or a line ran last (or adoption).
};

}  // namespace ADebugger
