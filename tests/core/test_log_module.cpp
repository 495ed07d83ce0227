// The log module: forwarders at the matching severity, the engine-log hook,
// byte texts, and a log text posted to a loopback server with its form
// value encoded so that "+", "&" and "%" arrive intact.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/log/LogModule.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/HttpServer.h"

using namespace std::chrono_literals;
using engine::LogType;

namespace {

// Each forwarder should add exactly one entry, in call order. The exception forwarder logs the
// text from what() under its own severity, without a prefix.
TEST(LogModuleTest, ForwardersWriteAtTheirSeverity) {
    engine::LogCapture log;
    LogModule::Log("info line");
    LogModule::LogWarning("warn line");
    LogModule::LogError("error line");
    LogModule::LogException(std::runtime_error("boom"));
    const std::vector<engine::LogEntry> entries = log.Entries();
    // The size is asserted first because the loop below indexes entries by the length of the
    // expected list.
    ASSERT_EQ(4u, entries.size());
    const std::vector<std::pair<LogType, std::string>> expected = {{LogType::Log, "info line"},
                                                                   {LogType::Warning, "warn line"},
                                                                   {LogType::Error, "error line"},
                                                                   {LogType::Exception, "boom"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].first, entries[i].type);
        EXPECT_EQ(expected[i].second, entries[i].text);
    }
}

// Covers one format per severity. "{{{0}}}" reads as an escaped brace, the argument, then another
// escaped brace, giving "{x}"; "{0:F2}" turns 2.5 into "2.50".
TEST(LogModuleTest, FormattedForwarders) {
    engine::LogCapture log;
    LogModule::LogFormat("{0} has {1} items", {std::u16string(u"bag"), std::int64_t{3}});
    LogModule::LogWarningFormat("{0:F2}", {2.5});
    LogModule::LogErrorFormat("{{{0}}}", {std::u16string(u"x")});
    EXPECT_EQ((std::vector<std::string>{"bag has 3 items"}), log.Texts(LogType::Log));
    EXPECT_EQ((std::vector<std::string>{"2.50"}), log.Texts(LogType::Warning));
    EXPECT_EQ((std::vector<std::string>{"{x}"}), log.Texts(LogType::Error));
    // Index 1 needs two arguments and there is one, so the formatter's error reaches the caller
    // instead of being swallowed by the log call.
    EXPECT_THROW(LogModule::LogFormat("{1}", {std::int64_t{1}}), Utils::FormatError);
}

// Runs both setup calls, then checks that an engine error still arrives once and unchanged while
// the hook is installed. The registration is static state and is not undone here, so later tests
// in the process run with it.
TEST(LogModuleTest, HookSubscribesOnceAndLeavesTheLogAsItIs) {
    EXPECT_EQ(std::vector<std::string>{"on a NavMesh"}, LogModule::sendFilter);
    LogModule::InitLogSet();
    LogModule::RegisterCallBack();
    EXPECT_TRUE(LogModule::IsRegistered());
    // Created after the setup calls, so anything they might log stays out of the comparison.
    engine::LogCapture log;
    engine::Log::Error("seen by the hook");
    EXPECT_EQ(std::vector<std::string>{"seen by the hook"}, log.Texts());
}

// Bytes are written as decimal numbers with no separator, so 1, 20, 255 becomes "120255". The
// range is half open: 1..2 gives just "20", and 2..2 is empty. A negative start, a start at or
// past the length, or an end before the start gives an empty text rather than an error.
TEST(LogModuleTest, ByteToStringTakesAnEndIndex) {
    const std::vector<std::uint8_t> bytes = {1, 20, 255};
    struct Case {
        int start, end;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{0, 3, "120255"},
                                           {1, 2, "20"},
                                           {2, 2, ""},
                                           {0, 99, "120255"},  // the end is clipped to the array
                                           {2, 3, "255"},
                                           {-1, 3, ""},
                                           {3, 5, ""},
                                           {2, 1, ""}}) {
        EXPECT_EQ(c.expected, LogModule::ByteToString(bytes, c.start, c.end)) << c.start << ".." << c.end;
    }
    // With no bytes, even start 0 is already past the data, so the result is empty.
    EXPECT_EQ("", LogModule::ByteToString({}, 0, 1));
}

// Adds nothing of its own; the tests need a behaviour in the world on which to start the
// coroutine.
class Sender : public engine::GameBehaviour {};

TEST(LogModuleTest, SendLogPostsTheEncodedTextAndEndsWhenTheRequestCompletes) {
    testsupport::HttpServer server(testsupport::HttpServer::Options{{}, 20s, 20});
    server.Route("/log",
                 [](const testsupport::HttpRequest&) { return testsupport::HttpResponse(200, "ok"); });
    engine::World world;
    auto* sender = world.CreateGameObject("sender")->AddComponent<Sender>();
    // Mixes characters that form encoding must escape with spaces and two non-ASCII characters, so
    // a skipped step changes the body.
    const std::string text = "a+b & 100% 完成=yes";

    engine::TaskHandle task = sender->StartCoroutine(LogModule::SendLog(server.Url("/log"), text));
    // The request cannot have completed yet, so the task must still be waiting when StartCoroutine
    // returns.
    ASSERT_TRUE(task.IsRunning());
    // Ticking the world is what moves the coroutine on, while the short real sleep gives the
    // server time to answer. The 500 rounds put a bound on the wait: a request that never ends
    // fails the IsDone check below instead of hanging the run.
    for (int i = 0; i < 500 && task.IsRunning(); ++i) {
        world.Tick(0.01f);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(task.IsDone());
    const auto requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ("application/x-www-form-urlencoded", requests[0].Header("Content-Type"));
    // The first "=" separates key and value and stays bare, while the one in the text becomes %3D.
    // Spaces turn into "+", so a real plus must become %2B to stay distinct. Each of the two
    // Chinese characters gives three escaped UTF-8 bytes.
    EXPECT_EQ("data=a%2Bb+%26+100%25+%E5%AE%8C%E6%88%90%3Dyes", requests[0].body);
}

TEST(LogModuleTest, SendLogEndsEvenWhenTheServerFails) {
    testsupport::HttpServer server(testsupport::HttpServer::Options{{}, 20s, 20});
    // The server answers with status 500, and the coroutine must still finish rather than throw or
    // wait for a success.
    server.Fault("/log", testsupport::HttpFault::WithStatus(500));
    engine::World world;
    auto* sender = world.CreateGameObject("sender")->AddComponent<Sender>();
    engine::TaskHandle task = sender->StartCoroutine(LogModule::SendLog(server.Url("/log"), "x"));
    for (int i = 0; i < 500 && task.IsRunning(); ++i) {
        world.Tick(0.01f);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(task.IsDone());
    // One request means the failed post was not repeated.
    EXPECT_EQ(1u, server.RequestCount());
}

}  // namespace
