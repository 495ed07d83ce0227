/*
 * Builds scenes from Lua and checks that scripts and the C++ world see the same objects. The
 * fixture connects the runtime's tick to the world, so one world.Tick moves components, clocks and
 * script updates forward together. The runner tests write Lua files to a temporary directory,
 * start an entry file and then only tick the world. The last test does without the fixture and
 * lets a LooseScriptGame work on a world of its own.
 */
#include <filesystem>
#include <fstream>

#include "SampleTypes.h"
#include "engine/lua/LooseFileRunner.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/ScriptProbe.h"

// Engine objects through scripts: boxes over weak handles, the engine bind
// list, and the loose-file runner.

namespace {

// A game component with a field and a per-frame call.
class Spinner : public engine::GameBehaviour {
public:
    float speed = 1;  // Degrees per frame.
    int turns = 0;    // Update calls so far.
    void Update() override { ++turns; }
};

class SceneTest : public LuaTest {
protected:
    SceneTest() {
        // This is the name that AddComponent looks up. The Lua class registered below has a name
        // of its own, Sample.Spinner, which is what tostring shows.
        engine::ComponentTypes::Register<Spinner>("Spinner");
        // The engine lists come first because the Spinner class names engine::GameBehaviour as its
        // base, and a base has to be registered before the types derived from it.
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::Class<Spinner, engine::GameBehaviour>(rt.State(), "Sample.Spinner")
            .field<&Spinner::speed>("speed")
            .readonlyField<&Spinner::turns>("turns")
            .finish();
        // The hook uses rt through this. The world is a member of the derived fixture, so it is
        // destroyed before the LuaTest part that rt comes from.
        world.SetScriptTickHook([this](float dt) { rt.Tick(dt); });
    }
    engine::World world;
};

}  // namespace

TEST_F(SceneTest, SceneObjectsAndTransforms) {
    Run(R"(
        root = GameObject("Root")
        a = GameObject("Eff_1")
        b = GameObject("Eff_2")
        c = GameObject("Deep")
        a.transform.parent = root.transform
        b.transform:SetParent(root.transform, false)
        c.transform.parent = b.transform
        root.transform.position = Vector3(1, 2, 3)
        b.transform.localEulerAngles = Vector3(0, 90, 0)
    )");
    // Only direct children count: Eff_1 and Eff_2 make 2, while Deep hangs below Eff_2.
    EXPECT_EQ(Eval("root.name .. ':' .. root.transform.childCount"), "Root:2");
    // a was attached while both objects stood at the origin, so its local position is zero and it
    // follows the root to (1, 2, 3).
    EXPECT_EQ(Eval("a.transform.position"), "(1.00, 2.00, 3.00)");
    EXPECT_EQ(Eval("rawequal(a.transform.parent, root.transform)"), "true");
    EXPECT_EQ(Eval("rawequal(root:GetComponent('Transform'), root.transform)"), "true");
    EXPECT_EQ(Eval("rawequal(root.transform.gameObject, root)"), "true");
    // getItem counts from 0, so 1 is the second child attached.
    EXPECT_EQ(Eval("root.transform.children:getItem(1).gameObject.name"), "Eff_2");
    EXPECT_EQ(Eval("root.transform:Find('Eff_2/Deep').gameObject.name"), "Deep");
    // Part of a name is enough here: 'Eff' matches Eff_1 and Eff_2, and the result is an array
    // even for a single name.
    EXPECT_EQ(Eval("root.transform:FindDeepChild('Eff').Length"), "2");
    // The argument is a depth: 2 reaches the children of the root's children, here only Deep.
    EXPECT_EQ(Eval("root.transform:FindChildrens(2):getItem(0).gameObject.name"), "Deep");
    // Adding 0.5 before floor rounds to the nearest degree, as an angle read back from a rotation
    // may be slightly off 90.
    EXPECT_EQ(Eval("math.floor(b.transform.eulerAngles.y + 0.5)"), "90");
    EXPECT_EQ(Eval("root:GetComponent('Nothing')"), "nil");
    EXPECT_EQ(Eval("root.transform.name"), "Root");  // a component's name is its object's
    EXPECT_EQ(Eval("GameObject.Find('Deep').name"), "Deep");
}

TEST_F(SceneTest, ActiveFlagsComponentsAndBehaviours) {
    Run(R"(
        go = GameObject("Host")
        go:SetActive(false)
        beh = go:AddComponent("Spinner")
        beh.speed = 4.5
        go:SetActive(true)
    )");
    EXPECT_EQ(Eval("tostring(beh):match('^[%a.]+')"), "Sample.Spinner");
    EXPECT_EQ(Eval("beh.speed"), "4.5");
    // A component is also found by the name of a base type, and the script gets the same userdata
    // that AddComponent returned.
    EXPECT_EQ(Eval("rawequal(go:GetComponent('Behaviour'), beh)"), "true");
    EXPECT_EQ(Eval("rawequal(beh.gameObject, go)"), "true");
    world.Tick(0.02f);
    world.Tick(0.02f);
    EXPECT_EQ(Eval("beh.turns"), "2");
    // With the component disabled and its object inactive, the third tick must leave turns at 2.
    Run("beh.enabled = false; go:SetActive(false)");
    world.Tick(0.02f);
    EXPECT_EQ(Eval("beh.turns"), "2");
    EXPECT_EQ(Eval("beh.enabled"), "false");
    EXPECT_EQ(Eval("go.activeSelf"), "false");
    EXPECT_EQ(ErrorOf("Sample.Spinner()"),
              "Sample.Spinner has no constructor");  // components are added, not made
    EXPECT_EQ(ErrorOf("beh.turns = 1"), "member 'turns' of Sample.Spinner has no setter");
}

TEST_F(SceneTest, DestroyedEngineObjectsReadAsNil) {
    Run(R"(
        keep = GameObject("Keep")
        gone = GameObject("Gone")
        gone.transform.parent = keep.transform
        t = gone.transform
        kids = keep.transform.children
        Object.DestroyImmediate(gone)
    )");
    // The script still holds its userdata; reading a member of a destroyed object gives nil and
    // raises no error. The transform kept in t goes the same way, since it was destroyed with its
    // object.
    EXPECT_EQ(Eval("gone.name"), "nil");
    EXPECT_EQ(Eval("t.position"), "nil");
    EXPECT_EQ(Eval("kids:getItem(0)"), "nil");  // arrays hold weak handles
    EXPECT_EQ(Eval("keep.transform.childCount"), "0");
    // Handed back to the host, a destroyed object is null.
    Run("other = GameObject('Other'); other.transform.parent = keep.transform; other.transform.parent = t");
    // other had Keep as its parent before t was assigned, so nil shows that the assignment cleared
    // the parent and was not ignored.
    EXPECT_EQ(Eval("other.transform.parent"), "nil");
    // Deferred destruction: still there until the end of the frame.
    Run("late = GameObject('Late'); Object.Destroy(late)");
    EXPECT_EQ(Eval("late.name"), "Late");
    world.Tick(0.02f);
    EXPECT_EQ(Eval("late.name"), "nil");
}

TEST_F(SceneTest, ClocksFollowTheWorld) {
    world.Tick(0.5f);
    world.Tick(0.25f);
    // deltaTime is the last step alone and time is the sum, 0.5 + 0.25 = 0.75. These steps are
    // exact in binary, so their texts can be compared.
    EXPECT_EQ(Eval("Time.deltaTime"), "0.25");
    EXPECT_EQ(Eval("Time.time"), "0.75");
    EXPECT_EQ(Eval("Time.frameCount"), "2");
    Run("Time.timeScale = 2");
    world.Tick(0.25f);
    // The step is scaled before scripts see it: 0.25 * 2 = 0.5.
    EXPECT_EQ(Eval("Time.deltaTime"), "0.5");
}

TEST_F(SceneTest, LooseFileRunnerRunsTheEntryAndItsUpdate) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / ("brisel_loose_" + std::to_string(::getpid()));
    fs::create_directories(dir / "game");
    std::ofstream(dir / "game" / "util.lua") << "return {step = 2}";
    std::ofstream(dir / "main.lua") << R"(
        local util = require("game.util")
        frames = 0
        local M = {}
        function M.Update()
            frames = frames + util.step
            if frames == 4 then error("fourth") end
        end
        return M
    )";
    engine::lua::LooseFileRunner runner(rt, dir);
    struct Case {
        const char* name;
        bool served;
    };
    // Dots stand for directories and a trailing .lua is accepted, so the first two names reach the
    // same file. An absolute path and names with two dots in a row must give no text.
    const Case names[] = {
        {"game.util", true},    {"game.util.lua", true}, {"main", true},        {"missing", false},
        {"/etc/passwd", false}, {"..x", false},          {"game..util", false},
    };
    for (const Case& c : names) {
        std::string abs;
        EXPECT_EQ(runner.Load(c.name, abs).has_value(), c.served) << c.name;
    }
    ASSERT_TRUE(runner.Start("main.lua"));
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i)
        world.Tick(0.02f);
    // Update adds util.step, 2, before it raises the error at 4, so three ticks give 2, 4 and 6.
    EXPECT_EQ(Eval("frames"), "6");  // the error in the second frame is logged and the third frame runs
    EXPECT_TRUE(log.Contains("fourth"));

    // An entry without a table result falls back to the global Update.
    std::ofstream(dir / "globals.lua") << "ticks = 0 function Update() ticks = ticks + 1 end";
    engine::lua::LooseFileRunner second(rt, dir);
    // The entry may be named without its extension, as here, or with it, as for main.lua above.
    ASSERT_TRUE(second.Start("globals"));
    world.Tick(0.02f);
    // Running the chunk in Start only sets ticks to 0; the one world tick makes it 1.
    EXPECT_EQ(Eval("ticks"), "1");
    EXPECT_FALSE(second.Start("absent"));
    fs::remove_all(dir);
}

TEST(LooseScriptGame, EntryDrivesTheSceneEveryFrame) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / ("brisel_game_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "main.lua") << R"(
        local mover = GameObject("Mover")
        function Update()
            local p = mover.transform.position
            mover.transform.position = p + Vector3(1, 0, 0) * (Time.deltaTime * 10)
        end
    )";
    // Declared outside the inner block so that the game is destroyed first, while the world it is
    // attached to still exists.
    engine::World world;
    {
        engine::lua::LooseScriptGame game(world, dir);
        ASSERT_TRUE(game.Start("main"));
        for (int i = 0; i < 3; ++i)
            world.Tick(0.1f);
        engine::GameObject* mover = engine::GameObject::Find("Mover");
        ASSERT_NE(mover, nullptr);
        // Each frame moves the object by 0.1 * 10 = 1, so three frames give 3. The tolerance is
        // for float rounding, as 0.1 has no exact binary form.
        EXPECT_NEAR(mover->transform()->position().x, 3.0f, 1e-5f);
    }
    world.Tick(0.1f);  // the game is gone: the world ticks without it
    fs::remove_all(dir);
}
