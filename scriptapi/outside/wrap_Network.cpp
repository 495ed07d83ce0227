// Script surface of the class library's network types: TCP sockets, name
// resolution and host entries, ICMP ping with its replies and status, and
// the link's address family and address record at their places in the
// registry. Completion callbacks of the asynchronous connect and look-up
// run on worker threads, where a script function is refused by its adapter.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/lua/Class.h"
#include "engine/lua/SharedCallbacks.h"
#include "net/link/LinkBindings.h"
#include "scriptapi/outside/NetworkDns.h"
#include "scriptapi/outside/NetworkPing.h"
#include "scriptapi/outside/NetworkSocket.h"
#include "scriptapi/outside/OutsideTypes.h"

namespace scriptapi {

namespace {

using engine::lua::Args;
using engine::lua::Class;
using engine::lua::Enum;
using engine::lua::select;

// ---- Socket ----------------------------------------------------------------

void ConnectTo(Socket& s, const std::string& host, int port) {
    // Nothing is returned here, so a script sees failure only if Connect raises it.
    s.Connect(host, port);
}
// Socket::Connect has two forms; giving each its own plainly typed function lets BindSocket name
// them by address without a cast.
void ConnectToAddress(Socket& s, const IPAddress& address, int port) {
    s.Connect(address, port);
}
// The callback is taken by value and moved on, so this wrapper keeps no copy and the socket's side
// becomes its owner.
void BeginConnectOf(Socket& s, const std::string& host, int port, ConnectCallback done) {
    s.BeginConnect(host, port, std::move(done));
}
int SendOf(Socket& s, const std::vector<std::uint8_t>& bytes) {
    return s.Send(bytes);
}
// The bytes come back by value as a fresh vector, so the script's result doesn't share storage
// with a buffer passed in.
std::vector<std::uint8_t> ReceiveOf(Socket& s, int size) {
    return s.Receive(size);
}
bool ConnectedOf(const Socket& s) {
    return s.Connected();
}
int AvailableOf(const Socket& s) {
    return s.Available();
}
AddressFamily FamilyOf(const Socket& s) {
    return s.Family();
}
int ReceiveTimeoutOf(const Socket& s) {
    return s.ReceiveTimeout();
}
// The value is in milliseconds and goes on unchanged; the send timeout below follows the same
// pattern.
void SetReceiveTimeoutOf(Socket& s, int ms) {
    s.SetReceiveTimeout(ms);
}
int SendTimeoutOf(const Socket& s) {
    return s.SendTimeout();
}
void SetSendTimeoutOf(Socket& s, int ms) {
    s.SetSendTimeout(ms);
}
bool BlockingOf(const Socket& s) {
    return s.Blocking();
}
void SetBlockingOf(Socket& s, bool blocking) {
    s.SetBlocking(blocking);
}

// Connect is one script name over two functions that differ in their second argument, an address
// or a host name. Connected, Available and AddressFamily are bound with a getter alone, while the
// timeouts and Blocking also get a setter. A new overload needs its own wrapper above and a place
// in the overloads list.
void BindSocket(lua_State* L) {
    Class<Socket>(L, "Socket")  // Socket
        .ctor<Args<int, int, int>>()
        .overloads<&ConnectToAddress, &ConnectTo>("Connect")
        .method<&BeginConnectOf>("BeginConnect")
        .method<&SendOf>("Send")
        .method<&ReceiveOf>("Receive")
        .method<&Socket::Close>("Close")
        .property<&ConnectedOf>("Connected")
        .property<&AvailableOf>("Available")
        .property<&FamilyOf>("AddressFamily")
        .property<&ReceiveTimeoutOf, &SetReceiveTimeoutOf>("ReceiveTimeout")
        .property<&SendTimeoutOf, &SetSendTimeoutOf>("SendTimeout")
        .property<&BlockingOf, &SetBlockingOf>("Blocking")
        .finish();
}

// ---- Dns, IPHostEntry ------------------------------------------------------

void BeginGetHostEntryOf(const std::string& name, HostEntryCallback done) {
    Dns::BeginGetHostEntry(name, std::move(done));
}

void BindDns(lua_State* L) {
    // Names the callback type ahead of the class whose BeginGetHostEntry takes it; keep this
    // before the binding.
    engine::lua::NameCallback<HostEntryCallback>("Action<IPHostEntry>");
    Class<Dns>(L, "Dns")  // Dns
        .staticMethod<&Dns::GetHostAddresses>("GetHostAddresses")
        .staticMethod<&Dns::GetHostEntry>("GetHostEntry")
        .staticMethod<&Dns::GetHostName>("GetHostName")
        .staticMethod<&BeginGetHostEntryOf>("BeginGetHostEntry")
        .finish();
}

// A script can construct an empty entry and write its three fields, unlike PingReply, whose fields
// are read-only.
void BindHostEntry(lua_State* L) {
    Class<IPHostEntry>(L, "IPHostEntry")  // IPHostEntry
        .ctor<Args<>>()
        .field<&IPHostEntry::HostName>("HostName")
        .field<&IPHostEntry::AddressList>("AddressList")
        .field<&IPHostEntry::Aliases>("Aliases")
        .finish();
}

// ---- Ping, PingReply, IPStatus ---------------------------------------------

std::shared_ptr<PingReply> SendToHost(const Ping& p, const std::string& host, int timeoutMs) {
    return p.Send(host, timeoutMs);
}
std::shared_ptr<PingReply> SendToAddress(const Ping& p, const IPAddress& address, int timeoutMs) {
    return p.Send(address, timeoutMs);
}
// A default argument is lost when a function is bound by address, so the form without a timeout is
// a function of its own that fills in Ping::kDefaultTimeoutMs.
std::shared_ptr<PingReply> SendToHostDefault(const Ping& p, const std::string& host) {
    return p.Send(host, Ping::kDefaultTimeoutMs);
}
std::shared_ptr<PingReply> SendToAddressDefault(const Ping& p, const IPAddress& address) {
    return p.Send(address, Ping::kDefaultTimeoutMs);
}

// Send covers four cases, a host or an address, each with or without a timeout. A script's
// Send(host) reaches SendToHostDefault and Send(host, 500) reaches SendToHost with timeoutMs 500.
void BindPing(lua_State* L) {
    Class<Ping>(L, "Ping")  // Ping
        .ctor<Args<>>()
        .overloads<&SendToAddressDefault, &SendToHostDefault, &SendToAddress, &SendToHost>("Send")
        .finish();
}

// No constructor is bound, so scripts get replies from Ping's Send and can't build or alter one.
void BindPingReply(lua_State* L) {
    Class<PingReply>(L, "PingReply")  // PingReply
        .readonlyField<&PingReply::Status>("Status")
        .readonlyField<&PingReply::RoundtripTime>("RoundtripTime")
        .readonlyField<&PingReply::Address>("Address")
        .finish();
}

// Enumerators are listed by hand: one added to IPStatus has no script name until it gets a line
// here.
void BindIPStatus(lua_State* L) {
    Enum(L, "IPStatus")  // IPStatus
        .value("Success", IPStatus::Success)
        .value("TimedOut", IPStatus::TimedOut)
        .value("BadDestination", IPStatus::BadDestination)
        .value("NoNetwork", IPStatus::NoNetwork)
        .finish();
}

}  // namespace

// The order counts: each entry's position is its number less 152, so BindPing at index 5 is 157.
// Inserting or moving an entry shifts the ones after it. The two Aio entries are defined with the
// link code and listed here just to hold their places.
engine::lua::BindList NetworkBindList() {
    return {
        &BindSocket,              // 152 Socket
        &Aio::BindAddressFamily,  // 153 AddressFamily
        &BindDns,                 // 154 Dns
        &Aio::BindIPAddress,      // 155 IPAddress
        &BindHostEntry,           // 156 IPHostEntry
        &BindPing,                // 157 Ping
        &BindPingReply,           // 158 PingReply
        &BindIPStatus,            // 159 IPStatus
    };
}

}  // namespace scriptapi
