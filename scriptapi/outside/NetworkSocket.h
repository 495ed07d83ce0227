#pragma once
// A TCP client socket for the scripts. Every wait is bounded: a connect
// gives up after its time-out, a blocking send or receive after its own
// (or kDefaultWaitMs when none is set, where the class library would wait
// for ever), and one transfer moves at most kMaxTransfer bytes. Failures
// raise std::runtime_error with the reason and the peer. The asynchronous
// connect completes on a worker thread; a script function handed to it as
// the completion is refused there by its adapter.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/lua/SharedCallbacks.h"
#include "net/address/IPAddress.h"

namespace scriptapi {

// Told whether the asynchronous connect succeeded.
using ConnectCallback = engine::lua::Action<bool>;

class Socket {
public:
    // The class library's numbers for the one kind of socket offered.
    static constexpr int kStream = 1;  // socket type
    static constexpr int kTcp = 6;     // protocol (0, unspecified, means the same)
    static constexpr int kMaxTransfer = 1 << 20;
    static constexpr int kDefaultWaitMs = 10000;
    static constexpr int kMaxTimeoutMs = 60000;

    // Raises for a family other than IPv4 or IPv6, or anything but a TCP
    // stream.
    Socket(int addressFamily, int socketType, int protocolType);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Blocks until connected or failed, at most the connect time-out (the
    // send time-out when set, else kDefaultWaitMs). A host name is resolved
    // first and its addresses of the socket's family are tried in order.
    void Connect(const std::string& hostOrAddress, int port);
    void Connect(const IPAddress& address, int port);
    // Connects on a worker thread and calls `done` there.
    void BeginConnect(const std::string& hostOrAddress, int port, ConnectCallback done);

    // Sends every byte (blocking) or what fits now (non-blocking); gives
    // the count sent.
    int Send(const std::vector<std::uint8_t>& bytes);
    // Up to `size` bytes; empty once the peer has closed the connection.
    std::vector<std::uint8_t> Receive(int size);
    void Close();

    bool Connected() const;
    int Available() const;  // bytes waiting to be received
    AddressFamily Family() const { return family_; }

    int ReceiveTimeout() const { return receiveTimeoutMs_; }
    void SetReceiveTimeout(int ms) { receiveTimeoutMs_ = CheckTimeout("ReceiveTimeout", ms); }
    int SendTimeout() const { return sendTimeoutMs_; }
    void SetSendTimeout(int ms) { sendTimeoutMs_ = CheckTimeout("SendTimeout", ms); }
    bool Blocking() const { return blocking_; }
    void SetBlocking(bool blocking) { blocking_ = blocking; }

private:
    enum class State { Fresh, Connecting, Connected, Closed };

    static int CheckTimeout(const char* what, int ms);
    int ConnectWaitMs() const;
    // A connected descriptor to one of the addresses, or raises (messages
    // start with `op`); gives up early once the socket is closed.
    int Open(const char* op, const std::vector<IPAddress>& addresses, int port, int waitMs) const;
    // The host's addresses of the socket's family, or raises.
    std::vector<IPAddress> Targets(const char* op, const std::string& hostOrAddress) const;
    int ConnectedFd(const char* operation) const;  // raises unless connected
    void Fail();  // the connection is gone: Connected turns false

    AddressFamily family_;                // InterNetwork or InterNetworkV6.
    mutable std::mutex mutex_;            // Guards state_ and fd_ against the connect worker.
    State state_ = State::Fresh;          // Where the socket is.
    int fd_ = -1;                         // The connected descriptor.
    std::string peer_;                    // "address:port" for messages.
    int receiveTimeoutMs_ = 0;            // 0: kDefaultWaitMs.
    int sendTimeoutMs_ = 0;               // 0: kDefaultWaitMs.
    bool blocking_ = true;                // False: send and receive never wait.
    std::atomic<bool> cancel_{false};     // Tells the connect worker to give up.
    std::thread worker_;                  // The asynchronous connect, joined on close.
};

}  // namespace scriptapi
