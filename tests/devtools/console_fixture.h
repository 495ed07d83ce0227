#pragma once
// A world with the remote script console on an ephemeral loopback port, the
// main script state, and test clients that talk to it over real sockets.
// Everything is single-threaded: the console only moves when the world
// ticks, so every wait ticks the world, bounded in time.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "boot/resources/API.h"
#include "devtools/console/ADebugServer.h"
#include "devtools/console/ConsoleText.h"
#include "devtools/wrap_Devtools.h"
#include "engine/app/Settings.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/ScriptProbe.h"

namespace consoletest {

// One client connection; reads without blocking.
class Client {
public:
    explicit Client(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<std::uint16_t>(port));
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
    }
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }
    void Send(std::string_view bytes) {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Takes what has arrived; frames are cut as they complete.
    void Pump() {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                raw.append(buffer, static_cast<std::size_t>(n));
                reader_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
                while (auto text = reader_.Next())
                    frames.push_back(*text);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) eof = true;
            return;
        }
    }
    // Frame texts without their final CR LF.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const std::string& f : frames)
            out.push_back(f.size() >= 2 ? f.substr(0, f.size() - 2) : f);
        return out;
    }
    void Forget() {
        raw.clear();
        frames.clear();
    }

    std::string raw;                  // Every byte received.
    std::vector<std::string> frames;  // Complete frame texts.
    bool eof = false;                 // The console closed the connection.

private:
    int fd_ = -1;
    bool connected_ = false;
    ADebugger::FrameReader reader_;
};

class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() {
        engine::MainThreadQueue::Instance().Clear();
        engine::Settings::Clear();
        engine::Settings::Set(ADebugger::kEnabledKey, true);
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), devtools::GetDevtoolsBindList());
        API::ScriptRuntime = &rt;
        object = world.CreateGameObject("console");
        object->SetActive(false);
        console = object->AddComponent<ADebugger::ADebugServer>();
        console->Port = 0;
        console->Prefix = "prefixRuns = (prefixRuns or 0) + 1";
    }
    ~ConsoleTest() override {
        API::ScriptRuntime = nullptr;
        engine::Settings::Clear();
        engine::MainThreadQueue::Instance().Clear();
    }

    // Enables the component and returns the port it listens on.
    int Enable() {
        object->SetActive(true);
        return console->server() ? console->server()->BoundPort() : 0;
    }
    void Tick() { world.Tick(0.02f); }
    // Ticks until `done` holds or five seconds passed; true when it holds.
    bool TickUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Tick();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    // Ticks until the client holds `count` frames (or the console closed it).
    bool Await(Client& c, std::size_t count) {
        return TickUntil([&] {
                   c.Pump();
                   return c.frames.size() >= count || c.eof;
               }) &&
               c.frames.size() >= count;
    }
    bool AwaitEof(Client& c) {
        return TickUntil([&] {
            c.Pump();
            return c.eof;
        });
    }
    // A few more frames' worth of ticks, to show that nothing else arrives.
    void Settle(Client& c) {
        for (int i = 0; i < 20; ++i) {
            Tick();
            c.Pump();
        }
    }
    // Connects and waits for the connected message.
    std::unique_ptr<Client> Connect(int port, std::size_t expectFrames = 1) {
        auto c = std::make_unique<Client>(port);
        EXPECT_TRUE(c->connected());
        EXPECT_TRUE(Await(*c, expectFrames));
        return c;
    }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }

    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
    engine::GameObject* object = nullptr;
    ADebugger::ADebugServer* console = nullptr;
};

}  // namespace consoletest
