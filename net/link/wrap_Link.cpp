// Script surface of the link, the address stand-ins, the UDP log sender and
// the latency probes. Script callbacks arrive as delegates and are wrapped
// into the classes' own callback members; a received frame reaches scripts
// as a stream of their own (sharing the payload), so a script may keep it.

#include <algorithm>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/lua/Class.h"
#include "engine/lua/FunctionSlot.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/lua/SharedCallbacks.h"
#include "engine/scene/ComponentTypes.h"
#include "net/address/EnginePing.h"
#include "net/address/IPAddress.h"
#include "net/address/PingHelp.h"
#include "net/link/Errors.h"
#include "net/link/Link.h"
#include "net/link/LinkBindings.h"
#include "net/link/Logger.h"

namespace Aio {

namespace {

using engine::lua::Args;
using engine::lua::Class;
using engine::lua::Delegate;
using engine::lua::Enum;

using ConnectedHandlerFn = Delegate<struct ConnectedHandlerTag, void()>;
using NetExceptionHandlerFn =
    Delegate<struct NetExceptionHandlerTag, void(const std::string& message, const std::string& detail)>;
using RecvProtocolHandlerFn =
    Delegate<struct RecvProtocolHandlerTag, void(int type, std::shared_ptr<OctetsStream> data)>;
using LoggerErrorFn =
    Delegate<struct LoggerErrorTag, void(const std::string& message, std::optional<std::string> error)>;
// The class library's plain one-integer callback, shared with every member
// of that shape.
using PingCallbackFn = engine::lua::Action<int>;

// ---- IPAddress -------------------------------------------------------------

IPAddress ParseAddress(const std::string& text) {
    return IPAddress::Parse(text);
}
std::string AddressText(const IPAddress& a) {
    return a.ToString();
}
AddressFamily FamilyOf(const IPAddress& a) {
    return a.GetAddressFamily();
}
std::string EndPointText(const IPEndPoint& e) {
    return e.ToString();
}

}  // namespace

void BindAddressFamily(lua_State* L) {
    Enum(L, "AddressFamily")
        .value("Unknown", AddressFamily::Unknown)
        .value("InterNetwork", AddressFamily::InterNetwork)
        .value("InterNetworkV6", AddressFamily::InterNetworkV6)
        .finish();
}

void BindIPAddress(lua_State* L) {
    Class<IPAddress>(L, "IPAddress")
        .record()
        .staticMethod<&ParseAddress>("Parse")
        .method<&AddressText>("ToString")
        .property<&FamilyOf>("AddressFamily")
        .finish();
}

void BindIPEndPoint(lua_State* L) {
    Class<IPEndPoint>(L, "IPEndPoint")
        .record()
        .field<&IPEndPoint::Address>("Address")
        .field<&IPEndPoint::Port>("Port")
        .method<&EndPointText>("ToString")
        .finish();
}

namespace {

// ---- Aio.Link --------------------------------------------------------------

// The link's handlers are plain functions: each keeps its script delegate
// inside, so the slots take nil, a function and the "+=" and removal forms.
using engine::lua::AssignFunctionSlot;
using engine::lua::DelegateCall;

// What the stream objects handed to scripts keep alive (their payload
// buffers) is host memory the script collector does not see: each frame is
// reported as it is handed over, so the collector runs as often as if the
// scripts had allocated the payloads themselves and frees the streams they
// dropped. The link also asks for a full collection when kept payloads hold
// it back (Link::CollectDelivered).
class ScriptHeapDebt {
public:
    static constexpr std::int64_t kStepBytes = 64 << 10;  // what is owed before the collector steps

    explicit ScriptHeapDebt(lua_State* L) {
        if (engine::lua::ScriptRuntime* runtime = engine::lua::ScriptRuntime::FromState(L))
            core_ = runtime->Core();
    }

    void Owe(std::int64_t bytes) {
        owed_ += bytes;
        if (owed_ < kStepBytes) return;
        const int kib = static_cast<int>(std::min<std::int64_t>(owed_ >> 10, 1 << 20));
        owed_ -= std::int64_t{kib} << 10;
        Collect(kib);
    }
    void CollectAll() { Collect(-1); }

private:
    // In protected mode: a finalizer may raise an error.
    void Collect(int kib) {
        const auto core = core_.lock();
        if (!core || !core->L || !core->OnMainThread()) return;
        lua_cpcall(core->L, &ScriptHeapDebt::Run, &kib);
    }
    static int Run(lua_State* L) {
        const int kib = *static_cast<int*>(lua_touserdata(L, 1));
        if (kib < 0)
            lua_gc(L, LUA_GCCOLLECT, 0);
        else
            lua_gc(L, LUA_GCSTEP, kib);
        return 0;
    }

    std::weak_ptr<engine::lua::RuntimeCore> core_;  // The state's runtime, while it lives.
    std::int64_t owed_ = 0;                         // Reported bytes not yet stepped for.
};

// Frames reach scripts as a copy of their payload stream.
struct RecvProtocolCall {
    RecvProtocolHandlerFn delegate;          // The script's callbacks.
    std::shared_ptr<ScriptHeapDebt> heap{};  // Set by the slot setter.
    void operator()(int type, OctetsStream& s) const {
        // Read first: the callback may close the link, which lets go of `s`'s buffer.
        const std::int64_t held = static_cast<std::int64_t>(s.Data()->Capacity()) +
                                  static_cast<std::int64_t>(sizeof(Octets) + sizeof(OctetsStream));
        delegate(type, std::make_shared<OctetsStream>(s));
        if (heap) heap->Owe(held);
    }
};

void SetOnConnected(Link& link, lua_State* L) {
    AssignFunctionSlot<DelegateCall<ConnectedHandlerFn>>(link.OnConnected, L);
}
void SetOnNetException(Link& link, lua_State* L) {
    AssignFunctionSlot<DelegateCall<NetExceptionHandlerFn, const std::string&, const std::string&>>(
        link.OnNetException, L);
}
void SetOnRecvProtocol(Link& link, lua_State* L) {
    RecvProtocolHandler fn = link.OnRecvProtocol.Function();
    AssignFunctionSlot<RecvProtocolCall>(fn, L);
    if (auto* call = fn.target<RecvProtocolCall>(); call && !call->heap) {
        call->heap = std::make_shared<ScriptHeapDebt>(L);
        // Streams handed out earlier may still hold the link back after the
        // slot is cleared, so the request stays.
        link.CollectDelivered = [heap = call->heap] { heap->CollectAll(); };
    }
    link.OnRecvProtocol = std::move(fn);
}
int ConnectStateOf(const Link& link) {
    return static_cast<int>(link.GetConnectState());
}
std::optional<IPAddress> HostAddressOf(const Link& link) {
    return link.HostAddress();
}
void SetOutputKey(Link& link, const std::vector<std::uint8_t>& key) {
    link.SetOutputSecurity(key);
}
void SetInputKey(Link& link, const std::vector<std::uint8_t>& key) {
    link.SetInputSecurity(key);
}
int SendProtocolOf(Link& link, int type, const std::shared_ptr<OctetsStream>& stream) {
    if (!stream) throw ArgumentNullException("octetsStream");
    return link.SendProtocol(type, *stream);
}
void ProcessOf(Link& link, double maxMilliseconds) {
    link.Process(static_cast<long long>(maxMilliseconds));
}

}  // namespace

void BindConnectState(lua_State* L) {
    Enum(L, "Aio.ConnectState")
        .value("Unconnected", ConnectState::Unconnected)
        .value("Connecting", ConnectState::Connecting)
        .value("Connected", ConnectState::Connected)
        .finish();
}

void BindNetMode(lua_State* L) {
    Enum(L, "Aio.NetMode")
        .value("ProcessAll", NetMode::ProcessAll)
        .value("ProcessOnly", NetMode::ProcessOnly)
        .value("ProcessPause", NetMode::ProcessPause)
        .finish();
}

void BindLink(lua_State* L) {
    engine::lua::NameCallback<ConnectedHandlerFn>("Aio.Link.ConnectedHandler");
    engine::lua::NameCallback<NetExceptionHandlerFn>("Aio.Link.NetExceptionHandler");
    engine::lua::NameCallback<RecvProtocolHandlerFn>("Aio.Link.RecvProtocolHandler");
    engine::lua::DeclareBase<Link, IKeyedLink>();
    Class<Link>(L, "Aio.Link")
        .ctor<Args<std::string, int, int, int, int>, Args<IPAddress, int, int, int, int>>()
        .property<&HostAddressOf>("HostAddress")
        .field<&Link::Host>("Host")
        .field<&Link::Port>("Port")
        .field<&Link::ReceiveBufferSize>("ReceiveBufferSize")
        .field<&Link::SendBufferSize>("SendBufferSize")
        .field<&Link::OutputBufferSize>("OutputBufferSize")
        .field<&Link::MaxFrameLength>("MaxFrameLength")
        .property<nullptr, &SetOnConnected>("OnConnected")
        .property<nullptr, &SetOnNetException>("OnNetException")
        .property<nullptr, &SetOnRecvProtocol>("OnRecvProtocol")
        .property<&ConnectStateOf>("ConnectState")
        .property<nullptr, &SetOutputKey>("OutputSecurity")
        .property<nullptr, &SetInputKey>("InputSecurity")
        .method<&Link::Connect>("Connect")
        .method<&Link::Close>("Close")
        .method<&ProcessOf>("Process")
        .method<&Link::LateProcess>("LateProcess")
        .method<&Link::SetProcessAll>("SetProcessAll")
        .method<&Link::SetProcessOnly>("SetProcessOnly")
        .method<&Link::SetProcessPause>("SetProcessPause")
        .method<&SendProtocolOf>("SendProtocol")
        .method<&Link::FetchOne>("FetchOne")
        .constant("InputSize", Link::InputSize)
        .constant("ReserveInputBufSize", Link::ReserveInputBufSize)
        .constant("ReserveOutputBufSize", Link::ReserveOutputBufSize)
        .finish();
}

namespace {

// ---- Aio.Logger ------------------------------------------------------------

// The error text is optional on the host side and nil to scripts when absent.
struct LoggerErrorCall {
    LoggerErrorFn delegate;  // The script's callbacks.
    void operator()(const std::string& m, const std::optional<std::string>& e) const { delegate(m, e); }
};
void SetLoggerOnError(Logger& logger, lua_State* L) {
    AssignFunctionSlot<LoggerErrorCall>(logger.OnError, L);
}
bool LoggerEnabled(const Logger& logger) {
    return logger.Enable();
}
void SetLoggerEnabled(Logger& logger, bool enable) {
    logger.SetEnable(enable);
}
void LoggerLog(Logger& logger, const std::string& message, std::optional<std::string> error) {
    logger.Log(message, error);
}
void LoggerProcess(Logger& logger, double maxMilliseconds) {
    logger.Process(static_cast<long long>(maxMilliseconds));
}
IPEndPoint LoggerRemoteEp(Logger& logger) {
    return logger.RemoteEp();
}

}  // namespace

void BindLogger(lua_State* L) {
    engine::lua::NameCallback<LoggerErrorFn>("Aio.Logger.OnError");
    Class<Logger>(L, "Aio.Logger")
        .ctor<Args<std::string, int, bool>>()
        .property<nullptr, &SetLoggerOnError>("OnError")
        .property<&LoggerEnabled, &SetLoggerEnabled>("Enable")
        .method<&Logger::SetIdentification>("SetIdentification")
        .method<&LoggerLog>("Log")
        .method<&LoggerProcess>("Process")
        .method<&Logger::Close>("Close")
        .property<&LoggerRemoteEp>("RemoteEp")
        .constant("ActionCapacity", Logger::ActionCapacity)
        .constant("RetryCapacity", Logger::RetryCapacity)
        .finish();
}

namespace {

// ---- Utils.PingHelp, Utils.EnginePing --------------------------------------

std::optional<IPAddress> HostAddress1(const std::string& name) {
    return Utils::PingHelp::GetHostAddress(name);
}
std::optional<IPAddress> HostAddress2(const std::string& name, AddressFamily family) {
    return Utils::PingHelp::GetHostAddress(name, family);
}

Utils::EnginePing::Callback Wrap(PingCallbackFn fn) {
    if (fn.Empty()) return nullptr;
    return [fn](int code) { fn(code); };
}
void CreatePing2(const std::string& host, PingCallbackFn fn) {
    Utils::EnginePing::CreatePing(host, Wrap(std::move(fn)));
}
// The probe gives up after 10 polls a second plus two; a script time-out so
// large that this count overflows is refused.
int CheckedTimeout(int seconds) {
    if (seconds > (std::numeric_limits<int>::max() - 2) / 10)
        throw std::invalid_argument("ping time-out " + std::to_string(seconds) + " s is too large");
    return seconds;
}
void CreatePing3(const std::string& host, int timeout, PingCallbackFn fn) {
    Utils::EnginePing::CreatePing(host, CheckedTimeout(timeout), Wrap(std::move(fn)));
}
int PingTimeoutOf(const Utils::EnginePing& ping) {
    return ping.s_timeout;
}
void SetPingTimeout(Utils::EnginePing& ping, int seconds) {
    ping.s_timeout = CheckedTimeout(seconds);
}

// The slot keeps the script delegate inside the component's callback.
void SetPingCallback(Utils::EnginePing& ping, lua_State* L) {
    AssignFunctionSlot<DelegateCall<PingCallbackFn, int>>(ping.s_callback, L);
}

// An echo request never exceeds the largest IP datagram; a bigger size from
// a script is refused before anything is allocated.
constexpr int kMaxIcmpPacket = 65535;
Bytes PacketBuffer(int packetSize) {
    if (packetSize > kMaxIcmpPacket)
        throw std::invalid_argument("packet size " + std::to_string(packetSize) + " above " +
                                    std::to_string(kMaxIcmpPacket));
    return Utils::PingHelp::GeneratePacketBuffer(packetSize);
}

}  // namespace

void BindPingHelp(lua_State* L) {
    Class<Utils::PingHelp>(L, "Utils.PingHelp")
        .ctor<Args<>>()
        .constant("SOCKET_ERROR", Utils::PingHelp::SOCKET_ERROR)
        .constant("ICMP_ECHO", Utils::PingHelp::ICMP_ECHO)
        .staticMethod<&Utils::PingHelp::Ping>("Ping")
        .staticMethod<&Utils::PingHelp::PingHost>("PingHost")
        .staticOverloads<&HostAddress1, &HostAddress2>("GetHostAddress")
        .staticMethod<&PacketBuffer>("GeneratePacketBuffer")
        .staticMethod<&Utils::PingHelp::checksum>("checksum")
        .finish();
}

void BindEnginePing(lua_State* L) {
    // By this name the scripts add and find the component on scene objects.
    static std::once_flag once;
    std::call_once(once, [] { engine::ComponentTypes::Register<Utils::EnginePing>("Utils.EnginePing"); });
    Class<Utils::EnginePing, engine::GameBehaviour>(L, "Utils.EnginePing")
        .component()
        .staticOverloads<&CreatePing2, &CreatePing3>("CreatePing")
        .staticField<&Utils::EnginePing::s_default_timeout>("s_default_timeout")
        .field<&Utils::EnginePing::s_ip>("s_ip")
        .property<nullptr, &SetPingCallback>("s_callback")
        .property<&PingTimeoutOf, &SetPingTimeout>("s_timeout")
        .finish();
}

engine::lua::BindList GetLinkBindList() {
    return {&BindIPEndPoint, &BindConnectState, &BindNetMode,   &BindLink,
            &BindLogger,     &BindPingHelp,     &BindEnginePing};
}

}  // namespace Aio
