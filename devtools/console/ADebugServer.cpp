/*
 * Runs a line-based remote console inside the game that executes script text and mirrors log
 * messages to its clients. OnEnable reads the settings, starts the server and connects its
 * callbacks and the log subscription; Update then drains the server, and received lines reach
 * OnClientRecvLine from there. Commands end in RunInMainState, whose script may disable or destroy
 * this very component, so the methods hold their own references where they go on afterwards.
 * OnDisable and the destructor undo what OnEnable set up.
 */
#include "devtools/console/ADebugServer.h"

#include <exception>

#include "boot/resources/API.h"
#include "core/text/Base64.h"
#include "devtools/console/AServerSession.h"
#include "devtools/console/ConsoleSettings.h"
#include "devtools/console/ConsoleText.h"
#include "engine/lua/Errors.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/Object.h"
#include "engine/text/Ascii.h"
#include "engine/text/Utf.h"

namespace ADebugger {

namespace {

// A failure as the sender sees it: its kind, then its message.
std::string Describe(const std::exception& e) {
    // The first matching test wins, so the kind reported depends on this order; anything unmatched
    // is a plain "Error".
    const char* kind = "Error";
    if (dynamic_cast<const engine::lua::CompileError*>(&e))
        kind = "CompileError";
    else if (dynamic_cast<const Utils::Base64Error*>(&e))
        kind = "FormatError";
    else if (dynamic_cast<const engine::lua::ScriptError*>(&e))
        kind = "ScriptError";
    return std::string(kind) + ": " + e.what();
}

// Runs a chunk in the main script state; a chunk that does not compile is
// answered with the compiler's text. Nothing of the component is touched
// after the run: the chunk may have destroyed it.
void RunInMainState(const SessionPtr& ac, const std::string& chunk) {
    engine::lua::ScriptRuntime* runtime = API::ScriptRuntime;
    // A sender closed by its echo (output over the limit) gets nothing run.
    if (!runtime || !ac->IsOpen()) return;
    // Errors raised while the chunk runs are caught here as well as compile errors, so they go to
    // the sender instead of unwinding through the server's processing.
    try {
        runtime->RunChunk(chunk, "=dolua");
    } catch (const std::exception& e) {
        ac->Send(Describe(e));
    }
}

}  // namespace

const std::string& ADebugServer::DefaultPrefix() {
    static const std::string prefix =
        "local print=require 'common.Logger'.Print\n"
        "local module=require 'module.module'\n"
        "local ui = require 'ui.ui'\n"
        "local common = require 'common.common'\n"
        "local res = require 'res.res'\n"
        "local resmgr = require 'res.resmgr'\n"
        "local Cache = require 'res.Cache'\n"
        "local Pool = require 'res.Pool'\n";
    return prefix;
}

// Copies the configuration only. The server, token and log subscription are left at their initial
// values, so a copy shares no listener and must be enabled itself.
ADebugServer::ADebugServer(const ADebugServer& other)
    : GameBehaviour(other), Port(other.Port), ListenAddress(other.ListenAddress), Prefix(other.Prefix) {}

ADebugServer::~ADebugServer() {
    if (logSubscription_ != 0) engine::Log::UnsubscribeMessages(logSubscription_);
    if (server_) {
        // The callbacks hold a bare pointer to this object, so they are cleared before the close,
        // which could otherwise call into an object being destroyed.
        server_->OnClientAddRemove = nullptr;
        server_->OnClientRecvLine = nullptr;
        server_->CloseServer();
    }
}

// Every fallback narrows to loopback: all interfaces are used only when a token is set, and any
// other address is replaced with a warning.
std::string ADebugServer::ChooseAddress() const {
    if (ListenAddress == kLoopback) return kLoopback;
    if (ListenAddress == kAnyAddress) {
        if (!token_.empty()) return kAnyAddress;
        engine::Log::Warning(std::string("console: listening on all interfaces needs the setting ") +
                             kTokenKey + "; listening on " + kLoopback + " instead");
        return kLoopback;
    }
    engine::Log::Warning("console: listen address '" + ListenAddress + "' is neither " + kLoopback + " nor " +
                         kAnyAddress + "; listening on " + kLoopback + " instead");
    return kLoopback;
}

void ADebugServer::OnEnable() {
    const ConsoleSettings settings = ConsoleSettings::Read();
    if (!settings.enabled) {
        engine::Log::Warning(std::string("console: the remote script console is off; set ") + kEnabledKey +
                             " to true to start it");
        return;
    }
    // Must be stored before ChooseAddress runs, which reads it to decide whether listening on all
    // interfaces is allowed.
    token_ = settings.token;
    server_ = std::make_shared<AServer>(Port, ChooseAddress(), settings.limits);
    server_->RequireAuth(!token_.empty());
    // A listener that cannot be set up fails the enable; the component keeps
    // its server, which accepts nothing, until it is disabled.
    server_->StartServer();
    server_->OnClientAddRemove = [this](const SessionPtr& ac, bool isAdd) { OnClientAddRemove(ac, isAdd); };
    server_->OnClientRecvLine = [this](const SessionPtr& ac, const std::string& line) {
        OnClientRecvLine(ac, line);
    };
    // The id is kept for unsubscribing; 0 stands for no subscription.
    logSubscription_ = engine::Log::SubscribeMessages(
        [this](std::string_view condition, std::string_view stackTrace, engine::LogType type) {
            LogCallback(condition, stackTrace, type);
        });
}

void ADebugServer::Update() {
    if (server_) {
        const engine::Ref<ADebugServer> self(this);
        // A second owner keeps the server alive through Process even if a chunk disables the
        // component, which moves server_ away.
        const std::shared_ptr<AServer> server = server_;
        server->Process();
        if (!self) return;  // a chunk destroyed this component
    }
    // The drain may have disabled this component and taken the server.
    ClientCount = server_ ? server_->GetSessionCount() : 0;
}

void ADebugServer::OnDisable() {
    if (!server_) return;
    // The member is emptied before anything is closed, so a log message or event arriving during
    // the shutdown finds no server and returns. A second call stops at the test above for the same
    // reason.
    const std::shared_ptr<AServer> server = std::move(server_);
    server_.reset();
    server->OnClientAddRemove = nullptr;
    server->OnClientRecvLine = nullptr;
    server->CloseServer();
    if (logSubscription_ != 0) engine::Log::UnsubscribeMessages(logSubscription_);
    logSubscription_ = 0;
    token_.clear();
    ClientCount = 0;  // every connection is closed now
}

void ADebugServer::OnClientAddRemove(const SessionPtr& ac, bool isAdd) {
    if (!server_) return;
    // A client with id 3 joining as the second one is announced as "3 connected, client count=2".
    server_->Broadcast(std::to_string(ac->Id()) +
                       (isAdd ? " connected, client count=" : " disconnected, client count=") +
                       std::to_string(server_->GetSessionCount()));
}

void ADebugServer::OnClientRecvLine(const SessionPtr& ac, const std::string& line) {
    const CommandLine command = SplitCommand(line);
    const std::string word = engine::AsciiLower(command.word);
    // Handled before the authorization test, so any client may leave. The flush comes before the
    // close so that "bye" is sent first.
    if (word == "quit") {
        ac->Send("bye");
        ac->Flush();
        ac->Close();
        return;
    }
    if (word == "auth") {
        // The token is compared and forgotten: never echoed, never logged.
        if (token_.empty() || SameSecret(command.argument, token_)) {
            ac->authorized = true;
            ac->onTrial = false;
            ac->Send("Authorized");
        } else {
            ac->Close();
        }
        return;
    }
    // All commands below this test need an authorized session. A session on trial is closed at its
    // first other command, while the rest get a reply and may try again.
    if (!ac->authorized) {
        if (ac->onTrial) {  // its one chance was the token
            ac->Close();
            return;
        }
        ac->Send("Not authorized");
        return;
    }
    if (word == "luaprefix") {
        ac->Send(Prefix);
    } else if (word == "dolua") {
        DoLua(ac, std::string(command.argument));
    } else if (word == "dobase64lua") {
        DoBase64Lua(ac, std::string(command.argument));
    } else {
        ac->Send("Not implemented " + std::string(command.word));
    }
}

void ADebugServer::DoLua(const SessionPtr& ac, const std::string& param) {
    ac->Send("DoLua " + param);
    RunInMainState(ac, Prefix + "\n" + param);
}

void ADebugServer::DoBase64Lua(const SessionPtr& ac, const std::string& param) {
    std::string text;
    try {
        // Only a decoding failure is answered here. Malformed UTF-8 in the decoded bytes is
        // repaired instead of refused.
        text = engine::SanitizeUtf8(Utils::FromBase64(param));
    } catch (const Utils::Base64Error& e) {
        ac->Send(Describe(e));
        return;
    }
    // The echo gives the length in UTF-16 units, not bytes, so "é" counts as 1. Unlike DoLua, the
    // chunk runs without Prefix, and its line numbers match what was sent.
    ac->Send("DoBase64Lua " + std::to_string(engine::Utf8ToUtf16(text).size()));
    RunInMainState(ac, text);
}

void ADebugServer::LogCallback(std::string_view condition, std::string_view stackTrace, engine::LogType) {
    if (!server_) return;
    // The local owner keeps the server alive across both broadcasts even if server_ is emptied in
    // between.
    const std::shared_ptr<AServer> server = server_;
    server->Broadcast(std::string(condition));
    if (!stackTrace.empty()) server->Broadcast(std::string(stackTrace));
}

}  // namespace ADebugger
