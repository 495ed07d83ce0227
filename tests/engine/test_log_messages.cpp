// The log-message event: every line reaches its handlers with text, stack
// trace and severity, on the main thread only; lines of other threads wait
// for the main-thread queue, and a handler that logs cannot recurse or loop.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"

namespace {

using engine::Log;
using engine::LogType;

// Holds copies of the texts, because a handler receives string views and the checks run after it
// has returned.
struct Seen {
    std::string condition;   // Text as raised.
    std::string stackTrace;  // Stack trace as raised.
    LogType type;            // Severity as raised.
    bool onMain;             // Raised on the main thread.
};

// Subscribes for the test's lifetime.
class Recorder {
public:
    // The handler captures this, so a Recorder must stay at its address until the destructor
    // unsubscribes it. It also has to be constructed on the main thread, as main_ takes the id of
    // the constructing thread.
    Recorder() {
        id_ = Log::SubscribeMessages([this](std::string_view c, std::string_view s, LogType t) {
            seen.push_back({std::string(c), std::string(s), t, std::this_thread::get_id() == main_});
        });
    }
    ~Recorder() { Log::UnsubscribeMessages(id_); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Seen& s : seen)
            out.push_back(s.condition);
        return out;
    }
    std::vector<Seen> seen;

private:
    std::uint64_t id_ = 0;
    std::thread::id main_ = std::this_thread::get_id();
};

// Empties the shared queue before and after each test, so that a line still waiting there is not
// raised to the handlers of a later test.
class LogMessages : public ::testing::Test {
protected:
    LogMessages() { engine::MainThreadQueue::Instance().Clear(); }
    ~LogMessages() override { engine::MainThreadQueue::Instance().Clear(); }
};

TEST_F(LogMessages, AMainThreadLineIsRaisedAtOnceWithItsStackAndSeverity) {
    Recorder r;
    Log::Warning("plain");
    Log::Write(LogType::Error, "", "at chunk:3");
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[0].condition, "plain");
    EXPECT_EQ(r.seen[0].stackTrace, "");
    EXPECT_EQ(r.seen[0].type, LogType::Warning);
    EXPECT_EQ(r.seen[1].condition, "");  // an empty text is still a line
    EXPECT_EQ(r.seen[1].stackTrace, "at chunk:3");
    EXPECT_EQ(r.seen[1].type, LogType::Error);
}

TEST_F(LogMessages, AnUnsubscribedHandlerHearsNothingMore) {
    std::vector<std::string> heard;
    const auto id =
        Log::SubscribeMessages([&](std::string_view c, std::string_view, LogType) { heard.emplace_back(c); });
    Log::Info("one");
    // Also needed for lifetime: the handler refers to the local vector and must be gone before the
    // function ends.
    Log::UnsubscribeMessages(id);
    Log::Info("two");
    EXPECT_EQ(heard, std::vector<std::string>{"one"});
}

TEST_F(LogMessages, ALineOfAnotherThreadWaitsForTheMainThreadQueue) {
    Recorder r;
    // The join guarantees that the line has been logged before the next check, so an empty list
    // means it was held back rather than late.
    std::thread([] { Log::Info("from a worker"); }).join();
    EXPECT_TRUE(r.seen.empty());
    engine::MainThreadQueue::Instance().Drain();
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0].condition, "from a worker");
    EXPECT_TRUE(r.seen[0].onMain);
}

TEST_F(LogMessages, WithoutHandlersOtherThreadsQueueNothing) {
    // Nobody is subscribed when the line is logged, so nothing may be posted; otherwise a program
    // without handlers would fill the queue from its workers.
    std::thread([] { Log::Info("nobody listens"); }).join();
    EXPECT_EQ(engine::MainThreadQueue::Instance().Count(), 0u);
}

TEST_F(LogMessages, AHandlerThatLogsSeesItsLineAfterEveryHandlerHadTheFirst) {
    std::vector<std::string> order;
    const auto a = Log::SubscribeMessages([&](std::string_view c, std::string_view, LogType) {
        order.push_back("a:" + std::string(c));
        // The condition ends the chain after one extra line. That line is logged while "first" is
        // still being handed round, so it has to wait until b has heard "first" too.
        if (c == "first") Log::Info("second");
    });
    const auto b = Log::SubscribeMessages(
        [&](std::string_view c, std::string_view, LogType) { order.push_back("b:" + std::string(c)); });
    Log::Info("first");
    Log::UnsubscribeMessages(a);
    Log::UnsubscribeMessages(b);
    EXPECT_EQ(order, (std::vector<std::string>{"a:first", "b:first", "a:second", "b:second"}));
}

TEST_F(LogMessages, AHandlerThatLogsForEveryLineStopsAfterTheNestedBound) {
    std::size_t calls = 0;
    const auto id = Log::SubscribeMessages([&](std::string_view, std::string_view, LogType) {
        // Each call logs one more line, so without a bound this would go on for good. The line
        // "start" accounts for one call and the nested lines for kMaxNested more, after which
        // further echoes are no longer raised.
        ++calls;
        Log::Info("echo");
    });
    // Keeps the run of echoes out of the test output.
    engine::Log::SetStderr(false);
    Log::Info("start");
    engine::Log::SetStderr(true);
    Log::UnsubscribeMessages(id);
    EXPECT_EQ(calls, 1 + Log::kMaxNested);
}

TEST_F(LogMessages, AHandlerRemovedDuringARaiseIsNotCalledForThatLine) {
    std::vector<std::string> heard;
    // Declared first and captured by reference, because the first handler needs an id that exists
    // only after the second subscription. Handlers run in order of subscription, so the removal
    // takes place before the second one's turn.
    std::uint64_t second = 0;
    const auto first = Log::SubscribeMessages([&](std::string_view, std::string_view, LogType) {
        heard.push_back("first");
        Log::UnsubscribeMessages(second);
    });
    second = Log::SubscribeMessages(
        [&](std::string_view, std::string_view, LogType) { heard.push_back("second"); });
    Log::Info("line");
    Log::UnsubscribeMessages(first);
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST_F(LogMessages, AThrowingHandlerIsReportedAndTheOthersStillRun) {
    engine::LogCapture capture;
    std::vector<std::string> heard;
    const auto bad = Log::SubscribeMessages([](std::string_view c, std::string_view, LogType) {
        // Throws for this one text only, because the report of the failure is itself a log line
        // that is raised to the handlers. The good handler therefore hears two lines: the original
        // and the report.
        if (c == "line") throw std::runtime_error("broken handler");
    });
    const auto good =
        Log::SubscribeMessages([&](std::string_view c, std::string_view, LogType) { heard.emplace_back(c); });
    Log::Info("line");
    Log::UnsubscribeMessages(bad);
    Log::UnsubscribeMessages(good);
    EXPECT_EQ(heard, (std::vector<std::string>{"line", "log-message handler failed: broken handler"}));
    EXPECT_TRUE(capture.Contains("log-message handler failed: broken handler"));
}

}  // namespace
