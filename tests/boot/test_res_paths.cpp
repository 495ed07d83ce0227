/*
 * Checks how Res, ResUtils and API turn a resource name into a path or URL, and how they answer
 * questions about files on disk. The choice between the streaming assets and the persistent
 * directory depends on static state: the useStreamVersion flag and the set of names in
 * persistenceResList. The ResPaths fixture therefore resets that state and points the engine paths
 * into a temporary directory. Other tests cover the download roots built from a setting, the
 * cached DLC version, and file reading with MD5.
 */
#include <gtest/gtest.h>

#include <optional>

#include "boot/resources/API.h"
#include "boot/resources/Res.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "tests/support/TempDir.h"

namespace {

using ResUpdater::Res;
using ResUpdater::ResUtils;

// The three directories are only named here, not created; tests that need a file write it
// themselves. Settings are cleared too, because the download host is read from them.
class ResPaths : public ::testing::Test {
protected:
    void SetUp() override {
        Res::Reset();
        API::Reset();
        engine::Settings::Clear();
        engine::Application::persistentDataPath = (dir.path() / "p").string();
        engine::Application::streamingAssetsPath = (dir.path() / "s").string();
        engine::Application::dataPath = (dir.path() / "data").string();
    }
    void TearDown() override {
        Res::Reset();
        API::Reset();
        engine::Settings::Clear();
    }
    testsupport::TempDir dir;
};

// A resource resolves to the persistent directory only when useStreamVersion is off and its name
// is in the set; no file needs to exist. GetResPath then returns a file URL, while the bundle
// loader gets the plain path.
TEST_F(ResPaths, PathRules) {
    const std::string s = (dir.path() / "s").string();
    const std::string p = (dir.path() / "p").string();
    Res::persistenceResList = {"in.bundle"};
    struct Case {
        bool useStreamVersion;
        const char* res;
        std::string resPath;
        std::string loadPath;
    };
    const Case cases[] = {
        // Before the hot update every path points into the streaming assets.
        {true, "in.bundle", s + "/in.bundle", s + "/in.bundle"},
        {true, "out.bundle", s + "/out.bundle", s + "/out.bundle"},
        {false, "in.bundle", "file://" + p + "/in.bundle", p + "/in.bundle"},
        {false, "out.bundle", s + "/out.bundle", s + "/out.bundle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.res) + (c.useStreamVersion ? " stream" : " persistent"));
        Res::useStreamVersion = c.useStreamVersion;
        EXPECT_EQ(Res::GetResPath(c.res), c.resPath);
        EXPECT_EQ(Res::GetAssetBundleLoadResPath(c.res), c.loadPath);
        // Asking for PERSISTENT_RES overrides both the flag and the set, so even the unlisted
        // out.bundle maps into the persistent directory.
        EXPECT_EQ(Res::GetNewAssetBundleLoadResPath(c.res, ResUpdater::PERSISTENT_RES), p + "/" + c.res);
        // STREAMING_RES does not force the streaming assets; it applies the normal rule. With the
        // flag off, in.bundle still resolves to the persistent directory.
        EXPECT_EQ(Res::GetNewAssetBundleLoadResPath(c.res, ResUpdater::STREAMING_RES), c.loadPath);
    }
    // This overload takes the choice as an argument, where true selects the streaming assets.
    EXPECT_EQ(Res::GetResPath(true, "x"), s + "/x");
    EXPECT_EQ(Res::GetWWWResPathInStreaming("x"), s + "/x");
    EXPECT_EQ(Res::GetWWWResPathInPersistent("x"), "file://" + p + "/x");
}

// Returns the full path only if the name is both listed and present on disk, and the string "0"
// otherwise. The third listed name leads to an existing file but is refused for its "..".
TEST_F(ResPaths, CheckResIsLocal) {
    dir.Write("p/kept.bundle", "x");
    Res::persistenceResList = {"kept.bundle", "deleted.bundle", "../p/kept.bundle"};
    EXPECT_EQ(Res::CheckResIsLocal("kept.bundle"), (dir.path() / "p").string() + "/kept.bundle");
    EXPECT_EQ(Res::CheckResIsLocal("deleted.bundle"), "0");
    EXPECT_EQ(Res::CheckResIsLocal("../p/kept.bundle"), "0");
    EXPECT_EQ(Res::CheckResIsLocal("not.listed"), "0");
}

// The host setting is normalised before use: surrounding spaces and trailing slashes go, https is
// added when no scheme is given, and an explicit http or a path after the host is kept.
TEST_F(ResPaths, RootsAndFileChecks) {
    Res::RES_BUNDLE_ID = "2.1";
    struct Case {
        std::optional<std::string> setting;  // none: the default
        std::string base;                    // the roots' common start
    };
    const Case cases[] = {
        {std::nullopt, "https://cdn.brisel.invalid"},
        {"https://cdn.test", "https://cdn.test"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"http://127.0.0.1:8080/mirror//", "http://127.0.0.1:8080/mirror"},
        {" cdn.test ", "https://cdn.test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.value_or("default"));
        // Removes the previous case's host, so the case without a setting really falls back to the
        // default.
        engine::Settings::Clear();
        if (c.setting) engine::Settings::Set(Res::kCdnHostSetting, *c.setting);
        Res::SetCDNPath();
        EXPECT_EQ(Res::CDN_MAIN, std::vector<std::string>{c.base + "/Zelmora/Android/2.1/"});
        EXPECT_EQ(Res::CDN_CONF, std::vector<std::string>{c.base + "/Zelmoraserverlist/zs/"});
    }
    EXPECT_EQ(API::PersistentAssetRoot(), (dir.path() / "p").string() + "/");
    // Built from the data path in the form Android uses for assets inside a package, unlike the
    // streaming paths from Res, which start at streamingAssetsPath.
    EXPECT_EQ(API::StreamingAssetsRoot(), "jar:file://" + (dir.path() / "data").string() + "!/assets/");
    dir.Write("p/f.txt", "x");
    EXPECT_TRUE(Res::IsPersistentLocal("f.txt"));
    EXPECT_FALSE(Res::IsPersistentLocal("g.txt"));
    Res::AddStreamingAssets("a");
    // Adding the same name twice must leave a single entry.
    Res::AddStreamingAssets("a");
    EXPECT_EQ(Res::streamingAssetsList.Count(), 1);
    EXPECT_TRUE(Res::IsStreamingAssets("a"));
    EXPECT_EQ(Res::IsSmallApp(), 1);
}

// Only the first line counts, with surrounding spaces removed. A missing file, an empty file and a
// blank first line give the same empty version.
TEST_F(ResPaths, DlcVersion) {
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::string id;
    };
    const Case cases[] = {
        {"no file", std::nullopt, ""},
        {"empty file", "", ""},
        {"blank first line", "  \n", ""},
        {"first line trimmed", " 3.4 \r\nmore\n", "3.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A version that was already read is returned without touching the file, so the cache has
        // to be emptied for each case.
        Res::DLC_VERSION.clear();
        std::filesystem::remove(dir.path() / "s/dlc.version");
        if (c.file) dir.Write("s/dlc.version", *c.file);
        EXPECT_EQ(Res::GetDLCVersion(), c.id);
        EXPECT_EQ(Res::DLC_VERSION, c.id);
    }
    // Cached once read.
    std::filesystem::remove(dir.path() / "s/dlc.version");
    EXPECT_EQ(Res::GetDLCVersion(), "3.4");
}

// A streaming URL is returned without checking that the file exists, but a missing persistent file
// gives an empty URL. ReadBytesSync returns an empty optional for a missing file from either
// source.
TEST_F(ResPaths, UrlsAndMd5) {
    dir.Write("p/here", "abc");
    EXPECT_EQ(ResUtils::GetUrl(true, "x"), (dir.path() / "s").string() + "/x");
    EXPECT_EQ(ResUtils::GetUrl(false, "here"), "file://" + (dir.path() / "p").string() + "/here");
    EXPECT_EQ(ResUtils::GetUrl(false, "missing"), "");
    auto bytes = ResUtils::ReadBytesSync(false, "here");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "abc");
    EXPECT_FALSE(ResUtils::ReadBytesSync(false, "missing"));
    EXPECT_FALSE(ResUtils::ReadBytesSync(true, "missing"));
    EXPECT_EQ(ResUtils::ComputeMd5(*bytes), "900150983cd24fb0d6963f7d28e17f72");
    // Empty input is valid and yields the standard MD5 of no bytes, in lowercase hex like the
    // digest above.
    EXPECT_EQ(ResUtils::ComputeMd5({}), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
