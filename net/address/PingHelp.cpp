/*
 * Sends ICMP echo requests and waits for the matching answer, over a system socket or a channel
 * from an installed factory. PingHost, Echo and the engine prober take the same path: OpenChannel,
 * Request, Send, then AwaitReply with a deadline on the steady clock. They differ on a silent
 * host: PingHost throws, Echo gives -1, and the prober leaves its probe unfinished. Send has to
 * come before AwaitReply, because on a datagram socket the identifier to match is learnt while
 * sending.
 */
#include "net/address/PingHelp.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/net/Ping.h"
#include "net/address/NameResolver.h"

namespace Utils {

using Aio::Bytes;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kHeaderSize = 8;

// One ICMP socket, raw when permitted, the unprivileged datagram kind
// otherwise. Closed on every path.
class IcmpSocket final : public IcmpChannel {
public:
    explicit IcmpSocket(AddressFamily family) : v6_(family == AddressFamily::InterNetworkV6) {
        const int domain = v6_ ? AF_INET6 : AF_INET;
        const int protocol = v6_ ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
        fd_ = ::socket(domain, SOCK_RAW | SOCK_CLOEXEC, protocol);
        if (fd_ < 0) {
            // Saved because the second socket call overwrites errno; if both fail, the error
            // thrown is the one from the raw attempt.
            const int rawError = errno;
            fd_ = ::socket(domain, SOCK_DGRAM | SOCK_CLOEXEC, protocol);
            if (fd_ < 0) throw std::system_error(rawError, std::system_category());
            datagram_ = true;
        }
    }
    ~IcmpSocket() override { ::close(fd_); }
    IcmpSocket(const IcmpSocket&) = delete;
    IcmpSocket& operator=(const IcmpSocket&) = delete;

    bool Send(const Bytes& packet, const IPAddress& target) override { return SendTo(packet, target) >= 0; }

    // Skips packets that are not our answer without moving the deadline, so other traffic cannot
    // prolong the wait. The size returned includes the IP header on a raw IPv4 socket: a 32-byte
    // echo behind a 20-byte header counts as 52.
    long AwaitReply(const IPAddress& target, Clock::time_point deadline) override {
        // Room for the longest IPv4 header, 60 bytes, plus the 32-byte echo.
        std::uint8_t buf[256];
        for (;;) {
            sockaddr_storage from{};
            const ssize_t n = Receive(buf, sizeof buf, deadline, from);
            if (n < 0) return -1;
            if (n == 0) return 0;
            if (IsOurReply(buf, static_cast<std::size_t>(n), from, target)) return static_cast<long>(n);
        }
    }

private:
    ssize_t SendTo(const Bytes& packet, const IPAddress& target) {
        sockaddr_storage ss{};
        const auto len = static_cast<socklen_t>(target.ToSockaddr(0, ss));
        const ssize_t n =
            ::sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&ss), len);
        if (n >= 0 && datagram_) {
            // The system put its own identifier (the socket's port) into the request.
            sockaddr_storage local{};
            socklen_t size = sizeof local;
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size);
            // Both the port and ident_ are in network order, so the two bytes are copied without
            // ntohs.
            const std::uint16_t port = v6_ ? reinterpret_cast<sockaddr_in6&>(local).sin6_port
                                           : reinterpret_cast<sockaddr_in&>(local).sin_port;
            std::memcpy(ident_, &port, 2);
        }
        return n;
    }

    // Waits for the next datagram until the deadline. >0 its size, 0 nothing
    // arrived in time, -1 a receive error (errno set).
    ssize_t Receive(std::uint8_t* buf, std::size_t size, Clock::time_point deadline, sockaddr_storage& from) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        // This return also guards the call below: a zero SO_RCVTIMEO means no time-out at all, and
        // the receive would block for good.
        if (left <= 0) return 0;
        // 1,500,000 microseconds left become 1 s and 500,000 microseconds.
        timeval tv{static_cast<time_t>(left / 1000000), static_cast<suseconds_t>(left % 1000000)};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buf, size, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // A receive that runs out of time fails with EAGAIN or EWOULDBLOCK, an interrupted one
        // with EINTR; these become 0 so that -1 stays reserved for other errors.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
        return n;
    }

    bool IsOurReply(const std::uint8_t* buf, std::size_t n, const sockaddr_storage& from,
                    const IPAddress& target) const {
        // Only a raw IPv4 socket delivers the IP header with the data; raw ICMPv6 and datagram
        // sockets start at the ICMP header.
        return IsEchoReply(std::span(buf, n), IPAddress::FromSockaddr(from), target, v6_, !v6_ && !datagram_,
                           ident_);
    }

    int fd_ = -1;
    bool v6_;
    // Set once the raw socket was refused; from then on the system chooses the identifier.
    bool datagram_ = false;
    std::uint8_t ident_[2] = {PingHelp::Identifier & 0xFF, PingHelp::Identifier >> 8};  // as on the wire
};

}  // namespace

// Accepts a packet only if sender, type, code and identifier all fit. With an IP header the sender
// is read from the packet itself and source is ignored; without one, source must be present and
// equal to target.
bool IsEchoReply(std::span<const std::uint8_t> packet, const std::optional<IPAddress>& source,
                 const IPAddress& target, bool v6, bool withIpHeader, const std::uint8_t (&identifier)[2]) {
    const std::size_t n = packet.size();
    std::size_t at = 0;
    if (withIpHeader) {
        if (n < 20) return false;
        // The low four bits give the header length in 4-byte words: 0x45 means 5 words, so the
        // ICMP part starts at byte 20. The source address sits at bytes 12 to 15.
        at = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
        if (std::memcmp(packet.data() + 12, target.GetAddressBytes().data(), 4) != 0) return false;
    } else if (!source || !(*source == target)) {
        return false;
    }
    // Checked after the offset is known, since IP options can push the ICMP header past the end of
    // a short packet.
    if (n < at + kHeaderSize) return false;
    // Echo replies are type 129 in ICMPv6 and 0 in ICMPv4. A raw socket can also see our own
    // request when the target is this machine; its type differs and it is passed over.
    const std::uint8_t replyType = v6 ? 129 : 0;
    if (packet[at] != replyType || packet[at + 1] != 0) return false;
    return packet[at + 4] == identifier[0] && packet[at + 5] == identifier[1];
}

namespace {

// The request for the family: ICMPv6 has its own type and the system fills
// in its checksum.
Bytes Request(bool v6) {
    // 8 header bytes and 24 bytes of filler.
    Bytes packet = PingHelp::GeneratePacketBuffer(32);
    if (v6 && !packet.empty()) {
        packet[0] = 128;
        // The sum computed so far lacks the pseudo-header of addresses that ICMPv6 includes, so it
        // is cleared.
        packet[2] = packet[3] = 0;
    }
    return packet;
}

std::mutex& FactoryLock() {
    static std::mutex m;
    return m;
}

PingHelp::ChannelFactory& Factory() {
    static PingHelp::ChannelFactory f;
    return f;
}

}  // namespace

// An empty factory brings back the system socket. Channels already open are not affected.
void PingHelp::SetChannelFactory(ChannelFactory factory) {
    std::lock_guard lock(FactoryLock());
    Factory() = std::move(factory);
}

std::unique_ptr<IcmpChannel> PingHelp::OpenChannel(AddressFamily family) {
    ChannelFactory factory;
    {
        std::lock_guard lock(FactoryLock());
        // Copied under the lock and called after its release, so a factory may call
        // SetChannelFactory without a deadlock.
        factory = Factory();
    }
    if (factory) return factory(family);
    return std::make_unique<IcmpSocket>(family);
}

// The Internet checksum: the ones' complement of the ones' complement sum. The size counts 16-bit
// words, not bytes, and is capped at the length of the buffer.
std::uint16_t PingHelp::checksum(const std::vector<std::uint16_t>& buffer, int size) {
    std::uint32_t sum = 0;
    for (int i = 0; i < size && i < static_cast<int>(buffer.size()); ++i)
        sum += buffer[static_cast<std::size_t>(i)];
    // Carries above 16 bits are added back in. The first fold can itself carry, which the second
    // catches: 0x1FFFF becomes 0x10000, then 0x10001, whose low half 1 gives the result 0xFFFE.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<std::uint16_t>(~sum);
}

// Refuses sizes that do not agree before touching the buffer: a packet of 32 needs a payload of
// exactly 24. The 16-bit fields are written low byte first, the order in which
// GeneratePacketBuffer pairs bytes for the checksum, so the two must change together.
int PingHelp::Serialize(const IcmpPacket& packet, Bytes& buffer, int packetSize, int payloadSize) {
    if (payloadSize < 0 || packetSize != kHeaderSize + payloadSize ||
        static_cast<int>(packet.Data.size()) != payloadSize)
        return SOCKET_ERROR;
    buffer.assign(static_cast<std::size_t>(packetSize), 0);
    buffer[0] = packet.Type;
    buffer[1] = packet.SubCode;
    buffer[2] = static_cast<std::uint8_t>(packet.CheckSum);
    buffer[3] = static_cast<std::uint8_t>(packet.CheckSum >> 8);
    buffer[4] = static_cast<std::uint8_t>(packet.Identifier);
    buffer[5] = static_cast<std::uint8_t>(packet.Identifier >> 8);
    buffer[6] = static_cast<std::uint8_t>(packet.SequenceNumber);
    buffer[7] = static_cast<std::uint8_t>(packet.SequenceNumber >> 8);
    std::copy(packet.Data.begin(), packet.Data.end(), buffer.begin() + kHeaderSize);
    return packetSize;
}

Bytes PingHelp::GeneratePacketBuffer(int packetSize) {
    if (packetSize < kHeaderSize) return {};
    IcmpPacket packet;
    packet.Type = ICMP_ECHO;
    packet.Identifier = Identifier;
    packet.Data.assign(static_cast<std::size_t>(packetSize - kHeaderSize), '#');
    Bytes buffer;
    // The first pass lays out the bytes to be summed; the second, below, writes the packet again
    // with the checksum in place.
    if (Serialize(packet, buffer, packetSize, static_cast<int>(packet.Data.size())) == SOCKET_ERROR)
        return {};
    // Rounded up so that an odd last byte is paired with zero: 9 bytes make 5 words. The bytes
    // 0x12, 0x34 form the word 0x3412.
    std::vector<std::uint16_t> words((buffer.size() + 1) / 2, 0);
    for (std::size_t i = 0; i < buffer.size(); ++i)
        words[i / 2] |= static_cast<std::uint16_t>(buffer[i] << (i % 2 ? 8 : 0));
    packet.CheckSum = checksum(words, static_cast<int>(words.size()));
    if (Serialize(packet, buffer, packetSize, static_cast<int>(packet.Data.size())) == SOCKET_ERROR)
        return {};
    return buffer;
}

// Takes the resolver's first address, whatever its family. A failed look-up is logged and then
// looks the same to the caller as a name without addresses.
std::optional<IPAddress> PingHelp::GetHostAddress(const std::string& hostNameOrAddress) {
    try {
        const auto found = Aio::NameResolver::Resolve(hostNameOrAddress);
        if (found.empty()) return std::nullopt;
        return found.front();
    } catch (const std::exception& e) {
        engine::Log::Error("error : " + hostNameOrAddress);
        engine::Log::Error(e.what());
        return std::nullopt;
    }
}

std::optional<IPAddress> PingHelp::GetHostAddress(const std::string& hostNameOrAddress,
                                                  AddressFamily family) {
    try {
        for (const IPAddress& a : Aio::NameResolver::Resolve(hostNameOrAddress))
            if (a.GetAddressFamily() == family) return a;
        return std::nullopt;
    } catch (const std::exception& e) {
        engine::Log::Error("error : " + hostNameOrAddress);
        engine::Log::Error(e.what());
        return std::nullopt;
    }
}

bool PingHelp::Ping(const std::string& host) {
    try {
        const std::string text = PingHost(host);
        engine::Log::Info("Pinghelp result : " + text);
        // Success is recognised by the wording of PingHost's last return, so that text and this
        // search have to stay in step.
        return text.find("Reply from") != std::string::npos;
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return false;
    }
}

// Describes the outcome in a sentence, except for a silent host, which raises PingTimeout.
std::string PingHelp::PingHost(const std::string& host) {
    engine::Log::Info("Ping host : " + host);
    const auto target = GetHostAddress(host);
    if (!target) return "can not find remote host";
    const AddressFamily family = target->GetAddressFamily();
    // The machine's own name must resolve to an address of the target's family; otherwise nothing
    // is sent.
    if (!GetHostAddress(Aio::NameResolver::LocalHostName(), family))
        return std::string("has not ip protocal of client same as server's : ") + AddressFamilyName(family);
    std::unique_ptr<IcmpChannel> channel = OpenChannel(family);
    const Bytes packet = Request(family == AddressFamily::InterNetworkV6);
    if (packet.empty()) return "Error Creating Packet";
    // Taken before sending, so both the deadline and the reported time include the send itself.
    const auto sent = Clock::now();
    if (!channel->Send(packet, *target)) return "Socket Error: cannot send Packet";
    const long n = channel->AwaitReply(*target, sent + std::chrono::milliseconds(TimeoutMs));
    if (n < 0) return "server no response";
    // A silent host: the receive timed out, which the caller hears of.
    if (n == 0)
        throw PingTimeout(
            fmt::format("ping {}: no reply within {} ms (receive timed out)", target->ToString(), TimeoutMs));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    return fmt::format("Reply from {} in {}ms.  Received: {} Bytes.", target->ToString(), elapsed, n);
}

// Gives the round trip in whole milliseconds, so a reply in under one gives 0. A failed send, a
// receive error and silence all give -1, but an exception from OpenChannel reaches the caller.
int PingHelp::Echo(const IPAddress& address, int timeoutMs) {
    std::unique_ptr<IcmpChannel> channel = OpenChannel(address.GetAddressFamily());
    const Bytes packet = Request(address.GetAddressFamily() == AddressFamily::InterNetworkV6);
    const auto sent = Clock::now();
    if (!channel->Send(packet, address)) return -1;
    if (channel->AwaitReply(address, sent + std::chrono::milliseconds(timeoutMs)) <= 0) return -1;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count());
}

namespace {

// One engine ping: finished only by a reply, as the engine's own ping is, so
// the component's time-out (not a fixed second here) decides when a silent
// host counts as lost. Waits in short slices to notice a release.
void ProbeUntilReleased(const IPAddress& ip, const std::shared_ptr<engine::PingProbe>& probe) {
    std::unique_ptr<IcmpChannel> channel = PingHelp::OpenChannel(ip.GetAddressFamily());
    const Bytes packet = Request(ip.GetAddressFamily() == AddressFamily::InterNetworkV6);
    const auto sent = Clock::now();
    // This and the other early returns leave the probe unfinished, so a failure looks like silence
    // to whoever polls the ping.
    if (!channel->Send(packet, ip)) return;
    // Ends the thread even if nobody releases the probe.
    const auto giveUp = sent + PingHelp::EngineProbeLimit;
    while (!probe->released) {
        const auto now = Clock::now();
        if (now >= giveUp) return;
        // Slices of 100 ms bound how long a release goes unnoticed, and the last is cut short at
        // giveUp. The round trip is still measured from sent, not from the start of a slice.
        const long n = channel->AwaitReply(ip, std::min(giveUp, now + std::chrono::milliseconds(100)));
        if (n < 0) return;
        if (n > 0) {
            probe->Finish(static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count()));
            return;
        }
    }
}

}  // namespace

void InstallIcmpPingProber() {
    engine::Ping::SetProber([](const std::string& address, std::shared_ptr<engine::PingProbe> probe) {
        // Only address texts are accepted here; EnginePing resolves names before it creates its
        // ping. Anything else finishes at once with -1 and starts no thread.
        const auto ip = IPAddress::TryParse(address);
        if (!ip) {
            probe->Finish(-1);
            return;
        }
        // The thread owns its share of the probe; a released ping ignores it.
        std::thread([ip = *ip, probe] {
            // An exception leaving a thread's function would terminate the process, for example
            // when no socket can be opened, so it is logged here.
            try {
                ProbeUntilReleased(ip, probe);
            } catch (const std::exception& e) {
                engine::Log::Error(e.what());
            }
        }).detach();
    });
}

}  // namespace Utils
