// The table pack loader: LoadPack through the fetch service (plain paths,
// and the loopback server for failing fetches) and LoadPackByDirectory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/resources/Res.h"
#include "config/fixtures/PackWriter.h"
#include "config/fixtures/StreamWriter.h"
#include "config/framework/CSVLoader.h"
#include "config/framework/PackEntries.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

namespace {

using Config::CSVLoader;
using Config::Fixtures::PackSegment;
using Config::Fixtures::PackWriter;
using Config::Fixtures::StreamWriter;
using Bytes = std::vector<std::uint8_t>;

class Host : public engine::GameBehaviour {};

// A segment of tables whose rows are single Int32 values.
Bytes Tables(std::vector<std::pair<std::string, std::vector<std::int32_t>>> tables) {
    // A table is its name, an Int32 row count and then the rows. With a five-character name such
    // as "a.one", 13 bytes come before the rows, so one row makes 17 bytes in all and 1000 rows
    // make 4013. The byte counts expected in later tests rest on this layout.
    StreamWriter w;
    for (const auto& [name, rows] : tables) {
        w.Table(name, static_cast<std::int32_t>(rows.size()));
        for (std::int32_t v : rows)
            w.Int32(v);
    }
    return w.Take();
}

class PackLoader : public ::testing::Test {
protected:
    void SetUp() override {
        ResUpdater::Res::Reset();
        engine::Application::streamingAssetsPath = dir.path().string();
        host = engine::GameObject::Create("loader")->AddComponent<Host>();
        // One call reads the whole stream, whatever number of segments it spans. Every counted row
        // has to be consumed, or the next ReadCfg would take row bytes for a name. It suits the
        // output of Tables(), as it takes a row to be a single Int32.
        CSVLoader::Processor = [this](Config::Stream& s) {
            ++processed;
            // What a dispatcher that knows every table does: each name, then its rows.
            while (auto name = s.ReadCfg()) {
                seen.push_back(*name);
                for (std::int32_t n = s.ReadInt32(); n > 0; --n)
                    s.ReadInt32();
            }
        };
        CSVLoader::Done = [this] {
            ++done;
            // Notes whether the processor had been entered exactly once when Done ran; the two
            // counters, looked at after the load, could not show that order.
            doneAfterProcessing = processed == 1;
        };
    }
    // The static callbacks hold a pointer to this fixture, so they have to be dropped before it is
    // destroyed. Fetches, settings and Res are shared between tests too.
    void TearDown() override {
        CSVLoader::Processor = nullptr;
        CSVLoader::Done = nullptr;
        engine::UrlFetch::AbortAll();
        engine::UrlFetch::PollAll();
        engine::Settings::Clear();
        ResUpdater::Res::Reset();
    }
    // Runs frames until the loader has gone quiet; returns the most fetches
    // seen in flight at once.
    std::size_t RunFrames(int n = 40) {
        // The count is sampled before each tick, so the fetch started by LoadPack is in the first
        // sample. All n frames run even if the load ends early, which would expose a second call
        // of Done.
        std::size_t most = 0;
        for (int i = 0; i < n; ++i) {
            most = std::max(most, engine::UrlFetch::PendingCount());
            world.Tick(0.02f);
        }
        return most;
    }
    std::vector<std::string> Errors() const { return capture.Texts(engine::LogType::Error); }

    testsupport::TempDir dir;
    engine::World world;
    engine::LogCapture capture;
    Host* host = nullptr;
    std::unique_ptr<testsupport::HttpServer> server;
    int processed = 0;
    int done = 0;
    bool doneAfterProcessing = false;
    std::vector<std::string> seen;
};

TEST_F(PackLoader, LoadPackReadsTheSegmentsInEntryOrderThenCallsDone) {
    // The names are added against alphabetical order, so a loader that sorted them would fail.
    // "b.two" has no rows but must still be met.
    PackWriter()
        .Segment("b", Tables({{"b.one", {1}}, {"b.two", {}}}))
        .Segment("a", Tables({{"a.one", {5, 6}}}))
        .WriteTo(dir.path() / "cfg");
    ASSERT_TRUE(CSVLoader::LoadPack("cfg", host));
    EXPECT_EQ(engine::UrlFetch::PendingCount(), 1u);  // "entry.txt" asked for before returning
    EXPECT_EQ(done, 0);
    EXPECT_LE(RunFrames(), 1u);  // one fetch in flight at a time
    EXPECT_EQ(seen, (std::vector<std::string>{"b.one", "b.two", "a.one"}));
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(doneAfterProcessing);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(PackLoader, EntryNamesInOtherCaseAndAFinalLineBreakStillLoad) {
    // The entry inside this archive is spelled "COMMON" while the segment is listed as "common",
    // so the lookup has to ignore case.
    PackSegment a;
    a.name = "common";
    a.entryName = "COMMON";
    a.bytes = Tables({{"common.config", {1}}});
    PackSegment b;
    b.name = "map";
    b.bytes = Tables({{"map.teleport", {}}});
    b.deflate = false;
    PackWriter().Add(a).Add(b).EntryText("common,map\r\n").WriteTo(dir.path() / "cfg");
    CSVLoader::LoadPack("cfg", host);
    RunFrames();
    EXPECT_EQ(seen, (std::vector<std::string>{"common.config", "map.teleport"}));
    EXPECT_EQ(done, 1);
}

TEST(PackEntryNames, SplitAtCommasWithLineBreaksRemoved) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Config::SplitEntryNames("a,b"), (V{"a", "b"}));
    EXPECT_EQ(Config::SplitEntryNames("a, b\r\n"), (V{"a", " b"}));  // a blank stays in the name
    EXPECT_EQ(Config::SplitEntryNames("a,,b"), (V{"a", "", "b"}));
    EXPECT_EQ(Config::SplitEntryNames(""), (V{""}));
    // A leading UTF-8 byte order mark does not become part of the first name. The literal is in
    // two pieces because a hex escape swallows the hex digits after it, and "a" is one.
    EXPECT_EQ(Config::SplitEntryNames("\xEF\xBB\xBF" "a"), (V{"a"}));
}

// Each bad pack ends the load with one error and without Done; the tables
// read before keep what the processor saw.
TEST_F(PackLoader, BadPacksEndTheLoadWithOneError) {
    const Bytes good = Tables({{"a.one", {1}}});
    // Two rows make 21 bytes, with the values at bytes 13 and 17. Cutting three leaves 18, so the
    // first row is whole and the second has one byte of its four. The error names byte 17, where
    // the unreadable value starts.
    Bytes cut = Tables({{"b.cut", {1, 2}}});
    cut.resize(cut.size() - 3);
    struct Case {
        const char* what;
        std::function<void(PackWriter&)> build;
        std::vector<std::string> seen;  // tables the processor met
        std::string error;              // part of the one error line
    };
    // A segment that cannot be fetched or unpacked leaves seen empty even if a good "a" comes
    // before it, because the processor starts once all segments are in. The cut row sits in a
    // readable archive, so the processor runs and meets both tables. The log doubles the backslash
    // in a quoted name, and the literal doubles it again.
    const Case cases[] = {
        {"an empty name", [&](PackWriter& p) { p.Segment("a", good).EntryText("a,,b"); }, {},
         "unsafe segment \"\""},
        {"a traversal name", [&](PackWriter& p) { p.Segment("a", good).EntryText("a,../a"); }, {},
         "unsafe segment \"../a\""},
        {"a name with a folder", [&](PackWriter& p) { p.Segment("a", good).EntryText("sub/a"); }, {},
         "unsafe segment \"sub/a\""},
        {"a backslash name", [&](PackWriter& p) { p.Segment("a", good).EntryText("sub\\a"); }, {},
         "unsafe segment \"sub\\\\a\""},
        {"an archive that is no zip",
         [&](PackWriter& p) { p.Segment("a", good).Add({"b", good, "", true, PackSegment::Form::NotAZip}); }, {},
         "cfg/b.zip: damaged archive"},
        {"an archive without its entry",
         [&](PackWriter& p) { p.Add({"a", good, "", true, PackSegment::Form::NoEntry}); }, {},
         "cfg/a.zip: no entry named \"a\""},
        {"a missing archive",
         [&](PackWriter& p) { p.Segment("a", good).Add({"b", good, "", true, PackSegment::Form::Missing}); }, {},
         "cfg/b.zip (segment \"b\"):"},
        {"no entry.txt", [&](PackWriter& p) { p.Segment("a", good).WithoutEntryText(); }, {},
         "cfg/entry.txt (entry.txt):"},
        {"a row cut inside a value", [&](PackWriter& p) { p.Segment("a", good).Segment("b", cut); },
         {"a.one", "b.cut"}, "end of stream in segment \"cfg/b.zip [b]\" at byte 17 while reading table \"b.cut\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index of the case gives each pack its own folder, p0 to p8, so files of an earlier
        // case cannot satisfy a later one.
        const std::string pack = "p" + std::to_string(&c - cases);
        PackWriter p;
        c.build(p);
        p.WriteTo(dir.path() / pack);
        seen.clear();
        done = 0;
        capture.Clear();
        CSVLoader::LoadPack(pack, host);
        RunFrames();
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(done, 0);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        std::string expect = c.error;
        // The cases write their paths with "cfg", whose three letters are swapped for the folder
        // in use: "cfg/b.zip: damaged archive" is searched for as "p4/b.zip: damaged archive".
        // Texts without a path stay as they are.
        const auto at = expect.find("cfg/");
        if (at != std::string::npos) expect.replace(at, 3, pack);
        EXPECT_NE(errors[0].find(expect), std::string::npos) << errors[0];
    }
}

TEST_F(PackLoader, AnEntryPastTheCapEndsTheLoad) {
    PackWriter().Segment("a", Tables({{"a.one", std::vector<std::int32_t>(1000, 7)}})).WriteTo(dir.path() / "cfg");
    // The segment inflates to 4013 bytes, over this cap. The load ends before the processor is
    // started, and TearDown clears the setting again.
    engine::Settings::Set("zip.maxInflatedSize", std::int64_t{1000});
    CSVLoader::LoadPack("cfg", host);
    RunFrames();
    EXPECT_EQ(processed, 0);
    EXPECT_EQ(done, 0);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("cfg/a.zip: entry [a] declares 4013 bytes, above the limit of 1000"),
              std::string::npos)
        << Errors()[0];
}

// Failing fetches from a real server: the error names the URL and the step.
TEST_F(PackLoader, FailedFetchesAreReportedWithTheirUrlAndStep) {
    PackWriter()
        .Segment("a", Tables({{"a.one", {1}}}))
        .Segment("b", Tables({{"b.one", {2}}}))
        .WriteTo(dir.path() / "srv/cfg");
    testsupport::HttpServer::Options options;
    options.root = dir.path() / "srv";
    server = std::make_unique<testsupport::HttpServer>(options);
    engine::Application::streamingAssetsPath = server->Url("");
    struct Case {
        std::string path;
        testsupport::HttpFault fault;
        std::string step;
    };
    // The faults hit the entry list, the first segment and the last. For the truncated and the
    // dropped reply the check stops at the step, without comparing the reason that follows it.
    const Case cases[] = {
        {"/cfg/entry.txt", testsupport::HttpFault::WithStatus(404), "(entry.txt): HTTP error 404"},
        {"/cfg/b.zip", testsupport::HttpFault::WithStatus(500), "(segment \"b\"): HTTP error 500"},
        {"/cfg/a.zip", testsupport::HttpFault::Truncated(10), "(segment \"a\"):"},
        {"/cfg/b.zip", testsupport::HttpFault::Dropped(), "(segment \"b\"):"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server->Fault(c.path, c.fault);
        capture.Clear();
        done = processed = 0;
        CSVLoader::LoadPack("cfg", host);
        // The server answers in real time, so ticking alone would use up the frames too soon; each
        // round also sleeps 5 ms. The wait ends at the first error, or after 200 rounds, which is
        // at least a second.
        for (int i = 0; i < 200 && Errors().empty(); ++i) {
            world.Tick(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        server->ClearFault(c.path);
        EXPECT_EQ(processed, 0);
        EXPECT_EQ(done, 0);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("cannot fetch " + server->Url(c.path) + " " + c.step), std::string::npos)
            << errors[0];
    }
    // Without faults the same pack loads, one request after the other.
    const std::size_t before = server->RequestCount();
    CSVLoader::LoadPack("cfg", host);
    // The last case left done at 0, and this loop depends on that to run until Done is called.
    for (int i = 0; i < 200 && done == 0; ++i) {
        world.Tick(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(done, 1);
    const auto targets = server->RequestTargets();
    // The list of targets also holds the requests of the failed loads, so the count taken before
    // this load is used to skip them.
    EXPECT_EQ(std::vector<std::string>(targets.begin() + static_cast<std::ptrdiff_t>(before), targets.end()),
              (std::vector<std::string>{"/cfg/entry.txt", "/cfg/a.zip", "/cfg/b.zip"}));
}

TEST_F(PackLoader, LoadPackWithoutAProcessorStartsNothing) {
    // The refusal comes before any fetch and is logged at once, so the test needs neither a pack
    // on disk nor a frame.
    CSVLoader::Processor = nullptr;
    EXPECT_FALSE(CSVLoader::LoadPack("cfg", host));
    EXPECT_EQ(engine::UrlFetch::PendingCount(), 0u);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "[err]: CSVLoader: no Processor is set; pack \"cfg\" is not loaded");
}

TEST_F(PackLoader, LoadPackByDirectoryTakesTheArchivesInNameOrder) {
    // "C.ZIP" goes in as a plain file and must be picked up by its upper-case extension, while
    // "notes.txt" must be passed over.
    PackWriter()
        .Segment("b", Tables({{"b.one", {}}}))
        .Segment("a", Tables({{"a.one", {1}}}))
        .File("C.ZIP", PackWriter::SegmentArchive("c", Tables({{"c.one", {}}})))
        .File("notes.txt", {'x'})
        .WriteTo(dir.path() / "cfg");
    std::filesystem::create_directories(dir.path() / "cfg/sub.zip");  // a folder is no archive
    // This form has read and processed everything by the time it returns, so no frames are run
    // before the checks.
    CSVLoader::LoadPackByDirectory(dir.path() / "cfg");
    // "C.ZIP" sorts before "a.zip" (ordinal), whatever "entry.txt" says.
    EXPECT_EQ(seen, (std::vector<std::string>{"c.one", "a.one", "b.one"}));
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(done, 0);  // never called by the directory form
}

TEST_F(PackLoader, LoadPackByDirectoryFailuresReachTheCaller) {
    std::filesystem::create_directories(dir.path() / "empty");
    EXPECT_THROW(CSVLoader::LoadPackByDirectory(dir.path() / "empty"), Config::ArgumentOutOfRangeError);
    EXPECT_EQ(processed, 0);
    EXPECT_THROW(CSVLoader::LoadPackByDirectory(dir.path() / "missing"), Config::PackLoadError);

    PackWriter().Add({"a", Tables({{"a.one", {}}}), "", true, PackSegment::Form::NoEntry}).WriteTo(dir.path() / "noentry");
    EXPECT_THROW(CSVLoader::LoadPackByDirectory(dir.path() / "noentry"), Config::PackLoadError);

    PackWriter().Segment("a", Tables({{"a.one", {1}}})).WriteTo(dir.path() / "ok");
    // Takes the 17 bytes of the segment apart: the name uses nine, ReadInt64 takes the count and
    // the single row together, and the last read finds nothing. The failure has to leave the
    // loader still as an EndOfStreamError.
    CSVLoader::Processor = [](Config::Stream& s) {
        s.ReadCfg();
        s.ReadInt64();
        s.ReadInt32();  // more than the segment holds
    };
    EXPECT_THROW(CSVLoader::LoadPackByDirectory(dir.path() / "ok"), Config::EndOfStreamError);
    // Without a processor this form throws, where LoadPack logs an error and returns false.
    CSVLoader::Processor = nullptr;
    EXPECT_THROW(CSVLoader::LoadPackByDirectory(dir.path() / "ok"), std::logic_error);
}

}  // namespace
