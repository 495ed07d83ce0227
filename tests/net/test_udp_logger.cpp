// UDP log sender: lines received by a loopback collector the test opens,
// the line format, the switch, the action capacity and the retry paths.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "net/link/Logger.h"

using Aio::Logger;

namespace {

// A UDP socket on the loopback address of the family, port chosen by the system.
struct Collector {
    // Stays or becomes -1 when the socket cannot be set up; tests check it before relying on port,
    // which is then 0.
    int fd = -1;
    int port = 0;
    explicit Collector(int family = AF_INET) {
        fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // Large enough for either family, and zeroed, so the port stays 0 and bind lets the system
        // pick a free one.
        sockaddr_storage ss{};
        socklen_t len = 0;
        if (family == AF_INET) {
            auto& a = reinterpret_cast<sockaddr_in&>(ss);
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            len = sizeof a;
        } else {
            auto& a = reinterpret_cast<sockaddr_in6&>(ss);
            a.sin6_family = AF_INET6;
            a.sin6_addr = in6addr_loopback;
            len = sizeof a;
        }
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0) {
            if (fd >= 0) ::close(fd);
            fd = -1;
            return;
        }
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
        // The chosen port is known only after bind, hence the getsockname call; it comes in
        // network byte order.
        port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in&>(ss).sin_port
                                       : reinterpret_cast<sockaddr_in6&>(ss).sin6_port);
    }
    ~Collector() {
        if (fd >= 0) ::close(fd);
    }
    // Datagrams arriving within the wait, until `count` or the time is up.
    std::vector<std::string> Receive(std::size_t count, int timeoutMs = 2000) const {
        std::vector<std::string> out;
        while (out.size() < count) {
            pollfd p{fd, POLLIN, 0};
            // The wait starts anew for each datagram, so Receive(3) with 2000 ms may take close to
            // 6 s in the worst case. A time-out ends the loop and returns what has arrived.
            if (::poll(&p, 1, timeoutMs) <= 0) break;
            // More than a UDP datagram can carry, so no line is cut short by the buffer.
            char buf[70000];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n < 0) break;
            // One entry per datagram, which lets tests tell separate lines from joined ones.
            out.emplace_back(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
};

struct Reported {
    std::string message;
    std::optional<std::string> error;
};

// The handler keeps a reference to the vector, so the vector must still exist whenever the logger
// reports.
void Record(Logger& logger, std::vector<Reported>& into) {
    logger.OnError = [&into](const std::string& m, const std::optional<std::string>& e) {
        into.push_back({m, e});
    };
}

}  // namespace

TEST(UdpLogger, LinesArriveAsSingleDatagrams) {
    Collector collector;
    ASSERT_GE(collector.fd, 0);
    Logger logger("127.0.0.1", collector.port, true);
    logger.SetIdentification("client-7");
    logger.Log("hello");
    logger.Log("boom", std::string("Aio.Error: bad frame"));
    logger.Log("\xE4\xBD\xA0\xE5\xA5\xBD");  // UTF-8 as it is
    // Log only queues; the lines go out in Process.
    logger.Process(100);
    const auto lines = collector.Receive(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("client-7@\\d\\d:\\d\\d:\\d\\d@hello"))) << lines[0];
    EXPECT_TRUE(
        std::regex_match(lines[1], std::regex("client-7@\\d\\d:\\d\\d:\\d\\d@boom@Aio\\.Error: bad frame")))
        << lines[1];
    // Two characters of three bytes each, compared bytewise.
    EXPECT_EQ(lines[2].substr(lines[2].size() - 6), "\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(logger.RemoteEp().ToString(), "127.0.0.1:" + std::to_string(collector.port));
}

TEST(UdpLogger, IPv6Collector) {
    Collector collector(AF_INET6);
    if (collector.fd < 0) GTEST_SKIP() << "no IPv6 loopback on this machine";
    Logger logger("::1", collector.port, true);
    logger.Log("six");
    logger.Process(100);
    const auto lines = collector.Receive(1);
    ASSERT_EQ(lines.size(), 1u);
    // No identification was set, and the line then carries the word null in its place.
    EXPECT_TRUE(lines[0].starts_with("null@"));
    EXPECT_EQ(logger.RemoteEp().ToString(), "[::1]:" + std::to_string(collector.port));
}

TEST(UdpLogger, LineFormat) {
    std::tm t{};
    t.tm_hour = 8;
    t.tm_min = 5;
    t.tm_sec = 9;
    struct Case {
        std::string identification;
        std::string message;
        std::optional<std::string> error;
        std::string line;
    };
    // The last case fixes two rules: an @ inside a field is not escaped, and an empty error still
    // adds its separator, giving a trailing @, while an absent error adds nothing.
    const Case cases[] = {
        {"pc", "started", std::nullopt, "pc@08:05:09@started"},
        {"pc", "failed", "System.Exception: x", "pc@08:05:09@failed@System.Exception: x"},
        {"null", "", std::nullopt, "null@08:05:09@"},
        {"a@b", "m@n", "", "a@b@08:05:09@m@n@"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Logger::FormatLine(k.identification, t, k.message, k.error), k.line);

    Collector collector;
    Logger logger("127.0.0.1", collector.port, true);
    // Setting no identification must give the same word null as never setting one.
    logger.SetIdentification(std::nullopt);
    logger.Log("m");
    logger.Process(100);
    const auto lines = collector.Receive(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("null@"));
}

TEST(UdpLogger, DisabledLoggerIgnoresLogAndProcessAndSwitchingOffEmptiesTheQueues) {
    Collector collector;
    Logger off("127.0.0.1", collector.port, false);
    off.Log("ignored");
    off.Process(100);
    EXPECT_EQ(off.QueuedActions(), 0);

    Logger logger("127.0.0.1", collector.port, true);
    logger.Log("queued");
    EXPECT_EQ(logger.QueuedActions(), 1);
    // Switching off drops what is queued, so switching on again must not bring old lines back.
    logger.SetEnable(false);
    EXPECT_EQ(logger.QueuedActions(), 0);
    logger.SetEnable(true);
    logger.Process(100);
    // Expects silence, so it waits only 100 ms; the default would cost two seconds on each pass.
    EXPECT_TRUE(collector.Receive(1, 100).empty());
}

TEST(UdpLogger, ABudgetOfZeroRunsNothing) {
    Collector collector;
    Logger logger("127.0.0.1", collector.port, true);
    logger.Log("later");
    logger.Process(0);
    // The action is kept, not dropped, and goes out with the next call that has a budget.
    EXPECT_EQ(logger.QueuedActions(), 1);
    logger.Process(100);
    EXPECT_EQ(collector.Receive(1).size(), 1u);
}

TEST(UdpLogger, AFullActionQueueReportsTheLineAtOnce) {
    Collector collector;
    Logger logger("127.0.0.1", collector.port, true);
    std::vector<Reported> reported;
    Record(logger, reported);
    // Fills the queue to exactly its capacity, which must still be accepted without a report.
    for (int i = 0; i < Logger::ActionCapacity; ++i)
        logger.Log("line " + std::to_string(i));
    EXPECT_TRUE(reported.empty());
    logger.Log("one too many");
    ASSERT_EQ(reported.size(), 1u);
    // The report comes from within Log, before any Process, and carries the formatted line, not
    // the bare message. It has no error because no send was tried.
    EXPECT_TRUE(reported[0].message.ends_with("@one too many"));
    EXPECT_FALSE(reported[0].error.has_value());
    // The new line is the one turned away; the queued ones stay and all arrive below.
    EXPECT_EQ(logger.QueuedActions(), Logger::ActionCapacity);
    logger.Process(1000);
    EXPECT_EQ(collector.Receive(Logger::ActionCapacity).size(),
              static_cast<std::size_t>(Logger::ActionCapacity));
}

TEST(UdpLogger, FailedFirstTriesWaitAndTheOldestIsReportedWhenTheRetryQueueIsFull) {
    // The text does not parse as an address, so each send fails before anything reaches the
    // network.
    Logger logger("not an address", 9, true);
    std::vector<Reported> reported;
    Record(logger, reported);
    for (int i = 0; i < Logger::RetryCapacity + 2; ++i)
        logger.Log("line " + std::to_string(i));
    logger.Process(1000);
    EXPECT_EQ(logger.QueuedRetries(), Logger::RetryCapacity);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE(reported[0].message.ends_with("@line 0"));
    EXPECT_TRUE(reported[1].message.ends_with("@line 1"));
    // A line pushed out for lack of room is reported without an error, unlike one whose retry
    // failed.
    EXPECT_FALSE(reported[0].error.has_value());
    EXPECT_THROW(logger.RemoteEp(), std::invalid_argument);
}

TEST(UdpLogger, ARetryThatFailsAgainIsReportedWithItsError) {
    Collector collector;
    Logger logger("127.0.0.1", collector.port, true);
    std::vector<Reported> reported;
    Record(logger, reported);
    // Longer than any datagram: its start fails every time.
    logger.Log(std::string(70000, 'x'));
    logger.Process(100);
    // The first failure is silent: the line only moves to the retry queue.
    EXPECT_EQ(logger.QueuedRetries(), 1);
    EXPECT_TRUE(reported.empty());
    // A good send moves the waiting line back; its retry fails and is given up.
    logger.Log("small");
    // One call does it all: small is sent, its success puts the long line back among the actions,
    // and that line is tried again and fails for good.
    logger.Process(100);
    EXPECT_EQ(logger.QueuedRetries(), 0);
    ASSERT_EQ(reported.size(), 1u);
    // The time differs from run to run but its width does not: the prefix is 14 characters, so
    // 70014 in all.
    EXPECT_EQ(reported[0].message.size(), std::string("null@00:00:00@").size() + 70000);
    ASSERT_TRUE(reported[0].error.has_value());
    // The system's text for EMSGSIZE on Linux.
    EXPECT_EQ(*reported[0].error, "Message too long");
    // Asks for two datagrams though one is expected, so that a stray part of the long line would
    // be noticed.
    const auto lines = collector.Receive(2, 300);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("@small"));
}

TEST(UdpLogger, CloseEmptiesBothQueues) {
    Logger logger("not an address", 9, true);
    logger.Log("a");
    // Moves a to the retry queue through a failed send; b, logged afterwards, stays an action, so
    // Close finds one entry in each queue.
    logger.Process(100);
    logger.Log("b");
    EXPECT_EQ(logger.QueuedRetries(), 1);
    EXPECT_EQ(logger.QueuedActions(), 1);
    logger.Close();
    EXPECT_EQ(logger.QueuedRetries(), 0);
    EXPECT_EQ(logger.QueuedActions(), 0);
}
