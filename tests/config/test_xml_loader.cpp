// The zipped XML pack loader: order and done, the backslash mapping, the
// byte-order mark, empty archives logged and skipped, and the failures that
// end a load without done.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/resources/Res.h"
#include "config/fixtures/PackWriter.h"
#include "config/framework/XmlLoader.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/io/ZipArchive.h"
#include "engine/log/Log.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/TempDir.h"

namespace {

using Config::XmlLoader;
using Config::Fixtures::PackWriter;
using Bytes = std::vector<std::uint8_t>;

// Adds nothing to the engine behaviour; the loader calls take one as their host argument.
class Host : public engine::GameBehaviour {};

// Builds an archive with a single entry that holds the text byte for byte, so a byte-order mark
// put into it survives into the archive.
Bytes Xml(const std::string& entryName, const std::string& text) {
    return engine::Zip::Write({{entryName, Bytes(text.begin(), text.end()), true}});
}

class XmlPack : public ::testing::Test {
protected:
    void SetUp() override {
        ResUpdater::Res::Reset();
        engine::Application::streamingAssetsPath = dir.path().string();
        // The fixture's members are built before SetUp runs, so the world already exists when the
        // host object is created.
        host = engine::GameObject::Create("xml")->AddComponent<Host>();
    }
    // Fetches, settings and resources are shared by the whole process. A fetch still running or a
    // size cap left set would otherwise reach the next test.
    void TearDown() override {
        engine::UrlFetch::AbortAll();
        engine::UrlFetch::PollAll();
        engine::Settings::Clear();
        ResUpdater::Res::Reset();
    }
    XmlLoader::ProcessXml Collect() {
        return [this](const std::string& xml, const std::string& path) {
            // The loader passes the text first and the path second; the pair is stored the other
            // way round, so expectations read as path, text.
            handed.emplace_back(path, xml);
            EXPECT_LE(engine::UrlFetch::PendingCount(), 0u);  // the next fetch waits for this one
        };
    }
    // A counter and not a flag, so that a second call of done would fail the test as well.
    XmlLoader::LoadDone CountDone() {
        return [this] { ++done; };
    }
    // A load advances while the world ticks, not inside the call that starts it. The default is 30
    // frames of 0.02 s, or 0.6 s of engine time.
    void Frames(int n = 30) {
        for (int i = 0; i < n; ++i)
            world.Tick(0.02f);
    }
    std::vector<std::string> Errors() const { return capture.Texts(engine::LogType::Error); }

    testsupport::TempDir dir;
    engine::World world;
    engine::LogCapture capture;
    Host* host = nullptr;
    std::vector<std::pair<std::string, std::string>> handed;
    int done = 0;
};

TEST_F(XmlPack, FilesAreHandedOverInEntryOrderThenDone) {
    // The list is written by hand as "b.zip,sub\c.zip,a.zip" with a line end. Its order differs
    // from the order in which the files are added, and the backslash and the line end must both be
    // gone from the names.
    PackWriter()
        .WithoutEntryText()
        .File("entry.txt", {'b', '.', 'z', 'i', 'p', ',', 's', 'u', 'b', '\\', 'c', '.', 'z', 'i', 'p', ',', 'a', '.',
                            'z', 'i', 'p', '\r', '\n'})
        .File("a.zip", Xml("whatever.xml", "<a/>"))
        .File("b.zip", engine::Zip::Write({{"first", {'<', 'b', '/', '>'}}, {"second", {'x'}}}))
        .File("sub/c.zip", Xml("c", "\xEF\xBB\xBF<c>名</c>"))
        .WriteTo(dir.path() / "fx");
    ASSERT_TRUE(XmlLoader::LoadPack("fx", host, Collect(), CountDone()));
    EXPECT_EQ(engine::UrlFetch::PendingCount(), 1u);
    Frames();
    // From b.zip the first of two entries is taken, and entry names play no part. The byte-order
    // mark in front of the third text is removed before it is handed over.
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{
                          {"b.zip", "<b/>"}, {"sub/c.zip", "<c>名</c>"}, {"a.zip", "<a/>"}}));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(XmlPack, AnArchiveWithoutEntriesIsLoggedAndSkipped) {
    PackWriter()
        .EntryText("e.zip,a.zip")
        .File("e.zip", engine::Zip::Write({}))
        .File("a.zip", Xml("a", "<a/>"))
        .WriteTo(dir.path() / "fx");
    XmlLoader::LoadPack("fx", host, Collect(), CountDone());
    Frames();
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{"a.zip", "<a/>"}}));
    EXPECT_EQ(done, 1);
    // An empty zip is just its 22-byte end record. The skip is logged as a plain message and not
    // as an error, and the load still reaches done.
    EXPECT_EQ(capture.Texts(engine::LogType::Log),
              std::vector<std::string>{"fx/e.zip,length=22, exception=fx/e.zip: the archive has no entries"});
}

TEST_F(XmlPack, FailuresEndTheLoadWithoutDone) {
    struct Case {
        const char* what;
        std::string entry;
        std::size_t handedBefore;  // files handed over before the failure
        std::string error;
    };
    // The whole list is checked first, so in the first three cases even the good a.zip is not
    // handed over. The traversal name is written with a backslash but reported with a slash: the
    // check sees the mapped name.
    const Case cases[] = {
        {"a trailing comma", "a.zip,", 0, "unsafe file \"\""},  // names are checked before any fetch
        {"a traversal name", "a.zip,..\\a.zip", 0, "unsafe file \"../a.zip\""},
        {"an absolute name", "/etc/a.zip", 0, "unsafe file \"/etc/a.zip\""},
        {"a file that is no zip", "a.zip,bad.zip", 1, "fx/bad.zip: damaged archive"},
        {"a missing file", "a.zip,none.zip", 1, "(file \"none.zip\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, used in place of the fixture's own. It has to outlive the
        // frames below, which read from it.
        testsupport::TempDir pack;
        engine::Application::streamingAssetsPath = pack.path().string();
        PackWriter()
            .EntryText(c.entry)
            .File("a.zip", Xml("a", "<a/>"))
            .File("bad.zip", {'n', 'o'})
            .WriteTo(pack.path() / "fx");
        handed.clear();
        done = 0;
        capture.Clear();
        XmlLoader::LoadPack("fx", host, Collect(), CountDone());
        Frames();
        // Files handed over before a failure are not taken back. A processor may have seen part of
        // a pack, and done is the sign that it saw all of it.
        EXPECT_EQ(handed.size(), c.handedBefore);
        EXPECT_EQ(done, 0);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

TEST_F(XmlPack, AFailureInsideTheProcessorEndsTheLoad) {
    PackWriter().EntryText("a.zip,b.zip").File("a.zip", Xml("a", "<a/>")).File("b.zip", Xml("b", "<b/>")).WriteTo(
        dir.path() / "fx");
    int calls = 0;
    XmlLoader::LoadPack(
        "fx", host,
        [&](const std::string&, const std::string&) {
            ++calls;
            throw std::runtime_error("bad xml");
        },
        CountDone());
    Frames();
    // The exception ends the load at the first file: the second is not handed over, and the
    // message is logged once with the loader's prefix.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"[err]: XmlLoader: bad xml"});
}

TEST_F(XmlPack, AnEntryPastTheCapFailsWithTheFileName) {
    PackWriter().EntryText("a.zip").File("a.zip", Xml("a", std::string(5000, ' '))).WriteTo(dir.path() / "fx");
    // The limit is compared with the size the entry declares, here 5000 against 4096, and the
    // archive is refused before any text is handed over. TearDown clears the setting.
    engine::Settings::Set("zip.maxInflatedSize", std::int64_t{4096});
    XmlLoader::LoadPack("fx", host, Collect(), CountDone());
    Frames();
    EXPECT_TRUE(handed.empty());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("fx/a.zip: entry [a] declares 5000 bytes, above the limit of 4096"), std::string::npos);
}

TEST_F(XmlPack, OneFileKeepsItsNameAsGiven) {
    PackWriter().WithoutEntryText().File("sub\\c.zip", Xml("c", "<c/>")).WriteTo(dir.path());
    // A single file is handed over under the name it was asked for, backslash included, whereas a
    // pack maps it to a slash. There is no done callback here, so success shows only in the
    // processor being called.
    XmlLoader::LoadZippedXmlFile("sub\\c.zip", host, Collect());
    Frames();
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{"sub\\c.zip", "<c/>"}}));

    handed.clear();
    XmlLoader::LoadZippedXmlFile("missing.zip", host, Collect());
    Frames();
    EXPECT_TRUE(handed.empty());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("missing.zip (file \"missing.zip\")"), std::string::npos) << Errors()[0];

    // Without a processor the load is refused at once, and the return value is the sign of it.
    EXPECT_FALSE(XmlLoader::LoadZippedXmlFile("x.zip", host, nullptr));
}

}  // namespace
