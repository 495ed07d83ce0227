#pragma once
// The remote script console component: while enabled it owns a console
// server, drives it each frame, interprets the command lines and forwards
// every line of the engine log to the connected clients.
//
// It starts only when the setting devtools.console.enabled is true. With a
// token (devtools.console.tokenFile, or devtools.console.token), a client
// must send "auth <token>" before any command but "quit"; without a token
// the console listens on the loopback address only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "devtools/console/AServer.h"
#include "engine/log/Log.h"
#include "engine/scene/GameBehaviour.h"

namespace ADebugger {

class ADebugServer : public engine::GameBehaviour {
public:
    static constexpr int kDefaultPort = 10080;
    static constexpr const char* kLoopback = "127.0.0.1";
    static constexpr const char* kAnyAddress = "0.0.0.0";
    static const std::string& DefaultPrefix();

    ADebugServer() = default;
    // A copy takes the settings, not the server.
    ADebugServer(const ADebugServer& other);
    ~ADebugServer() override;

    int Port = kDefaultPort;                // Listened on from the next enable; 0 takes any free port.
    std::string ListenAddress = kLoopback;  // kLoopback, or kAnyAddress (needs a token).
    std::string Prefix = DefaultPrefix();   // Lua text ahead of every "dolua" chunk.
    int ClientCount = 0;                    // Open connections, refreshed each frame.

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    void OnClientAddRemove(const SessionPtr& ac, bool isAdd);
    void OnClientRecvLine(const SessionPtr& ac, const std::string& line);
    void DoLua(const SessionPtr& ac, const std::string& param);
    void DoBase64Lua(const SessionPtr& ac, const std::string& param);
    void LogCallback(std::string_view condition, std::string_view stackTrace, engine::LogType type);

    const std::shared_ptr<AServer>& server() const { return server_; }

private:
    std::string ChooseAddress() const;

    std::shared_ptr<AServer> server_;    // From enable to disable.
    std::string token_;                  // The client token read at enable; empty: none.
    std::uint64_t logSubscription_ = 0;  // The log-message handler, while subscribed.
};

}  // namespace ADebugger
