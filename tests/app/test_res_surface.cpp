// ResUpdater.Res as the scripts see it under the host's registrations:
// every static field and operation of the registry, which fields take
// writes, and that the collections are the registry's own.

#include "tests/app/HostScripts.h"

#include "engine/scene/GameObject.h"
#include "tests/support/TempDir.h"

namespace {

using hostscripts::HostScripts;
using ResUpdater::Res;

class ResSurface : public HostScripts {
protected:
    // The base constructor has already run its Reset, and dir is initialised before this body, so
    // the paths can be built from it. Only the persistent folder is created; the other two are
    // just names until a test makes them.
    ResSurface() {
        engine::Application::persistentDataPath = (dir.path() / "p").string();
        engine::Application::streamingAssetsPath = (dir.path() / "s").string();
        engine::Application::dataPath = (dir.path() / "d").string();
        std::filesystem::create_directories(dir.path() / "p");
    }
    testsupport::TempDir dir;
};

// Walks a table of { name, value at start, value to write or nil when the
// field is read-only }, and the operations by name; every mismatch becomes a
// line of the result.
const char* kWalk = R"(
local Res = ResUpdater.Res
local problems = {}
local function say(...) problems[#problems + 1] = string.format(...) end
local fields = {
    {"IS_SUBMIT_AUDIT", false, true},
    {"BUNDLE_ID", "", "1.2.3"},
    {"RES_BUNDLE_ID", "", "resA"},
    {"DLC_VERSION", "", "dlc7"},
    {"RES_VERSION", "999", "12"},
    {"IS_MULTI_LANGUAGE", false, true},
    {"M_Size", 1048576, 2048},
    {"I_Change_Num", 5, 9},
    {"LOCAL_RES_NAME", "localres_app.version", "local2.version"},
    {"SMALL_APP_RES_NAME", "smallapp.version", "small2.version"},
    {"NOT_IN_SMALL_APP_RES_NAME", "notinsmallapp.version", "notin2.version"},
    {"WHOLE_APP_VERSION", "whole_app.version", "whole2.version"},
    {"SMALL_RES_PATH_NAME", "smallres", "smallres2"},
    {"loadedSmallAllCount", 0, 10},
    {"loadedSmallCount", 0, 4},
    {"loadAllSize", 0, 1000},
    {"loadedSize", 0, 400},
    {"oldSmallCount", 0, 3},
    {"oldSmallSize", 0, 300},
    {"IS_TasknNotesFile", false, true},
    {"useStreamVersion", true, false},
    {"isReader", false, true},
    {"curLevel", 0, 17},
    {"useAssetBundleInEditor", false, true},
    {"recordSmallResInfo", false, true},
}
for _, f in ipairs(fields) do
    local name, start, write = f[1], f[2], f[3]
    if Res[name] ~= start then say("%s starts as %s", name, tostring(Res[name])) end
    local ok, err = pcall(function() Res[name] = write end)
    if not ok then
        say("%s refused a write: %s", name, tostring(err))
    elseif Res[name] ~= write then
        say("%s reads %s after writing %s", name, tostring(Res[name]), tostring(write))
    end
end
-- The collections and the component field.
if Res.persistenceResList.Count ~= 0 then say("persistenceResList not empty") end
if Res.localNewResInfos ~= nil then say("localNewResInfos set before loading") end
if Res.streamingAssetsList.Count ~= 0 then say("streamingAssetsList not empty") end
if Res.resInfoList.Count ~= 0 then say("resInfoList not empty") end
if Res.MyBehaviour ~= nil then say("MyBehaviour set") end
if Res.CDN_MAIN.Length ~= 0 or Res.CDN_CONF.Length ~= 0 then say("roots set") end
local operations = {
    "GetBundleVersion", "GetDLCVersion", "IsSmallApp", "SetCDNPath",
    "GetResPath", "GetWWWResPathInStreaming", "GetWWWResPathInPersistent", "GetAssetBundleLoadResPath",
    "GetNewAssetBundleLoadResPath", "CheckResIsLocal", "IsInPersistent", "IsPersistentLocal",
    "IsStreamingAssetsRoot", "AddStreamingAssets", "IsStreamingAssets",
    "LoadScene", "LoadSceneAsync", "EditorLoadSpriteAtPath", "EditorLoadAssetAtPath",
    "EditorLoadPrefabAtPath", "EditorLoadSceneAsync", "SetHostBehaviour", "ResourcesLoadAsync",
    "GetLocalNewResPath", "LoadLocalNewResInfo", "SaveLocalNewResInfo", "ChangeLocalNewResInfo",
    "RefreshLocalNewResInfoByUpdateRes", "LoadLocalNewResInfoToPersistenceResList",
    "GetTasknNotesFilePath", "TasknNotesFile", "LoadResListInfo", "TakenNotesUseedResInfo", "SetLevel",
    "BegionLoadingRes", "StopLoadingRes", "RestartLoadingRes", "IsLoadingStop", "IsInitLoadingOk",
    "AddLoadingRes", "LuaLoadingResToLocal",
}
for _, name in ipairs(operations) do
    if type(Res[name]) ~= "function" then say("operation %s missing", name) end
end
__result = table.concat(problems, "\n")
)";

// The script walk gathers all mismatches instead of stopping at the first, so one run shows every
// field that is off. It relies on the fixture's Reset for the starting values, and it leaves the
// written values in place for the C++ checks after it.
TEST_F(ResSurface, EveryFieldAndOperationIsThereAndTheWritableFieldsTakeWrites) {
    ASSERT_TRUE(Run(kWalk));
    // Empty text means no mismatch. A failure prints lines such as 'curLevel starts as 5'.
    EXPECT_EQ(probe.Result(), "");
    // The writes reached the registry itself.
    EXPECT_EQ(Res::BUNDLE_ID, "1.2.3");
    // The walk reads back through the same binding it wrote with, so a value kept only on the
    // script side would pass there. These reads go to the C++ statics: curLevel went from 0 to 17
    // and loadedSize from 0 to 400.
    EXPECT_EQ(Res::RES_BUNDLE_ID, "resA");
    EXPECT_EQ(Res::curLevel, 17);
    EXPECT_EQ(Res::loadedSize, 400);
    EXPECT_EQ(Res::LOCAL_RES_NAME, "local2.version");
    // The one flag in the walk that starts as true, so its write is checked in the other
    // direction.
    EXPECT_FALSE(Res::useStreamVersion);
}

TEST_F(ResSurface, FileNamesTakeOnlyPlainRelativeNames) {
    // The backslash case is unescaped twice: the C++ literal holds two backslashes, and the Lua
    // literal built from it turns them into one, so the field is offered a, one backslash, b. The
    // empty name is refused as well.
    for (const char* bad : {"../escape.version", "/abs.version", "a\\\\b", ""}) {
        SCOPED_TRACE(bad);
        const std::string error = ErrorOf(std::string("ResUpdater.Res.LOCAL_RES_NAME = '") + bad + "'");
        EXPECT_NE(error.find("not a plain relative file name"), std::string::npos) << error;
        // A refused write must leave the old name in place, not an empty or half-set one.
        EXPECT_EQ(Res::LOCAL_RES_NAME, "localres_app.version");
    }
    // A subfolder is still a plain relative name, so the slash alone is no reason to refuse.
    // ErrorOf gives an empty string when the code raises nothing.
    EXPECT_EQ(ErrorOf("ResUpdater.Res.WHOLE_APP_VERSION = 'sub/whole.version'"), "");
    EXPECT_EQ(Res::WHOLE_APP_VERSION, "sub/whole.version");
}

TEST_F(ResSurface, CollectionsAreTheRegistrysOwn) {
    ASSERT_TRUE(Run(R"(
        local Res = ResUpdater.Res
        Res.persistenceResList:Add("ui/a.bundle")
        Res.AddStreamingAssets("ui/b.bundle")
        Res.streamingAssetsList:Add("ui/c.bundle")
        Res.CDN_MAIN = {"https://cdn.test/main/"}
        Res.CDN_CONF = {"https://cdn.test/conf/"}
        Res.ChangeLocalNewResInfo("ui/d.bundle", "0123456789abcdef0123456789abcdef", 42)
        Res.TakenNotesUseedResInfo("ui/e.bundle")
        Res.MyBehaviour = GameObject("host"):AddComponent("KeepOnSceneLoad")
    )"));
    // The two entries come by different ways: ui/a.bundle was added to the list directly, while
    // ui/d.bundle got there through ChangeLocalNewResInfo.
    EXPECT_TRUE(Res::IsInPersistent("ui/a.bundle"));
    EXPECT_TRUE(Res::IsInPersistent("ui/d.bundle"));
    // Added through the list and seen by the registry's own function. The check on item 0 below
    // goes the other way, with ui/b.bundle added by the function and seen in the list.
    EXPECT_TRUE(Res::IsStreamingAssets("ui/c.bundle"));
    // The script assigned a plain Lua table, which arrives as a vector of strings.
    EXPECT_EQ(Res::CDN_MAIN, std::vector<std::string>{"https://cdn.test/main/"});
    EXPECT_EQ(Platform::PlatformHelper::CDN_MAIN, Res::CDN_MAIN);  // the facade's copy follows
    EXPECT_EQ(Platform::PlatformHelper::CDN_CONF, std::vector<std::string>{"https://cdn.test/conf/"});
    EXPECT_TRUE(Res::MyBehaviour);

    EXPECT_EQ(Eval("ResUpdater.Res.persistenceResList:Contains('ui/d.bundle')"), "true");
    // Indexes count from 0 here, unlike Lua tables. ui/b.bundle was added before ui/c.bundle, so
    // it is item 0.
    EXPECT_EQ(Eval("ResUpdater.Res.streamingAssetsList:getItem(0)"), "ui/b.bundle");
    EXPECT_EQ(Eval("ResUpdater.Res.CDN_MAIN:getItem(0)"), "https://cdn.test/main/");
    // The start of an expression; each Eval below adds a member to it and so fetches the record
    // anew.
    const char* record = "ResUpdater.Res.localNewResInfos:getItem('ui/d.bundle')";
    EXPECT_EQ(Eval(std::string(record) + ".MD5"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Eval(std::string(record) + ".Size"), "42");
    EXPECT_EQ(Eval(std::string(record) + ".getName"), "ui/d.bundle");
    EXPECT_EQ(Eval("ResUpdater.Res.resInfoList:ContainsKey('ui/e.bundle')"), "true");
    EXPECT_EQ(Eval("ResUpdater.Res.resInfoList.Keys:getItem(0)"), "ui/e.bundle");

    // Records are values: a changed copy goes back with setItem.
    ASSERT_TRUE(Run(R"(
        local infos = ResUpdater.Res.localNewResInfos
        local r = infos:getItem('ui/d.bundle')
        r.Level = 3
        infos:setItem('ui/d.bundle', r)
        infos:Remove('nothing')
    )"));
    // Has to be an ASSERT, since the next line dereferences it. The field is nil until local
    // information exists, and here ChangeLocalNewResInfo brought it into being.
    ASSERT_TRUE(Res::localNewResInfos);
    EXPECT_EQ(Res::localNewResInfos->Find("ui/d.bundle")->level, 3);
    // Reading an absent record raises an error, whereas the Remove of the same absent name in the
    // script above went through without one.
    EXPECT_NE(ErrorOf("ResUpdater.Res.localNewResInfos:getItem('nothing')").find("no record named"),
              std::string::npos);
}

TEST_F(ResSurface, ScriptedLocalInfoRecordsCannotBreakTheFileLayout) {
    struct Case {
        const char* call;
        const char* error;
    };
    // The calls are Lua source, so the \\n in the second case reaches Lua as an escape and becomes
    // a real line break inside the MD5 argument. The first and third cases have the fault in the
    // name instead.
    const Case cases[] = {
        {"ChangeLocalNewResInfo('a|b', 'm', 1)", "must not hold"},
        {"ChangeLocalNewResInfo('ui/a.bundle', 'm\\nx', 1)", "must not hold"},
        {"ChangeLocalNewResInfo('../a', 'm', 1)", "not a plain relative resource name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string error = ErrorOf(std::string("ResUpdater.Res.") + c.call);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Accepts both a collection that was never made and one that is empty; what counts is that no
    // refused record was kept.
    EXPECT_FALSE(Res::localNewResInfos && Res::localNewResInfos->size() > 0);
}

TEST_F(ResSurface, AHostBehaviourDestroyedSinceItWasSetReadsAsNone) {
    ASSERT_TRUE(Run(R"(
        host = GameObject("host")
        ResUpdater.Res.SetHostBehaviour(host:AddComponent("KeepOnSceneLoad"))
        Object.DestroyImmediate(host)
    )"));
    // DestroyImmediate has already taken the component away, so the field must read as nil and not
    // as a handle to a dead object.
    EXPECT_EQ(Eval("ResUpdater.Res.MyBehaviour"), "nil");
    // Has to exist before the call below, so that the message is logged while it is listening.
    engine::LogCapture log;
    // Run must succeed: a missing host is reported in the log and does not raise a script error.
    ASSERT_TRUE(Run("ResUpdater.Res.ResourcesLoadAsync('res_tips', function() end)"));
    EXPECT_TRUE(log.Contains("ResourcesLoadAsync res_tips: no host behaviour is set"));
}

}  // namespace
