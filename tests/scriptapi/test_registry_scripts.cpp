// What a script meets of the whole registry after the start-up's
// registration: enumeration values, inherited operations, overload errors,
// static and instance placement, output parameters, record copies and the
// "+=" / remove forms of a callback slot.

#include "engine/lua/Binder.h"
#include "platform/device/ApplicationTrigger.h"
#include "tests/scriptapi/RegistryFixture.h"

namespace {

using registrytest::StartedRegistry;

// Eval's results are compared as text throughout these tests, so an enumeration entry that reaches
// Lua as a plain integer reads as "2".
TEST_F(StartedRegistry, EnumerationsReadAsIntegers) {
    EXPECT_EQ(probe.Eval("Brisel.EMoveResult.BLOCK"), "2");
    EXPECT_EQ(probe.Eval("Aio.ConnectState.Connected"), "2");
    EXPECT_EQ(probe.Eval("Brisel.ECurveResult.STUCK"), "4");
}

TEST_F(StartedRegistry, APlatformVariantAnswersItsOwnAndItsBasesOperations) {
    // helper is set without "local" so that the separate Eval chunks below can find it as a
    // global.
    ASSERT_TRUE(probe.Run("helper = GameObject('platform'):AddComponent('Platform.AndroidHelper')"));
    // Its own statics and its base's, through the class table.
    EXPECT_EQ(probe.Eval("type(Platform.AndroidHelper.doSdk)"), "function");
    // Asking for the type shows that the lookup reaches the base's table without calling into the
    // helper.
    EXPECT_EQ(probe.Eval("type(Platform.AndroidHelper.GetHelper)"), "function");
    // An instance operation only the base declares, and the engine's
    // component members further up.
    EXPECT_EQ(probe.Eval("type(helper.SetDebug)"), "function");
    EXPECT_EQ(probe.Eval("helper.gameObject.name"), "platform");
}

TEST_F(StartedRegistry, AnOverloadWithoutAMatchingFormNamesTheOperation) {
    ASSERT_TRUE(probe.Run("behaviour = GameObject('b'):AddComponent('LuaBehaviour')"));
    // The message is searched for as a part, so any text around it does not matter. Three strings
    // are chosen because no form of DoFile accepts them.
    EXPECT_NE(probe.ErrorOf("behaviour:DoFile('a', 'b', 'c')").find("No matched override function DoFile to call"),
              std::string::npos);
}

TEST_F(StartedRegistry, StaticsSitOnClassTablesAndFieldsOnInstances) {
    EXPECT_EQ(probe.Eval("type(Utils.TransformUtils.GetPosition)"), "function");
    ASSERT_TRUE(probe.Run("helper = GameObject('p'):AddComponent('Platform.PlatformHelper')"));
    EXPECT_EQ(probe.Eval("type(Platform.PlatformHelper.GetHelper)"), "function");
    // The same name that is a function on the class table must be nil on the instance: statics are
    // not reachable through an object.
    EXPECT_EQ(probe.Eval("helper.GetHelper"), "nil");
    // A component's instance field, read and written through its accessor.
    ASSERT_TRUE(probe.Run("water = GameObject('w'):AddComponent('Water'); water.m_TextureSize = 512"));
    EXPECT_EQ(probe.Eval("water.m_TextureSize"), "512");
}

TEST_F(StartedRegistry, OutputParametersComeBackAsThreeNumbers) {
    // The transform stays local, while count, x, y and z become globals for the Eval calls.
    // select('#') counts the returned values, so an extra one would show, and three different
    // coordinates make a swapped order visible.
    ASSERT_TRUE(probe.Run(R"(
        local t = GameObject('t').transform
        t.position = Vector3(1, 2, 3)
        count = select('#', Utils.TransformUtils.GetPosition(t))
        x, y, z = Utils.TransformUtils.GetPosition(t)
    )"));
    EXPECT_EQ(probe.Eval("count"), "3");
    EXPECT_EQ(probe.Eval("x .. ',' .. y .. ',' .. z"), "1,2,3");
}

TEST_F(StartedRegistry, ARecordHeldByAScriptIsItsOwnCopy) {
    ASSERT_TRUE(probe.Run(R"(
        arg = Brisel.GridLoaderArg()
        arg.blockfileName = 'blockcfg/town'
        setting = arg.arrangeSetting
        setting.checkCubeArrange = true
    )"));
    EXPECT_EQ(probe.Eval("arg.blockfileName"), "blockcfg/town");
    EXPECT_EQ(probe.Eval("setting.checkCubeArrange"), "true");
    // Reading arg.arrangeSetting handed out a copy, so the true written to setting has not reached
    // arg. Only the assignment in the next step carries it back, after which the same expression
    // reads true.
    EXPECT_EQ(probe.Eval("arg.arrangeSetting.checkCubeArrange"), "false");
    ASSERT_TRUE(probe.Run("arg.arrangeSetting = setting"));
    EXPECT_EQ(probe.Eval("arg.arrangeSetting.checkCubeArrange"), "true");
}

// The slot holds quit once after the first "+=", twice after the second and once after the "-=",
// so a single raise must count 1. A removal that dropped both entries would leave 0, one that
// dropped none would give 2.
TEST_F(StartedRegistry, AddingAFunctionTwiceAndRemovingItOnceLeavesItOnce) {
    ASSERT_TRUE(probe.Run(R"(
        calls = 0
        local function quit() calls = calls + 1 end
        trigger = GameObject('trigger'):AddComponent('ApplicationTrigger')
        trigger.onApplicationQuit = {'+=', quit}
        trigger.onApplicationQuit = {'+=', quit}
        trigger.onApplicationQuit = {'-=', quit}
    )"));
    lua_State* L = rt.State();
    lua_getglobal(L, "trigger");
    // The native object behind the global is fetched so that the callback can be raised from C++.
    // After the pop the global still refers to the object, which keeps it from being collected.
    engine::lua::Box* box = engine::lua::ToBox(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(box, nullptr);
    auto* trigger = static_cast<ApplicationTrigger*>(box->Get());
    ASSERT_NE(trigger, nullptr);
    trigger->onApplicationQuit();
    EXPECT_EQ(probe.Eval("calls"), "1");
    // Assigning nothing clears the slot.
    ASSERT_TRUE(probe.Run("trigger.onApplicationQuit = nil"));
    // Raising a cleared slot must be harmless. calls stays at 1 from the first raise; a function
    // left in the slot would make it 2.
    trigger->onApplicationQuit();
    EXPECT_EQ(probe.Eval("calls"), "1");
}

}  // namespace
