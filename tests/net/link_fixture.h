#pragma once
// Shared pieces of the link tests: a link wired to record its callbacks and
// a bounded pump that drives it like the frame loop does.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/link/Link.h"
#include "tests/support/FakeGameServer.h"

namespace linktest {

using Aio::Bytes;
using Server = testsupport::FakeGameServer;

struct Event {
    std::string message;  // First argument of OnNetException.
    std::string detail;   // Second argument.
};

struct Recorder {
    int connected = 0;
    std::vector<Event> errors;
    std::vector<testsupport::FakeFrame> frames;
    std::function<void(int, Aio::OctetsStream&)> onFrame;  // extra per-frame work

    void Attach(Aio::Link& link) {
        link.OnConnected = [this] { ++connected; };
        link.OnNetException = [this](const std::string& m, const std::string& d) {
            errors.push_back({m, d});
        };
        link.OnRecvProtocol = [this](int type, Aio::OctetsStream& s) {
            const auto& data = *s.Data();
            frames.push_back({type, Bytes(data.Data(), data.Data() + data.Count())});
            if (onFrame) onFrame(type, s);
        };
    }
};

inline std::unique_ptr<Aio::Link> MakeLink(int port, int outputBufferSize = 1 << 20) {
    return std::make_unique<Aio::Link>("127.0.0.1", port, 0, 0, outputBufferSize);
}

// Drives the link (Process, then LateProcess) until done() holds or the time
// is up; gives done()'s last value.
inline bool Pump(Aio::Link& link, const std::function<bool()>& done, int timeoutMs = 5000,
                 long long budget = 100) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return done();
        link.Process(budget);
        link.LateProcess();
        if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

inline Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline Aio::OctetsStream Payload(const Bytes& b) {
    Aio::OctetsStream os;
    os.Data()->Append(b);
    return os;
}

// [compact type][compact length][payload] in plain bytes.
inline Bytes Frame(int type, const Bytes& payload) {
    Aio::OctetsStream os;
    os.MarshalSize(type);
    os.MarshalBytes(payload);
    return os.Data()->GetBytes();
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace linktest
