// The download queue against a loopback content server: URLs by kind,
// retries over the roots, checks before a body is saved, and the queue's
// limits and key rules.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "boot/update/Downloader.h"
#include "boot/resources/Res.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "platform/facade/PlatformHelper.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ResUpdater::Downloader;
using ResUpdater::Res;
using ResUpdater::ResUtils;
using Kind = Downloader::DOWN_RES_TYPE;
using testsupport::HttpFault;

// An empty component that gives the downloaders a scene object to be hosted by.
class Host : public engine::GameBehaviour {};

// One callback's arguments, kept for checking after the callback has returned. `body` is empty
// when the callback got a null pointer, which keeps "no body" apart from a body of zero bytes.
struct Call {
    bool isError = false;
    std::string err, fn;
    std::optional<std::string> body;
    int size = 0;
    bool isContinue = false;
};

// `name` tells which of the two facade hooks was called, `status` is the hook's type argument and
// `err` its code argument.
struct AnalyticsEvent {
    std::string name;
    int status;
    std::string url, err;
};

// Both hooks append to one list, so the order between the two kinds of event can be checked as
// well.
class RecordingFacade : public Platform::PlatformHelper {
public:
    void GameUpdateAssetEvent(int type, const std::string& url, const std::string& code,
                              const std::string&) override {
        events.push_back({"asset", type, url, code});
    }
    void GameResReqEvent(int type, const std::string& url, const std::string& code,
                         const std::string&) override {
        events.push_back({"resreq", type, url, code});
    }
    std::vector<AnalyticsEvent> events;
};

std::string Md5(std::string_view s) {
    return ResUtils::ComputeMd5(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

// A case puts files under cdn, may set a fault on a path, starts requests built by Request and
// ticks the world with RunUntil until `calls` has what it waits for. It then compares the
// callbacks, the requests the server saw and the files under `out`. The roots and versions are
// static members of Res, so they are reset around each case.
class Download : public ::testing::Test {
protected:
    // The statics are reset first because an earlier test may have left values in them. The server
    // has to exist before Roots, which asks it for URLs. `out` ends in a slash because the cases
    // append file names to it directly.
    void SetUp() override {
        Res::Reset();
        engine::Settings::Clear();
        Platform::PlatformHelper::helper.Reset();
        testsupport::HttpServer::Options options;
        options.root = dir.path() / "cdn";
        server = std::make_unique<testsupport::HttpServer>(options);
        host = engine::GameObject::Create("host")->AddComponent<Host>();
        out = (dir.path() / "out").string() + "/";
        Res::RES_VERSION = "7";
        Res::RES_BUNDLE_ID = "1.0.0";
        Res::BUNDLE_ID = "1.0";
        Roots(1);
    }
    // Transfers are aborted and polled here, while `calls` and the world still exist: the
    // callbacks hold `this`, and the members are destroyed only after TearDown returns.
    void TearDown() override {
        engine::UrlFetch::AbortAll();
        engine::UrlFetch::PollAll();
        Res::Reset();
        Platform::PlatformHelper::helper.Reset();
    }
    // n roots "/a/", "/b/", ... for both lists.
    void Roots(int n) {
        // Clearing first makes a second call replace the roots, so a case can change their number
        // midway. Roots(2) gives /a/ and /b/ in CDN_MAIN, and /aconf/ and /bconf/ in CDN_CONF.
        Res::CDN_MAIN.clear();
        Res::CDN_CONF.clear();
        for (int i = 0; i < n; ++i) {
            std::string name(1, static_cast<char>('a' + i));
            Res::CDN_MAIN.push_back(server->Url("/" + name + "/"));
            Res::CDN_CONF.push_back(server->Url("/" + name + "conf/"));
        }
    }
    // Md5, iSize and Validate stay at their defaults, and a case sets the checks it wants. The
    // callback captures the fixture, so a request must not outlive it.
    Downloader::Info Request(std::string url, std::string fn, Kind kind = Kind::APP_RES) {
        Downloader::Info info;
        info.Url = std::move(url);
        info.Fn = std::move(fn);
        info.type = kind;
        info.Callback = [this](bool isError, const std::string& err, const std::string& fn_,
                               const std::vector<std::uint8_t>* bytes, const std::optional<std::string>&,
                               int size, bool isContinue) {
            Call c{isError, err, fn_, std::nullopt, size, isContinue};
            if (bytes) c.body = std::string(bytes->begin(), bytes->end());
            calls.push_back(c);
        };
        return info;
    }
    // Ticks frames until `done` holds, for at most five seconds.
    bool RunUntil(const std::function<bool()>& done) {
        // The limit is in real time while each frame advances the world by a fixed 0.02 s. The
        // condition is tested before the clock, so one that already holds returns true without a
        // tick. The short sleep leaves time for the server to answer.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world.Tick(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& r : server->Requests())
            paths.push_back(r.path);
        return paths;
    }
    bool NoPartFiles() const {
        // The output folder may not exist when no download got as far as writing, and the
        // recursive iterator would throw on a missing folder.
        if (!fs::exists(out)) return true;
        for (const auto& e : fs::recursive_directory_iterator(out))
            if (e.path().string().ends_with(Downloader::kPartSuffix)) return false;
        return true;
    }

    // Members are destroyed in reverse order, so the server goes before the world and the world
    // before the folder. `host` is a plain pointer to a component in that world.
    testsupport::TempDir dir;
    engine::World world;
    std::unique_ptr<testsupport::HttpServer> server;
    Host* host = nullptr;
    std::string out;
    std::vector<Call> calls;
};

TEST_F(Download, FullUrlByKind) {
    Roots(2);
    Downloader::Info info;
    info.Url = "ui/a.bundle?version=abc";
    // TryCnt is a zero-based index into the roots: 1 picks /b/ or /bconf/, and 2 is past the end
    // of a two-root list.
    info.TryCnt = 1;
    const std::string b = server->Url("/b/"), bconf = server->Url("/bconf/");
    struct Case {
        Kind kind;
        std::string expected;
    };
    // The kinds differ in what stands between root and name: RES_VERSION "7" for RES, nothing for
    // APP_RES, smallres and BUNDLE_ID for WHOLE_RES, RES_BUNDLE_ID for SERVER_LIST. Only the last
    // uses the CDN_CONF roots, and RES also carries the tick value passed in, here 42.
    const Case cases[] = {
        {Kind::RES, b + "7/ui/a.bundle?version=abc?version=42"},
        {Kind::APP_RES, b + "ui/a.bundle?version=abc"},
        {Kind::WHOLE_RES, b + "smallres/1.0/ui/a.bundle?version=abc"},
        {Kind::SERVER_LIST, bconf + "1.0.0/ui/a.bundle?version=abc"},
    };
    for (const Case& c : cases) {
        info.type = c.kind;
        EXPECT_EQ(Downloader::FullUrl(info, 42), c.expected);
    }
    info.TryCnt = 2;
    EXPECT_EQ(Downloader::FullUrl(info, 42), "");  // past the last root

    // Ticks count 100 ns from the start of the year 1: today is past 2020.
    EXPECT_GT(Downloader::NowTicks(), 637134336000000000LL);
}

// One request against a fault on the first root, with one or two roots.
TEST_F(Download, OutcomesOfOneRequest) {
    // Ten digits and 26 letters make 36 bytes, so the sizes 35, 36 and 37 in the table are one too
    // small, exact and one too large.
    const std::string body = "0123456789abcdefghijklmnopqrstuvwxyz";
    struct Case {
        const char* name;
        std::optional<HttpFault> fault;  // on /a/ only
        bool withMd5;
        int size;
        int roots;
        const char* errorStart;  // nullptr: success
        std::size_t requests;
    };
    // A size of 0 and an empty MD5 switch those checks off. The 304 and 206 rows have both off and
    // still fail, so the status alone decides there. The unchecked truncated row shows that the
    // transfer itself notices a short body.
    const Case cases[] = {
        {"plain", std::nullopt, true, 36, 1, nullptr, 1},
        {"all sizes zero", std::nullopt, false, 0, 1, nullptr, 1},
        {"not found", HttpFault::WithStatus(404), true, 36, 1, "response code=404", 1},
        {"not modified", HttpFault::WithStatus(304), false, 0, 1, "response code=304", 1},
        {"partial content", HttpFault::WithStatus(206), false, 0, 1, "response code=206", 1},
        {"server error", HttpFault::WithStatus(500), true, 36, 1, "response code=500", 1},
        {"truncated", HttpFault::Truncated(10), true, 36, 1, "web error=", 1},
        {"truncated, unchecked", HttpFault::Truncated(10), false, 0, 1, "web error=", 1},
        {"dropped", HttpFault::Dropped(), true, 36, 1, "web error=", 1},
        {"wrong md5", HttpFault::Corrupted(), true, 36, 1, "md5 mismatch", 1},
        // A body longer than the expected size is stopped as it arrives.
        {"wrong size", std::nullopt, true, 35, 1, "web error=the body is larger than 35 bytes", 1},
        {"shorter than its size", std::nullopt, true, 37, 1, "size mismatch", 1},
        {"second root saves it", HttpFault::WithStatus(500), true, 36, 2, nullptr, 2},
        {"wrong md5 then second root", HttpFault::Corrupted(), true, 36, 2, nullptr, 2},
        {"404, then wrong size", HttpFault::WithStatus(404), true, 35, 2, "web error=the body is larger", 2},
    };
    // With two roots the error reported is that of the last attempt. In the final row /a/ answers
    // 404, then /b/ sends 36 bytes where 35 are expected, so the callback gets the size error
    // after 2 requests.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out);
        calls.clear();
        // The rows share one path, so a fault left by the previous row would spoil this one.
        server->ClearFault("/a/pkg/data.bin");
        dir.Write("cdn/a/pkg/data.bin", body);
        dir.Write("cdn/b/pkg/data.bin", body);
        // The server's count runs over all rows, so a row is judged by the difference.
        std::size_t before = server->RequestCount();
        Roots(c.roots);
        if (c.fault) server->Fault("/a/pkg/data.bin", *c.fault);
        Downloader downloader(8, out, host);
        Downloader::Info info = Request("pkg/data.bin", "pkg/data.bin");
        if (c.withMd5) info.Md5 = Md5(body);
        info.iSize = c.size;
        downloader.StartDownload(info);
        ASSERT_TRUE(RunUntil([&] { return !calls.empty(); }));
        // A request gives one callback however many roots it went through.
        ASSERT_EQ(calls.size(), 1u);
        const Call& got = calls[0];
        EXPECT_EQ(got.fn, "pkg/data.bin");
        // The size handed back is the expected one from the request, not the number of bytes
        // received: the truncated row still reports 36, and the row with no size reports 0.
        EXPECT_EQ(got.size, c.size);
        EXPECT_TRUE(got.isContinue);
        EXPECT_EQ(server->RequestCount() - before, c.requests);
        EXPECT_TRUE(NoPartFiles());
        if (c.errorStart) {
            EXPECT_TRUE(got.isError);
            EXPECT_TRUE(got.err.starts_with(c.errorStart)) << got.err;
            EXPECT_FALSE(got.body);
            EXPECT_FALSE(fs::exists(out + "pkg/data.bin"));
        } else {
            EXPECT_FALSE(got.isError) << got.err;
            EXPECT_EQ(got.body, body);
            EXPECT_EQ(testsupport::TempDir::Read(out + "pkg/data.bin"), body);
        }
        EXPECT_EQ(downloader.RunningCount(), 0u);
    }
}

// The older file is written once, before the loop, so each row also relies on the rows before it
// having left the file alone.
TEST_F(Download, FailedDownloadKeepsTheOlderCopy) {
    dir.Write("out/lua/serverlist.z", "older");
    dir.Write("cdn/aconf/1.0.0/lua/serverlist.z", "newer but not a package");
    struct Case {
        const char* name;
        std::optional<HttpFault> fault;
        bool validate;
    };
    const Case cases[] = {
        {"rejected by the validator", std::nullopt, true},
        {"truncated", HttpFault::Truncated(5), false},
        {"wrong md5", HttpFault::Corrupted(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        server->ClearFault("/aconf/1.0.0/lua/serverlist.z");
        if (c.fault) server->Fault("/aconf/1.0.0/lua/serverlist.z", *c.fault);
        Downloader downloader(8, out, host);
        Downloader::Info info = Request("lua/serverlist.z", "lua/serverlist.z", Kind::SERVER_LIST);
        // The validator row has no MD5 and no size, which leaves the validator as the check that
        // refuses the body.
        if (!c.validate) info.Md5 = Md5("newer but not a package");
        if (c.validate)
            info.Validate = [](const std::vector<std::uint8_t>&) -> std::optional<std::string> {
                // The returned text is the reason for refusing, and the callback gets it behind
                // "rejected: ".
                return "not a package";
            };
        downloader.StartDownload(info);
        ASSERT_TRUE(RunUntil([&] { return !calls.empty(); }));
        EXPECT_TRUE(calls[0].isError);
        if (c.validate) {
            EXPECT_EQ(calls[0].err, "rejected: not a package");
        }
        EXPECT_EQ(testsupport::TempDir::Read(out + "lua/serverlist.z"), "older");
        EXPECT_TRUE(NoPartFiles());
    }
}

// A body that cannot be written or renamed into place is a failed attempt
// with its reason: the next root is tried, then the callback gets the
// error; nothing is left half-written.
TEST_F(Download, WriteAndRenameFailuresAreFailedAttempts) {
    struct Case {
        const char* name;
        const char* fn;
        std::function<void()> block;  // makes the target unwritable
        const char* errorStart;
    };
    // The first row puts a folder that is not empty where the file should go, so the failure comes
    // at the final rename. In the second a plain file has the name of the needed parent folder, so
    // the failure comes before anything is written.
    const Case cases[] = {
        {"target is a folder", "blocked/data.bin",
         [&] { fs::create_directories(out + "blocked/data.bin/inner"); }, "cannot rename"},
        {"folder is a file", "file/data.bin", [&] { dir.Write("out/file", "in the way"); },
         "cannot create folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // Both roots serve a good body, so the two requests counted below come from the failed
        // write and not from a bad answer.
        Roots(2);
        dir.Write(std::string("cdn/a/") + c.fn, "body");
        dir.Write(std::string("cdn/b/") + c.fn, "body");
        c.block();
        std::size_t before = server->RequestCount();
        Downloader downloader(8, out, host);
        Downloader::Info info = Request(c.fn, c.fn);
        info.Md5 = Md5("body");
        downloader.StartDownload(info);
        ASSERT_TRUE(RunUntil([&] { return !calls.empty(); }));
        EXPECT_TRUE(calls[0].isError);
        EXPECT_TRUE(calls[0].err.starts_with(c.errorStart)) << calls[0].err;
        EXPECT_EQ(server->RequestCount() - before, 2u);
        // The test is for a regular file because in the first row the path does exist, as the
        // folder that blocks it.
        EXPECT_FALSE(fs::is_regular_file(out + c.fn));
        EXPECT_TRUE(NoPartFiles());
    }
}

// Each kind gets as many attempts as the root list it indexes has roots,
// and a short list never indexes past its end.
TEST_F(Download, AttemptsFollowTheKindsRootList) {
    struct Case {
        Kind kind;
        int mainRoots, confRoots;
        std::size_t attempts;
    };
    // SERVER_LIST counts the configuration roots, so 1 main and 3 configuration roots give 3
    // attempts, and the reverse gives 1. The other two kinds count the main roots. With none, as
    // in the last row, no request is sent and the callback still gets an error.
    const Case cases[] = {
        {Kind::SERVER_LIST, 1, 3, 3},
        {Kind::SERVER_LIST, 3, 1, 1},
        {Kind::APP_RES, 2, 1, 2},
        {Kind::WHOLE_RES, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        calls.clear();
        // Both lists are built at the larger length and then cut, because growing one with resize
        // would add empty roots. For 1 and 3, Roots(3) fills both and CDN_MAIN is cut to 1.
        Roots(std::max(c.mainRoots, c.confRoots));
        Res::CDN_MAIN.resize(static_cast<std::size_t>(c.mainRoots));
        Res::CDN_CONF.resize(static_cast<std::size_t>(c.confRoots));
        std::size_t before = server->RequestCount();
        Downloader downloader(8, out, host);
        // The file does not exist under any root, so the attempts run to the end of the list.
        downloader.StartDownload(Request("missing.txt", "missing.txt", c.kind));
        ASSERT_TRUE(RunUntil([&] { return !calls.empty(); }));
        EXPECT_TRUE(calls[0].isError);
        EXPECT_EQ(server->RequestCount() - before, c.attempts);
    }
}

// The key is the file name to save under, not the URL. Of four requests two are carried out; the
// dropped one and the replaced one get no callback.
TEST_F(Download, SameFileNameRules) {
    dir.Write("cdn/a/one", std::string(64, 'x'));
    dir.Write("cdn/a/first", "first");
    dir.Write("cdn/a/second", "second");
    // The slow body keeps "one" in the single slot while the other requests are made.
    server->Fault("/a/one", HttpFault::SlowBody(16, std::chrono::milliseconds(30)));
    Downloader downloader(1, out, host);
    downloader.StartDownload(Request("one", "one.bin"));
    downloader.StartDownload(Request("first", "one.bin"));     // same name as the running one: dropped
    downloader.StartDownload(Request("first", "other.bin"));   // waits
    downloader.StartDownload(Request("second", "other.bin"));  // replaces the waiting one
    EXPECT_EQ(downloader.RunningCount(), 1u);
    EXPECT_EQ(downloader.PendingCount(), 1u);
    ASSERT_TRUE(RunUntil([&] { return calls.size() >= 2; }));
    // Waiting until nothing is in flight gives a wrongly started third transfer time to show up in
    // `calls` and in the paths.
    RunUntil([&] { return engine::UrlFetch::PendingCount() == 0; });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].fn, "one.bin");
    EXPECT_EQ(calls[0].body, std::string(64, 'x'));
    EXPECT_EQ(calls[1].fn, "other.bin");
    EXPECT_EQ(calls[1].body, "second");
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/a/one", "/a/second"}));
}

TEST_F(Download, NinthRequestWaitsForAFreeSlot) {
    for (int i = 0; i < 9; ++i) {
        dir.Write("cdn/a/f" + std::to_string(i), "body" + std::to_string(i));
        server->Fault("/a/f" + std::to_string(i), HttpFault::SlowBody(2, std::chrono::milliseconds(20)));
    }
    Downloader downloader(8, out, host);
    for (int i = 0; i < 9; ++i)
        downloader.StartDownload(Request("f" + std::to_string(i), "f" + std::to_string(i)));
    // No frame has been ticked yet, so these counts show that StartDownload fills free slots
    // itself: f0 to f7 run and f8 waits.
    EXPECT_EQ(downloader.RunningCount(), 8u);
    EXPECT_EQ(downloader.PendingCount(), 1u);
    EXPECT_FALSE(downloader.IsRunning("f8"));
    ASSERT_TRUE(RunUntil([&] { return calls.size() == 9; }));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(testsupport::TempDir::Read(out + "f" + std::to_string(i)), "body" + std::to_string(i));
    EXPECT_EQ(Paths().back(), "/a/f8");  // asked for only after a slot freed
}

TEST_F(Download, ClearDropsEverythingSilently) {
    dir.Write("cdn/a/slow", std::string(200, 's'));
    server->Fault("/a/slow", HttpFault::SlowBody(8, std::chrono::milliseconds(20)));
    auto downloader = std::make_unique<Downloader>(1, out, host);
    downloader->StartDownload(Request("slow", "slow"));
    downloader->StartDownload(Request("slow", "waiting"));
    // One frame passes before Clear, so it meets a running transfer as well as a waiting request.
    world.Tick(0.02f);
    downloader->Clear();
    EXPECT_EQ(downloader->RunningCount(), 0u);
    EXPECT_EQ(downloader->PendingCount(), 0u);
    RunUntil([&] { return engine::UrlFetch::PendingCount() == 0; });
    // The extra frames give a late callback the chance to arrive; neither request may report, not
    // even an error.
    for (int i = 0; i < 5; ++i)
        world.Tick(0.02f);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(fs::exists(out + "slow"));

    // A callback may drop the downloader that called it.
    dir.Write("cdn/a/quick", "q");
    // These two are dropped by the Clear below, which leaves `last` as the sole request and shows
    // that a cleared downloader can be used again.
    downloader->StartDownload(Request("quick", "quick"));
    downloader->StartDownload(Request("quick", "quick2"));
    bool called = false;
    Downloader::Info last = Request("quick", "quick3");
    last.Callback = [&](bool, const std::string&, const std::string&, const std::vector<std::uint8_t>*,
                        const std::optional<std::string>&, int, bool) {
        called = true;
        // This destroys the downloader while it is still inside its own call, so the code that
        // invokes a callback must not touch the downloader's members afterwards.
        downloader.reset();
    };
    // `raw` is valid until the callback resets the owner, so it is not used after the wait.
    Downloader* raw = downloader.get();
    raw->Clear();
    raw->StartDownload(last);
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_FALSE(downloader);
}

TEST_F(Download, FileNamesStayInsideTheOutputFolder) {
    dir.Write("cdn/a/x", "x");
    Downloader downloader(8, out, host);
    // Three ways out: straight up, up through a subfolder (a/../../escape comes down to ../escape)
    // and an absolute path.
    for (const char* fn : {"../escape", "a/../../escape", "/tmp/escape"})
        downloader.StartDownload(Request("x", fn));
    ASSERT_TRUE(RunUntil([&] { return calls.size() == 3; }));
    for (const Call& c : calls) {
        EXPECT_TRUE(c.isError);
        EXPECT_TRUE(c.err.starts_with("file name leaves the output folder")) << c.err;
    }
    // No request at all means the name is checked before the network is used.
    EXPECT_EQ(server->RequestCount(), 0u);
    EXPECT_FALSE(fs::exists(dir.path() / "escape"));
}

TEST_F(Download, ReportsTransfersAndLogsFailures) {
    auto* facade = engine::GameObject::Create("Platform")->AddComponent<RecordingFacade>();
    dir.Write("cdn/a/7/res.bin", "r");
    dir.Write("cdn/a/app.version", "v");
    // The capture has to exist before the first download, whose start line is checked below.
    engine::LogCapture log;
    Downloader downloader(8, out, host);
    // The downloads run one after another, each waiting for the callback before it, so their
    // events come in pairs that can be checked by position.
    downloader.StartDownload(Request("res.bin", "res.bin", Kind::RES));
    ASSERT_TRUE(RunUntil([&] { return calls.size() == 1; }));
    downloader.StartDownload(Request("app.version", "app.version", Kind::APP_RES));
    ASSERT_TRUE(RunUntil([&] { return calls.size() == 2; }));
    downloader.StartDownload(Request("nothing", "nothing", Kind::APP_RES));
    ASSERT_TRUE(RunUntil([&] { return calls.size() == 3; }));
    downloader.StartDownload(Request("nothing", "nothing", Kind::WHOLE_RES));
    ASSERT_TRUE(RunUntil([&] { return calls.size() == 4; }));

    // Four downloads give six events: a start and an end each for the RES and the two APP_RES
    // requests, none for WHOLE_RES. Status 0 marks the start, 1 a success and 2 a failure.
    ASSERT_EQ(facade->events.size(), 6u);
    const std::string resUrl = facade->events[0].url;
    // The version at the end of a RES address is the current tick count, so only the part before
    // it can be compared. The end event must repeat the start event's address exactly.
    EXPECT_TRUE(resUrl.starts_with(server->Url("/a/7/res.bin?version="))) << resUrl;
    EXPECT_EQ(facade->events[0].name, "asset");
    EXPECT_EQ(facade->events[0].status, 0);
    EXPECT_EQ(facade->events[1].name, "asset");
    EXPECT_EQ(facade->events[1].status, 1);
    EXPECT_EQ(facade->events[1].url, resUrl);
    EXPECT_EQ(facade->events[2].name, "resreq");
    EXPECT_EQ(facade->events[2].status, 0);
    EXPECT_EQ(facade->events[3].status, 1);
    EXPECT_EQ(facade->events[4].status, 0);
    EXPECT_EQ(facade->events[5].status, 2);
    EXPECT_EQ(facade->events[5].err, "response code=404");

    EXPECT_TRUE(log.Contains("Start Download = " + server->Url("/a/app.version") + ", targetpath = " + out +
                             "app.version"));
    auto errors = log.Texts(engine::LogType::Error);
    // Both failures are logged, including the WHOLE_RES one that sent no event. A trycnt of 1 is
    // the number of attempts made, not the index of the root.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Download Err\uFF1Aresponse code=404, fn=nothing, trycnt=1, url = " +
                             server->Url("/a/nothing"));
}

}  // namespace

namespace {

// Over https the certificate is always checked: trusted through the CA file
// setting and issued for the address used, or the attempt fails.
TEST_F(Download, HttpsChecksTheCertificate) {
    struct Case {
        const char* name;
        bool trustCa;         // the server's certificate named as the CA file
        const char* altName;  // the certificate's names
        bool ok;
    };
    // Trust and name are checked separately: the second row has the right address but no trusted
    // certificate, the third a trusted certificate issued for another name.
    const Case cases[] = {
        {"trusted, right address", true, "IP:127.0.0.1", true},
        {"not trusted", false, "IP:127.0.0.1", false},
        {"trusted, other host name", true, "DNS:cdn.other.test", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::HttpServer::Options options;
        options.root = dir.path() / "cdn";
        options.tls = true;
        options.subjectAltName = c.altName;
        // Each row needs a server of its own because the names are part of its certificate. It is
        // declared before the downloader and so outlives it.
        testsupport::HttpServer tls(options);
        dir.Write("cdn/a/data.bin", "secret body");
        dir.Write("ca.pem", tls.certificatePem());
        // Without this the CA file from the first row would still be set in the second, which has
        // to fail for lack of it.
        engine::Settings::Clear();
        if (c.trustCa) engine::Settings::Set("fetch.caFile", (dir.path() / "ca.pem").string());
        Res::CDN_MAIN = {tls.Url("/a/")};
        // Guards the rows themselves: over plain http the failures expected below would not test a
        // certificate.
        ASSERT_TRUE(Res::CDN_MAIN[0].starts_with("https://"));
        calls.clear();
        fs::remove_all(out);
        Downloader downloader(8, out, host);
        downloader.StartDownload(Request("data.bin", "data.bin"));
        ASSERT_TRUE(RunUntil([&] { return !calls.empty(); }));
        EXPECT_EQ(!calls[0].isError, c.ok) << calls[0].err;
        EXPECT_EQ(fs::exists(out + "data.bin"), c.ok);
        if (!c.ok) {
            // A refused certificate is reported as a transfer error, not as a response code, since
            // no answer was accepted.
            EXPECT_TRUE(calls[0].err.starts_with("web error=")) << calls[0].err;
        }
    }
    // TearDown does not clear the settings, so the CA file is removed here to keep it from
    // reaching later tests.
    engine::Settings::Clear();
}

}  // namespace
