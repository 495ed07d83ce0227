// The registry's operations that finish on later frames: built-in resource
// loads, scene loads and file reads.

#include <gtest/gtest.h>

#include "boot/resources/API.h"
#include "boot/resources/Res.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/support/TempDir.h"

namespace {

using ResUpdater::Res;
using ResUpdater::ResUtils;

// Adds nothing to GameBehaviour; it only gives the tests a live component on which coroutines can
// run.
class Host : public engine::GameBehaviour {};

// Runs Res against a private world whose time moves only when a test calls Frames, so the frame on
// which something completes can be checked exactly.
class ResAsync : public ::testing::Test {
protected:
    void SetUp() override {
        Res::Reset();
        API::Reset();
        engine::Settings::Clear();
        engine::Application::dataPath = dir.path().string();
        engine::Application::persistentDataPath = (dir.path() / "p").string();
        engine::Application::streamingAssetsPath = (dir.path() / "s").string();
        host = engine::GameObject::Create("host")->AddComponent<Host>();
        // Has to follow Res::Reset, and gives Res a behaviour to run its asynchronous work on.
        Res::SetHostBehaviour(host);
    }
    // Runs before the fixture's members are destroyed, so Res is reset while the world and host
    // still exist.
    void TearDown() override {
        Res::Reset();
        engine::Settings::Clear();
    }
    // Advances the world n times in steps of 0.02 seconds; without it no pending load moves on.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Tick(0.02f);
    }
    testsupport::TempDir dir;
    engine::World world;
    Host* host = nullptr;
};

// A path is relative to the Resources folder and may omit the extension, so "res_tips" finds
// res_tips.txt. The last case would lead back to an existing file, yet it is reported as missing
// because it climbs out with "..".
TEST_F(ResAsync, ResourcesLoadAsyncReportsAssetOrError) {
    dir.Write("Resources/res_tips.txt", "1,hello");
    dir.Write("Resources/ui/icon", "raw");
    struct Case {
        const char* path;
        const char* text;  // nullptr: not found
    };
    const Case cases[] = {
        {"res_tips", "1,hello"}, {"ui/icon", "raw"}, {"missing", nullptr}, {"../Resources/ui/icon", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int calls = 0;
        std::shared_ptr<engine::TextAsset> asset;
        std::optional<std::string> error;
        Res::ResourcesLoadAsync(c.path,
                                [&](std::shared_ptr<engine::TextAsset> a, std::optional<std::string> e) {
                                    ++calls;
                                    asset = std::move(a);
                                    error = std::move(e);
                                });
        EXPECT_EQ(calls, 0);  // never within the call
        // The callback writes to locals of this loop pass, so it has to finish before the pass
        // ends; the assertion on the next line stops the test if it has not.
        Frames(3);
        ASSERT_EQ(calls, 1);
        if (c.text) {
            ASSERT_TRUE(asset);
            EXPECT_EQ(asset->text(), c.text);
            EXPECT_FALSE(error);
        } else {
            EXPECT_FALSE(asset);
            EXPECT_EQ(error, std::string("Resources has no asset ") + c.path);
        }
    }
}

// The setting replaces the default folder under the data path, and an asset file without an
// extension is found there too.
TEST_F(ResAsync, ResourcesFolderIsASetting) {
    dir.Write("other/res_tips", "x");
    engine::Settings::Set(engine::Resources::kFolderSetting, (dir.path() / "other").string());
    ASSERT_TRUE(engine::Resources::Load("res_tips"));
    EXPECT_EQ(engine::Resources::Load("res_tips")->text(), "x");
}

// A load takes two frames: the first builds the scene and holds progress at 0.9, the second marks
// it done at 1.0. An unknown scene gives an operation that is already done and failed on return,
// so a caller that waits only on isDone must also check failed.
TEST_F(ResAsync, SceneLoadOperation) {
    int built = 0;
    world.RegisterScene("town", [&](engine::Scene&) { ++built; });
    auto op = Res::LoadSceneAsync("town");
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(op->progress, 0.0f);
    Frames(1);
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_FALSE(op->failed);

    // Created after the good load, and the count is taken before the later LoadScene calls, so the
    // single error belongs to the failed asynchronous load.
    engine::LogCapture log;
    auto bad = Res::LoadSceneAsync("nowhere");
    EXPECT_TRUE(bad->isDone);
    EXPECT_TRUE(bad->failed);
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
    EXPECT_TRUE(Res::LoadScene("town"));
    EXPECT_FALSE(Res::LoadScene("nowhere"));
}

// The first argument picks the source: false for the persistent directory, true for the streaming
// assets. A missing persistent file is reported during StartCoroutine itself, whereas the other
// two reads need frames to pass.
TEST_F(ResAsync, ReadBytesCoroutine) {
    dir.Write("p/here", "abc");
    struct Result {
        bool error;
        std::string text, fn;
        std::optional<std::string> bytes;
    };
    std::vector<Result> results;
    // Copies the bytes out, so the results do not depend on how long the buffer behind the pointer
    // lives. A null pointer is stored as an empty optional, which keeps "no data" apart from an
    // empty file.
    auto cb = [&](bool e, const std::string& t, const std::string& fn, const std::vector<std::uint8_t>* b) {
        results.push_back(
            {e, t, fn, b ? std::optional<std::string>(std::string(b->begin(), b->end())) : std::nullopt});
    };
    host->StartCoroutine(ResUtils::ReadBytesCoroutine(false, "missing", cb));
    ASSERT_EQ(results.size(), 1u);  // at once
    EXPECT_TRUE(results[0].error);
    EXPECT_EQ(results[0].text, "file not exist");
    EXPECT_EQ(results[0].fn, "missing");
    EXPECT_FALSE(results[0].bytes);

    host->StartCoroutine(ResUtils::ReadBytesCoroutine(false, "here", cb));
    host->StartCoroutine(ResUtils::ReadBytesCoroutine(true, "absent", cb));
    // Bounded at ten frames so that a read that never completes fails the assertion below instead
    // of hanging the test.
    for (int i = 0; i < 10 && results.size() < 3; ++i)
        Frames(1);
    ASSERT_EQ(results.size(), 3u);
    // Results arrive in order of completion. The persistent read was started first and succeeds on
    // its first try, while the streaming read fails only after a second attempt.
    EXPECT_FALSE(results[1].error);
    EXPECT_EQ(results[1].text, "");
    EXPECT_EQ(results[1].bytes, "abc");
    EXPECT_TRUE(results[2].error);  // a streaming file that fails twice
    EXPECT_FALSE(results[2].text.empty());
}

}  // namespace
