// The folder watcher: changed, created and deleted files reach the handler
// on the thread that drains the main-thread queue, renames and names outside
// the filter do not, and nothing is reported outside Start and Stop.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/io/DirectoryWatcher.h"
#include "tests/support/TempDir.h"

namespace {

using engine::DirectoryWatcher;
using engine::FileChange;
using engine::FileChangeEvent;
namespace fs = std::filesystem;

std::string Text(const FileChangeEvent& e) {
    const char* kind = e.change == FileChange::Created   ? "created "
                       : e.change == FileChange::Deleted ? "deleted "
                                                         : "changed ";
    return kind + e.name;
}

void Append(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::app) << text;
}

class DirectoryWatcherTest : public ::testing::Test {
protected:
    DirectoryWatcherTest() { engine::MainThreadQueue::Instance().Clear(); }
    ~DirectoryWatcherTest() override { engine::MainThreadQueue::Instance().Clear(); }

    // Drains the queue until `count` events arrived (bounded).
    void WaitFor(std::size_t count) {
        WaitUntil([&] { return events.size() >= count; });
    }
    void WaitUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < until) {
            engine::MainThreadQueue::Instance().Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void Listen(DirectoryWatcher& w) {
        w.SetHandler([this](const FileChangeEvent& e) {
            events.push_back(Text(e));
            onMain = onMain && std::this_thread::get_id() == main;
        });
    }

    testsupport::TempDir dir;
    std::vector<std::string> events;
    bool onMain = true;
    std::thread::id main = std::this_thread::get_id();
};

TEST_F(DirectoryWatcherTest, AMissingFolderOrAFileFailsAtConstructionWithThePath) {
    const fs::path missing = dir.path() / "nothere";
    try {
        DirectoryWatcher w(missing);
        FAIL() << "no failure";
    } catch (const engine::WatcherError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot watch '" + missing.string() + "': no such folder");
    }
    const fs::path file = dir.Write("plain.txt", "x");
    EXPECT_THROW(DirectoryWatcher w(file), engine::WatcherError);
}

TEST_F(DirectoryWatcherTest, CreatedChangedAndDeletedFilesReachTheHandlerOnTheMainThread) {
    DirectoryWatcher w(dir.path());
    Listen(w);
    w.Start();
    const fs::path f = dir.path() / "a.lua";
    std::ofstream(f).close();  // created
    Append(f, "x");            // changed
    fs::remove(f);             // deleted
    WaitUntil([&] { return !events.empty() && events.back() == "deleted a.lua"; });
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "created a.lua");
    EXPECT_EQ(events.back(), "deleted a.lua");
    for (std::size_t i = 1; i + 1 < events.size(); ++i)
        EXPECT_EQ(events[i], "changed a.lua");
    EXPECT_TRUE(onMain);
}

TEST_F(DirectoryWatcherTest, RenamesAndNamesOutsideTheFilterAreNotReported) {
    const fs::path old = dir.Write("old.lua", "x");
    DirectoryWatcher w(dir.path(), "*.lua");
    Listen(w);
    w.Start();
    fs::rename(old, dir.path() / "new.lua");
    Append(dir.path() / "notes.txt", "ignored");
    Append(dir.path() / "new.lua", "y");  // the marker that ends the wait
    WaitFor(1);
    EXPECT_EQ(events, std::vector<std::string>{"changed new.lua"});
}

TEST_F(DirectoryWatcherTest, NothingIsReportedBeforeStartOrAfterStop) {
    DirectoryWatcher w(dir.path());
    Listen(w);
    Append(dir.path() / "before.lua", "x");
    w.Start();
    Append(dir.path() / "during.lua", "x");
    WaitFor(2);  // created, changed
    EXPECT_EQ(events, (std::vector<std::string>{"created during.lua", "changed during.lua"}));

    Append(dir.path() / "during.lua", "y");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (engine::MainThreadQueue::Instance().Count() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    w.Stop();  // the change already handed over is dropped
    Append(dir.path() / "after.lua", "x");
    engine::MainThreadQueue::Instance().Drain();
    EXPECT_EQ(events.size(), 2u);
    EXPECT_FALSE(w.Running());
}

TEST(DirectoryWatcherFilter, PatternsMatchWholeNames) {
    struct Case {
        const char* filter;  // Pattern.
        const char* name;    // File name.
        bool match;          // Expected.
    };
    for (const Case& c : std::vector<Case>{{"", "any", true},
                                           {"*", "any", true},
                                           {"*.*", "noext", true},
                                           {"*.lua", "a.lua", true},
                                           {"*.lua", "a.lua.bak", false},
                                           {"test?.lua", "test1.lua", true},
                                           {"test?.lua", "test12.lua", false}})
        EXPECT_EQ(DirectoryWatcher::Matches(c.filter, c.name), c.match) << c.filter << " " << c.name;
}

}  // namespace
