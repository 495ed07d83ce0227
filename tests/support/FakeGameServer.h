#pragma once
// A loopback game server for tests and the demo: listens on 127.0.0.1 on an
// ephemeral port, speaks the frame format [compact type][compact length]
// [payload] and runs a script of steps on every connection it accepts, one
// connection at a time. It never touches any address but loopback and stops
// by itself after a time limit or a frame limit.
//
// The key exchange it speaks (the scripts define it; this is the one the
// tests and the demo use):
//   server -> client  type 1, MarshalBytes(serverNonce16), plain;
//   client -> server  type 2, MarshalBytes(userName) MarshalBytes(clientNonce16),
//                     already RC4-ciphered with the client's output key;
//   afterwards the server reads through RC4 with that key and writes every
//   frame through MPPC compression and RC4 with the client's input key.
// Because the client's reply is ciphered with a key derived from the user
// name, the server must know the user name in advance (Options::userName).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/octets/Octets.h"

namespace testsupport {

struct FakeFrame {
    int type = 0;        // Protocol type.
    Aio::Bytes payload;  // Deciphered payload.
};

class FakeGameServer {
public:
    struct Step {
        enum class Kind {
            Echo,
            SendFrame,
            SendRaw,
            ReadFrames,
            Close,
            StopReading,
            KeyExchange,
            Sleep,
            Flood
        };
        Kind kind = Kind::Echo;
        int count = -1;           // Frames: to echo (Echo, -1 until the peer closes), read or flood.
        int type = 0;             // SendFrame, Flood: protocol type.
        Aio::Bytes bytes;         // SendFrame payload, SendRaw bytes, or what follows a Flood number.
        std::vector<int> chunks;  // SendRaw: sizes of the pieces (the rest goes last).
        int pauseMs = 0;          // SendRaw: pause between pieces; Sleep: duration.
    };

    // Step builders.
    static Step Echo(int frames = -1);
    static Step SendFrame(int type, Aio::Bytes payload);
    // Bytes as they are, not framed and not transformed, in pieces.
    static Step SendRaw(Aio::Bytes bytes, std::vector<int> chunks = {}, int pauseMs = 5);
    static Step ReadFrames(int frames);
    static Step Close();
    // Stops reading and holds the connection until the peer closes.
    static Step StopReading();
    static Step KeyExchange();
    static Step Sleep(int ms);
    // `frames` frames of `type` as fast as the peer takes them, each payload
    // its sequence number (4 bytes, big-endian, from 0) followed by `tail`.
    static Step Flood(int frames, int type, Aio::Bytes tail);

    struct Options {
        std::vector<Step> steps{Echo()};  // Run on every accepted connection.
        std::string token = "token";      // Key-exchange token.
        std::string userName = "user";    // User name the client will present.
        Aio::Bytes serverNonce;           // 16 bytes; 00..0F when empty.
        int port = 0;                     // 0 for an ephemeral port.
        int timeLimitMs = 20000;          // The server stops by itself after this.
        long long frameLimit = 1000000;   // ... or after this many frames in and out.
        int receiveBufferSize = 0;        // SO_RCVBUF of accepted sockets (0: system default).
    };

    FakeGameServer();
    explicit FakeGameServer(Options options);
    ~FakeGameServer();
    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    int Port() const { return port_; }
    void Stop();
    bool Stopped() const { return stopped_; }

    // Observations (any thread).
    std::vector<FakeFrame> Received() const;
    int Connections() const;
    int FinishedConnections() const;  // connections whose script ended and socket closed
    std::string LastError() const;    // why the last connection ended early, if it did
    // Waits, bounded, until at least n frames were received in total.
    bool WaitForReceived(std::size_t n, int timeoutMs) const;
    bool WaitForConnections(int n, int timeoutMs) const;
    bool WaitForFinished(int n, int timeoutMs) const;

private:
    struct Conn;
    void Run();
    void Serve(int fd);

    Options options_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> stopped_{false};
    std::atomic<long long> frames_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<FakeFrame> received_;
    int connections_ = 0;
    int finished_ = 0;
    std::string lastError_;
    std::thread thread_;
};

}  // namespace testsupport
