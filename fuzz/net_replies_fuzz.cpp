// Any bytes as what reaches the scripts' Ping and Dns: a datagram on the
// ICMP socket judged as the echo reply of a target or not, a socket address
// the resolver hands back, and a host name or address text a script gives.
// An address read from either form prints as text that parses back to it;
// a malformed name is a runtime_error, never a crash.
//
// Input: one byte picks the path, then its fields.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "FuzzInput.h"
#include "net/address/IPAddress.h"
#include "net/address/PingHelp.h"
#include "scriptapi/outside/NetworkDns.h"

namespace {

// The text form reads back as the same address.
void RoundTrips(const IPAddress& address) {
    const std::optional<IPAddress> back = IPAddress::TryParse(address.ToString());
    fuzz::Require(back && *back == address);
}

IPAddress Target(std::uint8_t pick) {
    switch (pick % 3) {
        case 0:
            return IPAddress::Loopback();
        case 1:
            return IPAddress::IPv6Loopback();
        default:
            return IPAddress::V4(203, 0, 113, 9);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    switch (in.Byte() % 3) {
        case 0: {  // an ICMP datagram
            const IPAddress target = Target(in.Byte());
            const bool v6 = target.GetAddressFamily() == AddressFamily::InterNetworkV6;
            const bool withIpHeader = !v6 && in.Bool();
            const std::uint8_t identifier[2] = {in.Byte(), in.Byte()};
            const std::optional<IPAddress> source = in.Bool() ? std::optional(target) : std::optional(Target(in.Byte()));
            const auto packet = in.RemainingBytes();
            const bool reply = Utils::IsEchoReply(packet, source, target, v6, withIpHeader, identifier);
            if (reply) fuzz::Require(packet.size() >= 8);
            break;
        }
        case 1: {  // a socket address from the resolver
            sockaddr_storage ss{};
            const auto bytes = in.Bytes(sizeof ss);
            if (!bytes.empty()) std::memcpy(&ss, bytes.data(), bytes.size());
            const std::uint8_t family = in.Byte() % 3;
            ss.ss_family = family == 0 ? AF_INET : family == 1 ? AF_INET6 : AF_UNIX;
            const std::optional<IPAddress> address = IPAddress::FromSockaddr(ss);
            fuzz::Require(address.has_value() == (family != 2));
            if (address) {
                RoundTrips(*address);
                sockaddr_storage again{};
                address->ToSockaddr(80, again);
                fuzz::Require(IPAddress::FromSockaddr(again) == address);
            }
            break;
        }
        default: {  // a name or address text from a script
            const std::string text = in.RemainingText();
            if (const std::optional<IPAddress> address = IPAddress::TryParse(text)) RoundTrips(*address);
            try {
                scriptapi::Dns::CheckName(text);
                fuzz::Require(!text.empty() && (IPAddress::TryParse(text) || text.size() <= 253));
            } catch (const std::runtime_error&) {
            }
            break;
        }
    }
    return 0;
}
