// The module store under the script runtime, and script components under
// the frame driver.

#include <gtest/gtest.h>

#include "boot/resources/API.h"
#include "boot/scripts/LuaBehaviour.h"
#include "boot/scripts/LuaModule.h"
#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "boot/scripts/ScriptPackage.h"
#include "boot/wrap_Boot.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "platform/facade/PlatformHelper.h"
#include "tests/support/ScriptProbe.h"
#include "tests/support/TempDir.h"

namespace {

using engine::lua::LuaRef;

// Each test gets a fresh world and Lua state around the static module store. Members are destroyed
// in reverse order, so rt goes first and world, with its components, afterwards: whatever a
// component does while being destroyed happens when this runtime no longer exists and
// API::ScriptRuntime is already null.
class ScriptHost : public ::testing::Test {
protected:
    // The store, the table cache and API::ScriptRuntime are static and outlive a test, so both
    // containers are emptied before anything is loaded. The body may take the address of rt
    // because members are constructed before it runs.
    ScriptHost() {
        LuaModule::ClearStore();
        LuaModule::ClearTables();
        API::ScriptRuntime = &rt;
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), boot::GetBootBindList());
        boot::InstallZLoader(rt);
        // Ties the runtime's clock to the frame driver: each world.Tick(dt) hands the same dt to
        // rt, which the delayed calls and waits below depend on.
        world.SetScriptTickHook([this](float dt) { rt.Tick(dt); });
        // Keep require from finding files on disk.
        Run("package.path = '' package.cpath = ''");
    }
    // The cached tables are references into rt's Lua state, so they are dropped here, in the body,
    // while rt still exists. API::ScriptRuntime is cleared last to leave no pointer to a dead
    // runtime for the next test.
    ~ScriptHost() override {
        LuaModule::ClearTables();
        LuaModule::ClearStore();
        API::ScriptRuntime = nullptr;
    }
    // Goes through the real package format: the sources are packed to bytes and unpacked into the
    // store. No chunk runs here; that happens when a test first asks for the module.
    void Load(std::vector<ScriptPackage::Source> sources) {
        boot::UnzipLuaFile(ScriptPackage::Write(sources));
    }
    // The capture is there to show the last logged message when a chunk fails. A LogCapture opened
    // earlier by the test still sees what is logged in here, which several tests rely on. A failed
    // ASSERT leaves only Run, not the calling test.
    void Run(const std::string& code) {
        engine::LogCapture log;
        ASSERT_TRUE(rt.RunChunk(code, "=test")) << (log.Texts().empty() ? "" : log.Texts().back());
    }
    // Passes the value through the global __r as text, so nil reads as "nil" and true as "true".
    // The text is copied before the pop, since Lua may free the string once it is off the stack.
    // If the chunk fails, __r still holds the previous result.
    std::string Eval(const std::string& expr) {
        Run("__r = tostring(" + expr + ")");
        lua_getglobal(rt.State(), "__r");
        std::string out = lua_tostring(rt.State(), -1);
        lua_pop(rt.State(), 1);
        return out;
    }
    // The object is inactive while the component is added, so that luaFileName is set before the
    // component wakes. Switching it on then loads the module and calls Awake and Start before this
    // function returns, with no frame in between.
    LuaBehaviour* MakeComponent(const std::string& module, const char* name = "obj") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(false);
        auto* b = go->AddComponent<LuaBehaviour>();
        b->luaFileName = module;
        go->SetActive(true);
        return b;
    }
    // One step of 0.02 s; the timed tests count frames on this basis, so five calls make 0.1 s.
    void Frame() { world.Tick(0.02f); }

    engine::World world;
    engine::lua::ScriptRuntime rt;
};

TEST_F(ScriptHost, RequireServesEachModuleOnceThroughTheStore) {
    // count is a Lua global that goes up whenever the chunk runs, so it shows whether a second
    // require ran the module again.
    Load({{"ui.panel", "count = (count or 0) + 1 return { name = 'panel' }"}});
    EXPECT_EQ(Eval("require('ui.panel').name"), "panel");
    EXPECT_EQ(Eval("require('ui.panel').name"), "panel");  // Lua's own cache
    EXPECT_EQ(Eval("count"), "1");
    // Serving a module takes its chunk out of the store, so after the one load nothing is left in
    // it.
    EXPECT_TRUE(LuaModule::LuaModule2CompressDatas.empty());

    // A second load by another way finds no chunk.
    engine::LogCapture log;
    // Clearing package.loaded makes require search again instead of answering from its cache. The
    // chunk was used up by the first load, so the search fails and the store logs its warning.
    Run("package.loaded['ui.panel'] = nil ok, err = pcall(require, 'ui.panel')");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_EQ(log.Texts(engine::LogType::Warning), std::vector<std::string>{"[warn]: ui.panel not found"});
}

// GetModule has a cache of its own, keyed by the normalised name: "ui/panel.lua" and "UI.Panel"
// both become "ui.panel", so the second call returns the same table and runs stays at 1.
TEST_F(ScriptHost, GetModuleCachesTablesByNormalisedName) {
    Load({{"ui.panel", "runs = (runs or 0) + 1 return { n = runs }"}, {"ui.plain", "return 42"}});
    LuaRef a = LuaModule::GetModule("ui/panel.lua");
    ASSERT_TRUE(a);
    LuaRef b = LuaModule::GetModule("UI.Panel");
    EXPECT_TRUE(a == b);
    EXPECT_EQ(Eval("runs"), "1");
    EXPECT_TRUE(LuaModule::LuaTables.contains("ui.panel"));

    engine::LogCapture log;
    EXPECT_FALSE(LuaModule::GetModule("ui.plain"));  // no table: not cached
    EXPECT_FALSE(LuaModule::LuaTables.contains("ui.plain"));
    EXPECT_FALSE(LuaModule::GetModule("ui.plain"));  // and its chunk is gone
    // Exactly one warning: the first call found the chunk, ran it and got 42, which is no table
    // but is not a missing module either. Only the second call found nothing in the store.
    EXPECT_EQ(log.Texts(engine::LogType::Warning), std::vector<std::string>{"[warn]: ui.plain not found"});
    // A script's import after GetModule finds no chunk either.
    Run("ok = pcall(require, 'ui.panel')");
    // GetModule keeps its table in LuaTables and not in package.loaded, so require has to search
    // for itself and finds the chunk already taken.
    EXPECT_EQ(Eval("ok"), "false");
}

// The source "return {}" is 9 bytes long but is stored with a stated size of 99. The mismatch is
// found when the stream is inflated, and how it surfaces depends on the caller: require raises a
// Lua error, GetModule logs one error and returns an empty reference.
TEST_F(ScriptHost, BrokenStreamIsAModuleLoadErrorNamingTheModule) {
    std::string src = "return {}";
    auto stream =
        ScriptPackage::Deflate(std::span(reinterpret_cast<const std::uint8_t*>(src.data()), src.size()));
    // Two entries with the same stream, because a failed load also uses up its entry and each of
    // the two ways of loading needs one.
    LuaModule::PutLuaCompressData("bad.one", stream, 99);
    LuaModule::PutLuaCompressData("bad.two", stream, 99);
    Run("ok, err = pcall(require, 'bad.one')");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("err").find("module bad.one: inflates to 9 bytes, not the stated 99"), std::string::npos);
    engine::LogCapture log;
    EXPECT_FALSE(LuaModule::GetModule("bad.two"));
    ASSERT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
    EXPECT_NE(log.Texts(engine::LogType::Error)[0].find("module bad.two:"), std::string::npos);
}

// The module shared by the component tests. note looks up the global calls each time it runs, so a
// test can start a new record with "calls = {}" without reloading. Echo treats absent arguments as
// 0, Fail raises an error, and number is a field that cannot be called.
const char* kRecorder = R"(
local M = {}
calls = calls or {}
local function note(s) calls[#calls + 1] = s end
function M.Awake() note('Awake') end
function M.Start() note('Start') end
function M.Update() note('Update') end
function M.LateUpdate() note('LateUpdate') end
function M.OnDestroy() note('OnDestroy') end
function M.Echo(a, b) return (a or 0) + (b or 0) end
function M.Fail() error('boom') end
M.number = 5
return M
)";

TEST_F(ScriptHost, ComponentCallsItsModuleInLifecycleOrder) {
    Load({{"game.recorder", kRecorder}});
    LuaBehaviour* b = MakeComponent("game/recorder.lua");
    // Both are noted before the first Frame, because activating the object in MakeComponent runs
    // them at once.
    EXPECT_EQ(Eval("table.concat(calls, ',')"), "Awake,Start");
    Frame();
    Frame();
    EXPECT_EQ(Eval("table.concat(calls, ',')"), "Awake,Start,Update,LateUpdate,Update,LateUpdate");
    Run("calls = {}");
    // The per-frame functions were fixed at load.
    lua_State* L = rt.State();
    // Push leaves the table on the stack and lua_setglobal pops it again, so the stack is balanced
    // and scripts can reach the table as T.
    b->GetLuaTable().Push(L);
    lua_setglobal(L, "T");
    Run("T.Update = function() calls[#calls + 1] = 'replaced' end");
    Frame();
    // Had the component looked Update up by name in each frame, the record would start with
    // "replaced". It calls the function it took from the table when the module was loaded.
    EXPECT_EQ(Eval("table.concat(calls, ',')"), "Update,LateUpdate");
    EXPECT_EQ(Eval("T.this == nil"), "false");
    EXPECT_EQ(Eval("T.gameObject.name"), "obj");
    EXPECT_EQ(Eval("T.transform == T.gameObject.transform"), "true");

    Run("calls = {}");
    // Destruction is deferred: the object still gets Update and LateUpdate in the next frame, and
    // OnDestroy comes after them.
    world.Destroy(b->gameObject());
    Frame();
    EXPECT_EQ(Eval("table.concat(calls, ',')"), "Update,LateUpdate,OnDestroy");
}

TEST_F(ScriptHost, CallMethodForms) {
    Load({{"game.recorder", kRecorder}});
    LuaBehaviour* b = MakeComponent("game.recorder");
    lua_State* L = rt.State();
    // Reads a returned reference as a number and pops it again, so the checks of lua_gettop
    // further down stay meaningful.
    auto number = [&](const LuaRef& r) {
        r.Push(L);
        double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    };
    lua_pushnumber(L, 2);
    // Index -1 means the top of the stack, so each reference is taken straight after its push. The
    // references keep their values after both stack slots are popped.
    LuaRef two(rt.Core(), L, -1);
    lua_pushnumber(L, 3);
    LuaRef three(rt.Core(), L, -1);
    lua_pop(L, 2);
    EXPECT_EQ(number(b->CallMethod("Echo", std::vector<LuaRef>{two, three})), 5);
    // With no argument list Echo receives nil for a and b and returns 0 + 0.
    EXPECT_EQ(number(b->CallMethod("Echo", std::nullopt)), 0);
    EXPECT_FALSE(b->CallMethod("number"));   // not a function
    EXPECT_FALSE(b->CallMethod("missing"));  // absent
    engine::LogCapture log;
    EXPECT_FALSE(b->CallMethod("Fail"));  // reported, none returned
    ASSERT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
    EXPECT_NE(log.Texts(engine::LogType::Error)[0].find("boom"), std::string::npos);
    // Successful, refused and failing calls alike must leave the Lua stack as they found it; a
    // slot left behind by each call would add up over many frames.
    EXPECT_EQ(lua_gettop(L), 0);
    // The same through the script interface.
    b->GetLuaTable().Push(L);
    lua_setglobal(L, "T");
    // From a script the arguments come as one array table, which is spread into parameters: {4, 5}
    // becomes a = 4, b = 5, giving 9.
    EXPECT_EQ(Eval("T.this:CallMethod('Echo', {4, 5})"), "9");
    EXPECT_EQ(Eval("T.this:CallMethod('number')"), "nil");
    EXPECT_EQ(Eval("T.this.luaFileName"), "game.recorder");
    // A script that calls a failing function hears of the error, and the
    // host logs nothing of its own for it.
    engine::LogCapture scriptLog;
    Run("ok, err = pcall(function() return T.this:CallMethod('Fail') end)");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("err").find("boom"), std::string::npos);
    // The call with an argument table must pass the error on in the same way as the call without
    // one.
    Run("ok, err = pcall(function() return T.this:CallMethod('Fail', {1}) end)");
    EXPECT_NE(Eval("err").find("boom"), std::string::npos);
    EXPECT_TRUE(scriptLog.Texts(engine::LogType::Error).empty());
    EXPECT_EQ(lua_gettop(L), 0);
}

// A module that returns 1 leaves the component with an empty table reference. The calls, the frame
// and the destruction that follow must all cope with that; the steps without a check pass by
// getting through without a crash.
TEST_F(ScriptHost, ModuleWithoutTableMakesTheComponentInert) {
    Load({{"game.notable", "return 1"}});
    engine::LogCapture log;
    LuaBehaviour* b = MakeComponent("game.notable");
    EXPECT_FALSE(b->GetLuaTable());
    EXPECT_FALSE(b->CallMethod("Awake"));
    EXPECT_FALSE(b->DoFile("game.missing"));
    Frame();
    world.Destroy(b->gameObject());
    Frame();
}

// One module has one table, however many components use it. The fields this, gameObject and
// transform therefore belong to whichever component loaded last: "second" after two components and
// "third" after three. A module that needs data per component can't rely on them.
TEST_F(ScriptHost, ComponentsOfOneModuleShareTheTable) {
    Load({{"game.shared", "return { Update = function() end }"}});
    LuaBehaviour* first = MakeComponent("game.shared", "first");
    LuaBehaviour* second = MakeComponent("game.shared", "second");
    EXPECT_TRUE(first->GetLuaTable() == second->GetLuaTable());
    lua_State* L = rt.State();
    second->GetLuaTable().Push(L);
    lua_setglobal(L, "T");
    EXPECT_EQ(Eval("T.gameObject.name"), "second");
    // Destroying one leaves the table whole for the other and for later ones.
    world.Destroy(first->gameObject());
    // Lets the deferred destruction of the first component finish before the table is looked at.
    Frame();
    // Cleaning up after one component must not strip functions from a table that others still use.
    EXPECT_EQ(Eval("type(T.Update)"), "function");
    LuaBehaviour* third = MakeComponent("game.shared", "third");
    EXPECT_TRUE(third->GetLuaTable() == second->GetLuaTable());
    EXPECT_EQ(Eval("T.gameObject.name"), "third");
}

// With frames of 0.02 s, the call with delay 0 and the wait for the end of the frame finish in the
// first frame. After four more frames 0.1 s have passed, which is beyond the 0.03 s wait and the
// 0.05 s call, and the shorter one must come first. The tables {'x', 'y'} and {7} become the
// callbacks' arguments.
TEST_F(ScriptHost, DelayedCallsAndWaitsFromScripts) {
    Load({{"game.waits", R"(
local M = {}
log = {}
function M.Start()
  M.this:LuaInvoke(0, function(a, b) log[#log + 1] = 'invoke ' .. a .. b end, {'x', 'y'})
  M.this:LuaInvoke(0.05, function() log[#log + 1] = 'later' end)
  M.this:RunCoroutine(WaitForEndOfFrame(), function() log[#log + 1] = 'end of frame' end)
  M.this:RunCoroutine(WaitForSeconds(0.03), function(v) log[#log + 1] = 'seconds ' .. v end, {7})
  M.this:RunCoroutine(UrlFetch.Get('/nonexistent/brisel/file'), function() fetched = true end)
  M.this:CancelCoroutine(nil, nil, nil)
  log[#log + 1] = 'started'
end
return M
)"}});
    MakeComponent("game.waits");
    // None of the callbacks runs inside Start, not even the one with delay 0. That "started" is
    // noted at all also shows that CancelCoroutine accepts three nils, since an error there would
    // have ended Start early.
    EXPECT_EQ(Eval("table.concat(log, ',')"), "started");
    Frame();
    EXPECT_EQ(Eval("table.concat(log, ',')"), "started,invoke xy,end of frame");
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(Eval("table.concat(log, ',')"), "started,invoke xy,end of frame,seconds 7,later");
    // A fetch that can't succeed still finishes and calls its callback, so a script waiting on one
    // is not left hanging.
    EXPECT_EQ(Eval("fetched"), "true");
}

}  // namespace

namespace {

// Adds a temporary folder for the tests that work on Res. As a member of the derived class it is
// removed before ScriptHost's destructor runs.
class ScriptRegistry : public ScriptHost {
protected:
    testsupport::TempDir dir;
};

TEST_F(ScriptRegistry, ScriptsReachTheRegistryAndItsLoads) {
    // Points resource loads at the temporary folder, so 'res_tips' is served from the file
    // res_tips.txt written next; scripts leave out the extension.
    engine::Settings::Set(engine::Resources::kFolderSetting, dir.path().string());
    dir.Write("res_tips.txt", "1,tip one\n");
    // The tips are static and may be filled from an earlier test. Once they are emptied, "tip one"
    // can only come from this test's file.
    Utils::ResTipsString::tipsDic.clear();
    world.RegisterScene("town", [](engine::Scene&) {});
    Load({{"game.host", "return {}"}});
    LuaBehaviour* host = MakeComponent("game.host");
    // Res is static as well, so it is reset before this test sets its host and its list, and again
    // at the end.
    ResUpdater::Res::Reset();
    ResUpdater::Res::SetHostBehaviour(host);
    ResUpdater::Res::persistenceResList = {"a.bundle"};
    Run(R"(
      got = {}
      ResUpdater.Res.ResourcesLoadAsync('res_tips', function(asset, err) got.found = asset.text; got.err1 = err end)
      ResUpdater.Res.ResourcesLoadAsync('nothing', function(asset, err) got.missing = asset; got.err2 = err end)
      op = ResUpdater.Res.LoadSceneAsync('town')
      tip = Utils.ResTipsString.GetTips(1)
      stream = ResUpdater.Res.GetResPath('a.bundle')
      ResUpdater.Res.useStreamVersion = false
      persistent = ResUpdater.Res.GetResPath('a.bundle')
      both = ResUpdater.Res.GetResPath(true, 'a.bundle')
      editor = ResUpdater.Res.EditorLoadPrefabAtPath('x')
    )");
    // The loads and the scene change are asynchronous; the frames let them finish before the
    // results are read.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Eval("got.found"), "1,tip one\n");
    EXPECT_EQ(Eval("got.err1"), "nil");
    EXPECT_EQ(Eval("got.missing"), "nil");
    // A failed load still calls back, with nil for the asset and the reason as second argument; a
    // successful one passes nil for the error.
    EXPECT_EQ(Eval("got.err2"), "Resources has no asset nothing");
    EXPECT_EQ(Eval("op.isDone"), "true");
    EXPECT_EQ(Eval("op.progress"), "1");
    EXPECT_EQ(Eval("tip"), "tip one");
    EXPECT_EQ(Eval("stream"), engine::Application::streamingAssetsPath + "/a.bundle");
    EXPECT_EQ(Eval("persistent"), "file://" + engine::Application::persistentDataPath + "/a.bundle");
    // A leading true asks for the streaming path outright: useStreamVersion is already false when
    // this call is made.
    EXPECT_EQ(Eval("both"), Eval("stream"));
    EXPECT_EQ(Eval("editor"), "nil");
    ResUpdater::Res::Reset();
    Utils::ResTipsString::tipsDic.clear();
    engine::Settings::Clear();
}

TEST_F(ScriptRegistry, ScriptsAssignTheRegistryCollections) {
    using ResUpdater::Res;
    Res::Reset();
    Res::persistenceResList = {"a.bundle"};
    // localNewResInfos is an optional and has to hold a collection before Set can be called on it.
    Res::localNewResInfos.emplace();
    Res::localNewResInfos->Set("a.bundle", Aio::ResInfoData("a.bundle", 1, 10, "0f", 0));
    // A copy lands in the registry's own collection: the notes now hold the
    // local record, and changing one afterwards leaves the other alone.
    Run(R"(
      local R = ResUpdater.Res
      R.resInfoList = R.localNewResInfos
      R.persistenceResList = R.persistenceResList
      R.localNewResInfos:Remove('a.bundle')
    )");
    ASSERT_NE(Res::resInfoList.Find("a.bundle"), nullptr);
    EXPECT_EQ(Res::resInfoList.Find("a.bundle")->md5, "0f");
    // The script removed the record from the source after assigning it. Had the two shared one
    // collection, the Find above would have returned null.
    EXPECT_EQ(Res::localNewResInfos->size(), 0u);
    // The script assigned this list to itself, which must not empty it on the way.
    EXPECT_TRUE(Res::persistenceResList.contains("a.bundle"));

    // Only the local resource info has an unloaded state; the others refuse
    // nil and stay as they were.
    Run("ResUpdater.Res.localNewResInfos = nil");
    EXPECT_FALSE(Res::localNewResInfos.has_value());
    EXPECT_EQ(Eval("ResUpdater.Res.localNewResInfos"), "nil");
    // Each name goes into a chunk such as "ResUpdater.Res.resInfoList = nil" run under pcall;
    // select(2, ...) picks the error message, which has to name the field.
    for (const char* name : {"persistenceResList", "streamingAssetsList", "resInfoList"}) {
        const std::string message =
            Eval(std::string("select(2, pcall(function() ResUpdater.Res.") + name + " = nil end))");
        EXPECT_NE(message.find(std::string(name) + " cannot be set to nil"), std::string::npos) << message;
    }
    EXPECT_TRUE(Res::persistenceResList.contains("a.bundle"));
    EXPECT_EQ(Res::resInfoList.size(), 1u);
    Res::Reset();
}

}  // namespace

namespace {

// Stands in for the platform and turns each event into one line of text: the event name followed
// by " key=value" for each pair, in the order in which the map is walked.
class EventFacade : public Platform::PlatformHelper {
public:
    void RecordEvent(const std::string& evt, const Platform::TextMap& table) override {
        std::string line = evt;
        for (const auto& [k, v] : table)
            line += " " + k + "=" + v;
        events.push_back(line);
    }
    std::vector<std::string> events;
};

TEST_F(ScriptHost, ScriptsBuildTheirOwnMilestoneEvents) {
    // helper is static and may still refer to an earlier facade. It is cleared before the new one
    // is created so that the events reach this one.
    Platform::PlatformHelper::helper.Reset();
    auto* facade = engine::GameObject::Create("Platform")->AddComponent<EventFacade>();
    Run(R"(
      Utils.ClientLogger.newlog('mine')
      Utils.ClientLogger.appendKV('level', '3')
      Utils.ClientLogger.sendLog()
      ok, err = pcall(function()
        Utils.ClientLogger.newlog('twice')
        Utils.ClientLogger.appendKV('a', '1')
        Utils.ClientLogger.appendKV('a', '2')
      end)
      Utils.ClientLogger.updateConfirm(false)
    )");
    // Only two events arrive: 'twice' got a duplicate key and was never sent. The updateConfirm
    // that follows is not disturbed by that half-built event, and its false is written as 0.
    EXPECT_EQ(facade->events, (std::vector<std::string>{"mine level=3", "updateconfirm operation=0"}));
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("err").find("same key"), std::string::npos);
}

}  // namespace

namespace {

// Besides the registry's own check, each name has to resolve to a table in Lua. A dotted name such
// as Utils.ClientLogger also proves that its outer table exists.
TEST_F(ScriptHost, BootRegistrationsPassTheRegistryCheck) {
    engine::lua::SelfCheckReport report = engine::lua::CheckRegistry(rt.State());
    EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems.front());
    for (const char* name : {"LuaBehaviour", "LuaModule", "Utils.ResTipsString", "ResUpdater.Res",
                             "Utils.ClientLogger", "WaitForSeconds", "WaitForEndOfFrame", "UrlFetch"})
        EXPECT_EQ(Eval("type(" + std::string(name) + ")"), "table") << name;
}

}  // namespace

namespace {

TEST_F(ScriptHost, CopiesOfATemplateLoadTheirModuleWhenCreated) {
    // created is a global that survives reloading, and Awake adds one to it, so it counts the
    // components that woke and not the runs of the chunk.
    Load({{"game.counter",
           "created = (created or 0) return { Awake = function() created = created + 1 end }"}});
    LuaBehaviour* original = MakeComponent("game.counter", "template");
    EXPECT_EQ(Eval("created"), "1");
    // The copy takes over luaFileName and wakes during Instantiate, so the count has already gone
    // from 1 to 2 when the call returns, without a frame.
    engine::GameObject* copy = world.Instantiate(original->gameObject());
    auto* clone = copy->GetComponent<LuaBehaviour>();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, original);
    EXPECT_EQ(clone->luaFileName, "game.counter");
    EXPECT_EQ(Eval("created"), "2");  // the cached table, its Awake run again
    EXPECT_TRUE(clone->GetLuaTable() == original->GetLuaTable());
    // Scripts can add the component by name.
    EXPECT_EQ(Eval("GameObject('added'):AddComponent('LuaBehaviour') ~= nil"), "true");
}

}  // namespace
