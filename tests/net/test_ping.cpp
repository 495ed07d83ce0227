// Blocking ICMP probe: the echo request bytes and checksum, host look-ups
// through a scripted resolver, the outcomes of one echo over an installed
// channel (nothing leaves the machine), and a real echo of the loopback
// addresses (skipped with the reason when no ICMP socket is permitted here).

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "engine/log/Log.h"
#include "net/address/NameResolver.h"
#include "net/address/PingHelp.h"

using Utils::PingHelp;

namespace {

// Names resolve from a table only, so no look-up leaves the machine.
struct TableResolver {
    explicit TableResolver(std::map<std::string, std::vector<IPAddress>> table) {
        table[Aio::NameResolver::LocalHostName()];  // present, maybe empty
        Aio::NameResolver::SetResolver([table](const std::string& name) -> std::vector<IPAddress> {
            if (auto ip = IPAddress::TryParse(name)) return {*ip};
            auto it = table.find(name);
            if (it == table.end()) throw Aio::ResolveException("No such host is known");
            return it->second;
        });
    }
    ~TableResolver() { Aio::NameResolver::SetResolver({}); }
};

std::string LocalName() {
    return Aio::NameResolver::LocalHostName();
}

// Why an ICMP socket of the family cannot be opened here, or empty.
std::string IcmpUnavailable(int family) {
    const int proto = family == AF_INET6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
    for (int type : {SOCK_RAW, SOCK_DGRAM}) {
        const int fd = ::socket(family, type, proto);
        if (fd >= 0) {
            ::close(fd);
            return {};
        }
    }
    return "no ICMP socket permitted (needs root or the unprivileged ping group range)";
}

// RFC 1071 over the packet read in network order: 0 for a valid packet.
std::uint16_t WireChecksum(const Aio::Bytes& b) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < b.size(); i += 2)
        sum += static_cast<std::uint32_t>(b[i] << 8 | b[i + 1]);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

// A channel that answers as scripted: a send that fails, a receive error,
// nothing at all (a silent host), or a reply of some size.
struct ScriptedChannel : Utils::IcmpChannel {
    bool sendOk = true;
    long reply = 0;  // AwaitReply's answer
    std::vector<std::string>* sentTo = nullptr;
    bool Send(const Aio::Bytes&, const IPAddress& target) override {
        if (sentTo) sentTo->push_back(target.ToString());
        return sendOk;
    }
    long AwaitReply(const IPAddress&, Clock::time_point) override { return reply; }
};

struct ChannelReset {
    ~ChannelReset() { PingHelp::SetChannelFactory({}); }
};

}  // namespace

TEST(PingHelp, EchoRequestBytes) {
    const Aio::Bytes p = PingHelp::GeneratePacketBuffer(32);
    ASSERT_EQ(p.size(), 32u);
    // 8 + 45 + 12 * 0x2323 = 0x1A5D9, folded 0xA5DA, complemented 0x5A25.
    const Aio::Bytes header = {0x08, 0x00, 0x25, 0x5A, 0x2D, 0x00, 0x00, 0x00};
    EXPECT_EQ(Aio::Bytes(p.begin(), p.begin() + 8), header);
    EXPECT_EQ(Aio::Bytes(p.begin() + 8, p.end()), Aio::Bytes(24, '#'));
    EXPECT_EQ(WireChecksum(p), 0);  // correct on the wire as stored
}

TEST(PingHelp, ChecksumAndSerializeEdges) {
    EXPECT_EQ(PingHelp::checksum({}, 0), 0xFFFF);
    EXPECT_EQ(PingHelp::checksum({0xFFFF, 0x0001}, 2), 0xFFFE);  // carry folded back in
    EXPECT_EQ(PingHelp::checksum({0x1234, 0xFFFF}, 1), 0xEDCB);  // only `size` words count

    Utils::IcmpPacket packet;
    packet.Type = 8;
    packet.Data = Aio::Bytes(24, '#');
    Aio::Bytes buffer;
    EXPECT_EQ(PingHelp::Serialize(packet, buffer, 32, 24), 32);
    EXPECT_EQ(PingHelp::Serialize(packet, buffer, 33, 24), -1);
    EXPECT_EQ(PingHelp::Serialize(packet, buffer, 32, 23), -1);
    EXPECT_TRUE(PingHelp::GeneratePacketBuffer(7).empty());
    EXPECT_EQ(PingHelp::GeneratePacketBuffer(8).size(), 8u);
}

TEST(PingHelp, LookUps) {
    TableResolver resolver({{"dual", {IPAddress::IPv6Loopback(), IPAddress::Loopback()}}, {"none", {}}});
    engine::LogCapture log;
    EXPECT_EQ(PingHelp::GetHostAddress("dual"), IPAddress::IPv6Loopback());
    EXPECT_EQ(PingHelp::GetHostAddress("dual", AddressFamily::InterNetwork), IPAddress::Loopback());
    EXPECT_FALSE(PingHelp::GetHostAddress("none").has_value());
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(PingHelp::GetHostAddress("missing").has_value());
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              (std::vector<std::string>{"error : missing", "No such host is known"}));
}

TEST(PingHelp, PingAnswersFalseWithTheReason) {
    struct Case {
        const char* name;
        std::string host;
        std::vector<IPAddress> local;  // the machine's own addresses
        std::string text;
    };
    const Case cases[] = {
        {"unresolvable", "missing", {IPAddress::Loopback()}, "can not find remote host"},
        {"resolves to nothing", "none", {IPAddress::Loopback()}, "can not find remote host"},
        {"no local address of the family",
         "127.0.0.1",
         {IPAddress::IPv6Loopback()},
         "has not ip protocal of client same as server's : InterNetwork"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TableResolver resolver({{"none", {}}, {LocalName(), k.local}});
        engine::LogCapture log;
        EXPECT_FALSE(PingHelp::Ping(k.host));
        EXPECT_TRUE(log.Contains("Ping host : " + k.host));
        EXPECT_TRUE(log.Contains("Pinghelp result : " + k.text));
    }
}

TEST(PingHelp, EchoOfTheLoopbackAddresses) {
    struct Case {
        int family;
        IPAddress address;
        IPAddress local;
    };
    for (const Case& k : {Case{AF_INET, IPAddress::Loopback(), IPAddress::Loopback()},
                          Case{AF_INET6, IPAddress::IPv6Loopback(), IPAddress::IPv6Loopback()}}) {
        SCOPED_TRACE(k.address.ToString());
        if (const std::string why = IcmpUnavailable(k.family); !why.empty()) GTEST_SKIP() << why;
        TableResolver resolver({{LocalName(), {k.local}}});
        engine::LogCapture log;
        const std::string text = PingHelp::PingHost(k.address.ToString());
        if (k.family == AF_INET6 && text.find("Reply from") == std::string::npos)
            GTEST_SKIP() << "no IPv6 loopback echo here: " << text;
        EXPECT_TRUE(std::regex_match(text, std::regex("Reply from " + k.address.ToString() +
                                                      " in \\d+ms\\.  Received: \\d+ Bytes\\.")))
            << text;
        EXPECT_TRUE(PingHelp::Ping(k.address.ToString()));
        EXPECT_GE(PingHelp::Echo(k.address, 1000), 0);
    }
}

TEST(PingHelp, OneEchoOverAnInstalledChannel) {
    struct Case {
        const char* name;
        bool sendOk;
        long reply;
        const char* text;  // PingHost's answer; nullptr: it raises the time-out
        bool ping;         // what Ping answers
    };
    const Case cases[] = {
        {"reply", true, 40, "Reply from 127.0.0.9 in", true},
        {"send fails", false, 0, "Socket Error: cannot send Packet", false},
        {"receive error", true, -1, "server no response", false},
        {"silent host", true, 0, nullptr, false},
    };
    ChannelReset reset;
    TableResolver resolver({{LocalName(), {IPAddress::Loopback()}}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> sentTo;
        PingHelp::SetChannelFactory([&](AddressFamily) {
            auto c = std::make_unique<ScriptedChannel>();
            c->sendOk = k.sendOk;
            c->reply = k.reply;
            c->sentTo = &sentTo;
            return c;
        });
        if (k.text) {
            EXPECT_NE(PingHelp::PingHost("127.0.0.9").find(k.text), std::string::npos);
        } else {
            EXPECT_THROW(PingHelp::PingHost("127.0.0.9"), Utils::PingTimeout);
        }
        engine::LogCapture log;
        EXPECT_EQ(PingHelp::Ping("127.0.0.9"), k.ping);
        if (!k.text) {
            // The time-out is logged as the error it is, not as a result text.
            EXPECT_TRUE(log.Contains("ping 127.0.0.9: no reply within 1000 ms (receive timed out)"));
            EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
            EXPECT_FALSE(log.Contains("Pinghelp result"));
        }
        EXPECT_EQ(sentTo, (std::vector<std::string>{"127.0.0.9", "127.0.0.9"}));
    }
}

TEST(PingHelp, AChannelThatCannotBeOpenedIsLoggedAndAnswersFalse) {
    ChannelReset reset;
    TableResolver resolver({{LocalName(), {IPAddress::Loopback()}}});
    PingHelp::SetChannelFactory([](AddressFamily) -> std::unique_ptr<Utils::IcmpChannel> {
        throw std::system_error(EPERM, std::system_category());
    });
    engine::LogCapture log;
    EXPECT_FALSE(PingHelp::Ping("127.0.0.9"));
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
}
