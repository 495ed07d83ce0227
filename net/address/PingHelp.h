#pragma once
// Blocking ICMP echo for the scripts: one request, one reply awaited for at
// most about a second, answered as a text and a yes/no. Only an echo reply
// from the target that carries our identifier counts as the reply. A host
// that stays silent for the whole second raises PingTimeout, which Ping logs
// and answers false for.
//
// A raw ICMP socket needs privileges; without them the unprivileged ICMP
// datagram socket is tried, on which the system chooses the identifier
// itself (the reply is matched against that one). With neither, the error
// is raised, and Ping logs it and answers false.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/address/IPAddress.h"
#include "net/octets/Octets.h"

namespace Utils {

struct IcmpPacket {
    std::uint8_t Type = 0;             // 8 for an echo request.
    std::uint8_t SubCode = 0;          // Always 0 here.
    std::uint16_t CheckSum = 0;        // Internet checksum, stored low byte first.
    std::uint16_t Identifier = 0;      // Stored low byte first.
    std::uint16_t SequenceNumber = 0;  // Stored low byte first.
    Aio::Bytes Data;                   // Payload.
};

// No reply arrived within the receive time-out.
class PingTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the probes send and receive through: the system's ICMP socket unless
// another is installed (tests install ones that never answer, so nothing is
// ever sent off the machine).
class IcmpChannel {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~IcmpChannel() = default;
    // Sends the echo request; false when the send failed.
    virtual bool Send(const Aio::Bytes& packet, const IPAddress& target) = 0;
    // Waits until the deadline for our echo reply from the target: its size
    // in bytes, 0 when none came in time, -1 on a receive error.
    virtual long AwaitReply(const IPAddress& target, Clock::time_point deadline) = 0;
};

// True when `packet`, as an ICMP socket delivered it, is an echo reply
// from `target` carrying `identifier` (its two bytes as on the wire). Raw
// IPv4 sockets deliver the IP header too (`withIpHeader`: the sender is
// read from it); on the others `source` is the sender's address.
bool IsEchoReply(std::span<const std::uint8_t> packet, const std::optional<IPAddress>& source,
                 const IPAddress& target, bool v6, bool withIpHeader, const std::uint8_t (&identifier)[2]);

class PingHelp {
public:
    static constexpr int SOCKET_ERROR = -1;
    static constexpr int ICMP_ECHO = 8;
    static constexpr std::uint16_t Identifier = 45;  // our echo identifier on raw sockets
    static constexpr int TimeoutMs = 1000;

    // The first address of the name (of the family, in the second form). A
    // failed look-up is logged ("error : " and the name, then the error) and
    // gives none.
    static std::optional<IPAddress> GetHostAddress(const std::string& hostNameOrAddress);
    static std::optional<IPAddress> GetHostAddress(const std::string& hostNameOrAddress,
                                                   AddressFamily family);

    // PingHost, logged as "Pinghelp result : " and its text; true when the
    // text holds "Reply from". Errors are logged and give false.
    static bool Ping(const std::string& host);
    static std::string PingHost(const std::string& host);

    // One echo to the address: ms, or -1 without a reply in time. Raises
    // when no ICMP socket can be opened.
    static int Echo(const IPAddress& address, int timeoutMs);

    // Opens the channel for a family; throws when none can be opened.
    using ChannelFactory = std::function<std::unique_ptr<IcmpChannel>(AddressFamily family)>;
    // Installs the channel maker; an empty one restores the system's sockets.
    static void SetChannelFactory(ChannelFactory factory);
    static std::unique_ptr<IcmpChannel> OpenChannel(AddressFamily family);

    // How long the engine ping's prober waits for a reply at most when its
    // ping is never released (the ping itself gives up far sooner).
    static constexpr std::chrono::minutes EngineProbeLimit{10};

    // The echo request: header and packetSize - 8 bytes of '#'; empty when
    // the size cannot hold a header.
    static Aio::Bytes GeneratePacketBuffer(int packetSize);
    // Writes the packet's fields in order; -1 (and nothing) when packetSize
    // is not the header plus payloadSize or the payload is not that long.
    static int Serialize(const IcmpPacket& packet, Aio::Bytes& buffer, int packetSize, int payloadSize);
    // Internet checksum of `size` words read low byte first.
    static std::uint16_t checksum(const std::vector<std::uint16_t>& buffer, int size);
};

// Makes the engine ping use ICMP echo, each ping on a thread of its own. As
// with the engine's own ping, only a reply finishes it: a silent host leaves
// it running until the ping is released (its time-out) or the probe's limit.
void InstallIcmpPingProber();

}  // namespace Utils
