// The asset-bundle stand-in: described bundle files fetched by file URL,
// opened, listed, loaded from a frame later and unloaded.

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/net/UrlFetch.h"
#include "engine/resources/AssetBundle.h"
#include "engine/scene/World.h"
#include "tests/support/TempDir.h"

namespace {

using engine::AssetBundle;

// Definitions and loaded bundles are reached through static calls on AssetBundle, so they would
// outlive a test. The destructor unloads what a test left open and then drops the definitions, so
// the next test's LoadedCount() starts from zero. Its body runs before the member dir is
// destroyed.
struct BundleFixture : ::testing::Test {
    testsupport::TempDir dir;
    ~BundleFixture() override {
        AssetBundle::UnloadAllAssetBundles(false);
        AssetBundle::ClearDefinitions();
    }
    std::shared_ptr<AssetBundle> Fetch(const std::string& url) {
        auto fetch = engine::UrlFetch::Get(url);
        // Polling stops after 100 rounds, so a fetch that does not finish can't hang the test.
        // Open gets the fetch in whatever state it ended; a failed one must come back as a null
        // bundle.
        for (int i = 0; i < 100 && !fetch->isDone(); ++i) engine::UrlFetch::PollAll();
        return AssetBundle::Open(*fetch);
    }
};

TEST_F(BundleFixture, AFetchedDescribedFileOpensWithItsAssetsInOrder) {
    auto file = dir.Write("sub/audio.bundle", "x");
    auto low = std::make_shared<engine::AudioClip>("Assets/Low.wav");
    AssetBundle::Define(file.string(), {low, std::make_shared<engine::Asset>("Assets/Note.txt")});
    // The URL names the file through "./", and the folder's own "..".
    auto bundle = Fetch("file://" + (dir.path() / "sub/./../sub/audio.bundle").string());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"Assets/Low.wav", "Assets/Note.txt"}));
    EXPECT_EQ(AssetBundle::LoadedCount(), 1);

    engine::World world;
    auto request = bundle->LoadAssetAsync("assets/low.wav");  // case-insensitive fallback
    EXPECT_FALSE(request->isDone);
    world.Tick(0.02f);
    ASSERT_TRUE(request->isDone);
    EXPECT_EQ(request->asset, low);
    // An unknown name still finishes its request; the null asset is what tells it apart from a
    // found one.
    auto missing = bundle->LoadAssetAsync("nope");
    world.Tick(0.02f);
    EXPECT_TRUE(missing->isDone);
    EXPECT_FALSE(missing->asset);
}

TEST_F(BundleFixture, FailedFetchesAndUndescribedFilesOpenAsNone) {
    auto plain = dir.Write("plain.bin", "x");
    EXPECT_FALSE(Fetch("file://" + plain.string()));
    AssetBundle::Define((dir.path() / "gone.bundle").string(), {});
    EXPECT_FALSE(Fetch("file://" + (dir.path() / "gone.bundle").string()));  // described, but no file
    EXPECT_EQ(AssetBundle::LoadedCount(), 0);
}

TEST_F(BundleFixture, UnloadKeepsOrDestroysWhatWasLoaded) {
    auto file = dir.Write("a.bundle", "x");
    // Both passes use one path, with a new clip defined for it each time. The second pass gets its
    // own clip only if the first pass's unload lets the file be opened afresh.
    for (bool unloadAll : {false, true}) {
        auto clip = std::make_shared<engine::AudioClip>("clip");
        AssetBundle::Define(file.string(), {clip});
        auto bundle = Fetch(file.string());
        ASSERT_TRUE(bundle);
        auto request = bundle->LoadAssetAsync("clip");  // no world: done at once
        ASSERT_EQ(request->asset, clip);
        bundle->Unload(unloadAll);
        EXPECT_FALSE(bundle->isLoaded());
        EXPECT_TRUE(bundle->GetAllAssetNames().empty());
        EXPECT_EQ(AssetBundle::LoadedCount(), 0);
        EXPECT_EQ(clip->IsDestroyed(), unloadAll) << unloadAll;
        bundle->Unload(true);  // a second unload does nothing
    }
}

TEST_F(BundleFixture, AnOpenedBundleStaysLoadedWithoutItsHandle) {
    auto file = dir.Write("kept.bundle", "x");
    AssetBundle::Define(file.string(), {std::make_shared<engine::Asset>("a")});
    // The shared_ptr from Fetch dies at the end of this statement, so the bundle lives on only if
    // the loaded set itself holds it.
    std::weak_ptr<AssetBundle> weak = Fetch(file.string());
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(AssetBundle::LoadedCount(), 1);
    AssetBundle::UnloadAllAssetBundles(false);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
