// The folder watcher with a settle delay: one callback per burst of changes,
// at once or once the changes have settled, and changes stay pending while
// no callback is set.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "devtools/rerun/ListenFs.h"
#include "engine/core/MainThreadQueue.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class ListenFsTest : public ::testing::Test {
protected:
    ListenFsTest() { engine::MainThreadQueue::Instance().Clear(); }
    ~ListenFsTest() override { engine::MainThreadQueue::Instance().Clear(); }

    // Writes to existing files, one event each, and waits until the watcher
    // handed every event to the main-thread queue (bounded).
    void Write(std::initializer_list<const char*> names) {
        const std::size_t before = engine::MainThreadQueue::Instance().Count();
        for (const char* name : names)
            std::ofstream(dir.path() / name, std::ios::app) << "x";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (engine::MainThreadQueue::Instance().Count() < before + names.size() &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(engine::MainThreadQueue::Instance().Count(), before + names.size());
    }
    // One frame of the owner: the queue drains, then the poll.
    void Frame(Aio::ListenFs& w) {
        engine::MainThreadQueue::Instance().Drain();
        w.Update();
    }

    testsupport::TempDir dir;
    int calls = 0;
    std::int64_t nowNs = 0;
};

TEST_F(ListenFsTest, WithoutADelayAnyNumberOfWritesGiveOneCallbackAtTheNextPoll) {
    for (const char* name : {"a.lua", "b.lua", "c.lua"})
        dir.Write(name, "");
    Aio::ListenFs w(dir.path().string(), "*.lua", 0);
    w.ChangedHander = [&] { ++calls; };
    w.Watch();
    Write({"a.lua", "b.lua", "c.lua"});
    Frame(w);
    EXPECT_EQ(calls, 1);
    Frame(w);
    EXPECT_EQ(calls, 1);
}

TEST_F(ListenFsTest, WithADelayTheCallbackWaitsUntilThePollsHaveSeenNoChangeForThatLong) {
    dir.Write("a.lua", "");
    Aio::ListenFs w(dir.path().string(), "*.lua", 500, [&] { return nowNs; });
    w.ChangedHander = [&] { ++calls; };
    w.Watch();
    for (int frame = 0; frame < 3; ++frame) {  // a write in each of three frames
        Write({"a.lua"});
        Frame(w);
        nowNs += 100'000'000;
    }
    EXPECT_EQ(calls, 0);
    nowNs += 399'000'000;  // 499 ms after the last poll that saw a write
    Frame(w);
    EXPECT_EQ(calls, 0);
    nowNs += 1'000'000;
    Frame(w);
    EXPECT_EQ(calls, 1);
    nowNs += 1'000'000'000;
    Frame(w);
    EXPECT_EQ(calls, 1);  // exactly one
}

TEST_F(ListenFsTest, APollWithoutACallbackLeavesTheChangePending) {
    dir.Write("a.lua", "");
    Aio::ListenFs w(dir.path().string(), "*", 0);
    w.Watch();
    Write({"a.lua"});
    Frame(w);
    Frame(w);
    w.ChangedHander = [&] { ++calls; };
    Frame(w);
    EXPECT_EQ(calls, 1);
}

TEST_F(ListenFsTest, BadArgumentsFailAtConstruction) {
    const fs::path missing = dir.path() / "gone";
    try {
        Aio::ListenFs w(missing.string(), "*.lua", 0);
        FAIL() << "no failure";
    } catch (const engine::WatcherError& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
    EXPECT_THROW(Aio::ListenFs(dir.path().string(), "*", -1), std::invalid_argument);
}

}  // namespace
