// The class library's plain callback shapes are one type each under the
// host's registrations: one script function serves every member of a shape,
// and only members of that shape.

#include "tests/app/HostScripts.h"

#include "engine/scene/GameObject.h"
#include "grid/files/ColliderFile.h"
#include "grid/files/GridLoader.h"
#include "engine/io/ZipArchive.h"
#include "tests/support/TempDir.h"

namespace {

using hostscripts::HostScripts;

// Each case runs Lua in the host, then checks what the script globals or the C++ side show. The
// constructor points the streaming assets at a temporary folder, and WriteShapeArchive puts a file
// there before a script asks for it. The two collider maps are static and outlast a fixture, so
// they are reset before and after a case.
class SharedCallbacks : public HostScripts {
protected:
    SharedCallbacks() {
        engine::Application::streamingAssetsPath = dir.path().string();
        Brisel::GridLoader::colliderMap.reset();
        Brisel::GridLoader::privateColliderMap.reset();
    }
    ~SharedCallbacks() override {
        Brisel::GridLoader::colliderMap.reset();
        Brisel::GridLoader::privateColliderMap.reset();
    }
    // The entry name `shape` is the name a script lists in requiredColliderNames. The view gets an
    // explicit length because zip bytes contain zeros, which would end a plain C string early.
    void WriteShapeArchive(const char* file, const char* shape) {
        auto s = Brisel::ColliderFile::Shape::Make(1, 1, 0.5f, 0, 0, 0);
        s.Column(0, 0).push_back({1, 0});
        const auto zip = engine::Zip::Write({{shape, Brisel::ColliderFile::Write(s), true}});
        dir.Write(file, std::string_view(reinterpret_cast<const char*>(zip.data()), zip.size()));
    }
    testsupport::TempDir dir;
};

TEST_F(SharedCallbacks, OneFunctionServesATweenAPrivateLoadAndTheQuitSlot) {
    WriteShapeArchive("private.colliders", "gate");
    // `calls` and `trigger` are globals because a chunk's locals cannot be read by the later Eval.
    // `done` stays local: the three places that received it have to keep it alive.
    ASSERT_TRUE(Run(R"(
        calls = 0
        local function done() calls = calls + 1 end
        local host = GameObject("host"):AddComponent("KeepOnSceneLoad")
        Utils.TransformUtils.DOMove(GameObject("mover").transform, Vector3(1, 0, 0), 0.1, done)
        local s = Brisel.PrivateColliderSetting()
        s.colliderFileName = "private.colliders"
        s.requiredColliderNames = {"gate"}
        Brisel.GridLoader.LoadPrivateCollider(host, s, done)
        trigger = GameObject("trigger"):AddComponent("ApplicationTrigger")
        trigger.onApplicationQuit = done
    )"));
    // The tween and the load finish in either order, so the wait is for their sum. The count goes
    // from 0 to 2 here, and the quit slot brings it to 3.
    ASSERT_TRUE(RunUntil([&] { return Eval("calls") == "2"; }));
    world.ApplicationQuit();
    EXPECT_EQ(Eval("calls"), "3");
    EXPECT_TRUE(Brisel::GridLoader::GetDynamicCollider("gate"));
}

// `onBool` is global so that the later chunks can name it. Assigning it to onApplicationPause ties
// it to that slot's shape before the refusals are tried.
TEST_F(SharedCallbacks, AFunctionOfOneShapeIsRefusedByAnother) {
    ASSERT_TRUE(Run(R"(
        function onBool(b) end
        GameObject("t"):AddComponent("ApplicationTrigger").onApplicationPause = onBool
    )"));
    struct Case {
        const char* code;
        const char* error;  // part of the script error
    };
    const Case cases[] = {
        // Bound to Action<bool> above: neither the no-argument nor the integer shape takes it.
        {"Utils.TransformUtils.DOMove(GameObject('m').transform, Vector3(1, 0, 0), 1, onBool)",
         "cannot serve Action"},
        {"Utils.EnginePing.CreatePing('127.0.0.1', onBool)", "cannot serve Action<int>"},
        // The asset callback is a type of its own, and wants a function.
        {"ResUpdater.Res.ResourcesLoadAsync('res_tips', onBool)", "cannot serve ResUpdater.Res.AssetLoadDone"},
        {"ResUpdater.Res.ResourcesLoadAsync('res_tips', 42)", "function expected, got number"},
        {"ResUpdater.Res.ResourcesLoadAsync('res_tips', {})", "function expected, got table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string error = ErrorOf(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(SharedCallbacks, AssetLoadDoneGivesTheAssetOrTheErrorText) {
    engine::Settings::Set(engine::Resources::kFolderSetting, dir.path().string());
    dir.Write("res_tips.txt", "1,hello");
    ASSERT_TRUE(Run(R"(
        ResUpdater.Res.SetHostBehaviour(GameObject("host"):AddComponent("KeepOnSceneLoad"))
        got = {}
        ResUpdater.Res.ResourcesLoadAsync('res_tips', function(asset, err) got.text = asset.text; got.err1 = err end)
        ResUpdater.Res.ResourcesLoadAsync('none', function(asset, err) got.asset = asset; got.err2 = err end)
    )"));
    // An unset field also reads as nil, so err1 and asset prove nothing alone. The values in text
    // and err2 show that both callbacks ran.
    Frames(3);
    EXPECT_EQ(Eval("got.text"), "1,hello");
    EXPECT_EQ(Eval("got.err1"), "nil");
    EXPECT_EQ(Eval("got.asset"), "nil");
    EXPECT_EQ(Eval("got.err2"), "Resources has no asset none");
}

}  // namespace
