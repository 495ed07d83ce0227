#include "boot/wrap_Boot.h"

#include "boot/ClientLogger.h"
#include "boot/CoverLoading.h"
#include "boot/LuaBehaviour.h"
#include "boot/Res.h"
#include "boot/ResTipsString.h"
#include "engine/lua/Class.h"
#include "engine/lua/ScriptRuntime.h"

namespace boot {

namespace {

using engine::lua::Args;
using engine::lua::Class;
using engine::lua::LuaRef;
using engine::lua::select;

// Script-facing forms: one entry per argument count.
bool DoFileDefault(LuaBehaviour& b) {
    return b.DoFile();
}
bool DoFileNamed(LuaBehaviour& b, const std::string& name) {
    return b.DoFile(name);
}
LuaRef CallMethod1(LuaBehaviour& b, const std::string& name) {
    return b.CallMethod(name);
}
LuaRef CallMethod2(LuaBehaviour& b, const std::string& name, std::optional<std::vector<LuaRef>> args) {
    return b.CallMethod(name, args);
}
void RunWait(LuaBehaviour& b, std::shared_ptr<engine::YieldInstruction> ins, LuaRef f,
             std::optional<std::vector<LuaRef>> a) {
    b.RunCoroutine(std::move(ins), std::move(f), std::move(a));
}
void RunFetch(LuaBehaviour& b, engine::UrlFetchHandle fetch, LuaRef f, std::optional<std::vector<LuaRef>> a) {
    b.RunCoroutine(std::move(fetch), std::move(f), std::move(a));
}
void RunWait3(LuaBehaviour& b, std::shared_ptr<engine::YieldInstruction> ins, LuaRef f) {
    b.RunCoroutine(std::move(ins), std::move(f), std::nullopt);
}
void RunFetch3(LuaBehaviour& b, engine::UrlFetchHandle fetch, LuaRef f) {
    b.RunCoroutine(std::move(fetch), std::move(f), std::nullopt);
}
void Cancel(LuaBehaviour&, LuaRef, LuaRef, LuaRef) {}  // returns at once, stops nothing
void Invoke(LuaBehaviour& b, float delay, LuaRef f, std::optional<std::vector<LuaRef>> a) {
    b.LuaInvoke(delay, std::move(f), std::move(a));
}
const std::string& FileName(LuaBehaviour& b) {
    return b.luaFileName;
}
void SetFileName(LuaBehaviour& b, const std::string& name) {
    b.luaFileName = name;
}

bool ModuleDoFile(LuaModule& m, const std::string& name) {
    return m.DoFile(name);
}
LuaRef ModuleCall1(LuaModule& m, const std::string& name) {
    return m.CallMethod(name);
}
LuaRef ModuleCall2(LuaModule& m, const std::string& name, std::optional<std::vector<LuaRef>> args) {
    return m.CallMethod(name, args ? &*args : nullptr);
}
LuaRef ModuleTable(LuaModule& m) {
    return m.table;
}
void SetModuleTable(LuaModule& m, LuaRef t) {
    m.table = std::move(t);
}

void BindLuaBehaviour(lua_State* L) {
    RegisterLuaBehaviourType();
    Class<LuaBehaviour, engine::GameBehaviour>(L, "LuaBehaviour")
        .property<&FileName, &SetFileName>("luaFileName")
        .overloads<&DoFileDefault, &DoFileNamed>("DoFile")
        .method<&LuaBehaviour::GetLuaTable>("GetLuaTable")
        .overloads<&CallMethod1, &CallMethod2>("CallMethod")
        .method<&Invoke>("LuaInvoke")
        .overloads<&RunWait3, &RunFetch3, &RunWait, &RunFetch>("RunCoroutine")
        .method<&Cancel>("CancelCoroutine")
        .finish();
}

void BindLuaModule(lua_State* L) {
    Class<LuaModule>(L, "LuaModule")
        .ctor<Args<>>()
        .property<&ModuleTable, &SetModuleTable>("table")
        .method<&ModuleDoFile>("DoFile")
        .method<&LuaModule::CallUpdate>("CallUpdate")
        .method<&LuaModule::CallLateUpdate>("CallLateUpdate")
        .overloads<&ModuleCall1, &ModuleCall2>("CallMethod")
        .method<&LuaModule::Dispose>("Dispose")
        .finish();
}

std::string GetTips(int key) {
    return Utils::ResTipsString::GetTips(key);
}
std::string NetworkTips() {
    return Utils::ResTipsString::GetNetworkErrorCommonTips();
}
void SetLanguage(const std::string&) {}

void BindTips(lua_State* L) {
    Class<Utils::ResTipsString>(L, "Utils.ResTipsString")
        .staticMethod<&GetTips>("GetTips")
        .staticMethod<&NetworkTips>("GetNetworkErrorCommonTips")
        .staticMethod<&SetLanguage>("SetLanguage")
        .finish();
}

using ResUpdater::Res;
std::string ResPath1(const std::string& res) {
    return Res::GetResPath(res);
}
std::string ResPath2(bool isStream, const std::string& res) {
    return Res::GetResPath(isStream, res);
}
std::string InStreaming(const std::string& r) {
    return Res::GetWWWResPathInStreaming(r);
}
std::string InPersistent(const std::string& r) {
    return Res::GetWWWResPathInPersistent(r);
}
std::string LoadResPath(const std::string& r) {
    return Res::GetAssetBundleLoadResPath(r);
}
std::string NewLoadResPath(const std::string& r, int tag) {
    return Res::GetNewAssetBundleLoadResPath(r, tag);
}
std::string CheckLocal(const std::string& r) {
    return Res::CheckResIsLocal(r);
}
bool InPersistentSet(const std::string& r) {
    return Res::IsInPersistent(r);
}
bool PersistentLocal(const std::string& r) {
    return Res::IsPersistentLocal(r);
}
void AddStreaming(const std::string& r) {
    Res::AddStreamingAssets(r);
}
bool IsStreaming(const std::string& r) {
    return Res::IsStreamingAssets(r);
}
void NoteUsed(const std::string& r) {
    Res::TakenNotesUseedResInfo(r);
}
const std::string& BundleId() {
    return Res::BUNDLE_ID;
}
const std::string& ResBundleId() {
    return Res::RES_BUNDLE_ID;
}
const std::string& ResVersion() {
    return Res::RES_VERSION;
}
void SetResVersion(const std::string& v) {
    Res::RES_VERSION = v;
}
bool UseStreamVersion() {
    return Res::useStreamVersion;
}
void SetUseStreamVersion(bool v) {
    Res::useStreamVersion = v;
}
bool Audit() {
    return Res::IS_SUBMIT_AUDIT;
}
void SetAudit(bool v) {
    Res::IS_SUBMIT_AUDIT = v;
}
bool MultiLanguage() {
    return Res::IS_MULTI_LANGUAGE;
}
void SetMultiLanguage(bool v) {
    Res::IS_MULTI_LANGUAGE = v;
}
int CurLevel() {
    return Res::curLevel;
}
bool LoadScene(const std::string& name) {
    return Res::LoadScene(name);
}
std::shared_ptr<engine::SceneLoadOperation> LoadSceneAsync(const std::string& name) {
    return Res::LoadSceneAsync(name);
}
void SetHostBehaviour(engine::GameBehaviour* b) {
    Res::SetHostBehaviour(b);
}
// The editor's asset loads: a player build has none.
LuaRef EditorLoad(const std::string&) {
    return {};
}

// The completion of ResourcesLoadAsync: the asset (nil when missing) and the
// error text (nil when found). A callback type of its own, so a script value
// that is not a function is refused like any bad callback argument.
using AssetLoadDone = engine::lua::Delegate<struct AssetLoadDoneTag,
                                            void(std::shared_ptr<engine::TextAsset>, std::optional<std::string>)>;

void ResourcesLoadAsync(const std::string& path, AssetLoadDone done) {
    Res::AssetLoadDone call;
    if (done)
        call = [done](std::shared_ptr<engine::TextAsset> asset, std::optional<std::string> error) {
            done(std::move(asset), std::move(error));
        };
    Res::ResourcesLoadAsync(path, std::move(call));
}

std::string AssetText(engine::TextAsset& a) {
    return a.text();
}
const std::string& AssetName(engine::TextAsset& a) {
    return a.name;
}
bool OpDone(engine::SceneLoadOperation& op) {
    return op.isDone;
}
float OpProgress(engine::SceneLoadOperation& op) {
    return op.progress;
}

void BindAssets(lua_State* L) {
    Class<engine::TextAsset>(L, "TextAsset")
        .property<&AssetName>("name")
        .property<&AssetText>("text")
        .finish();
    Class<engine::SceneLoadOperation>(L, "AsyncOperation")
        .property<&OpDone>("isDone")
        .property<&OpProgress>("progress")
        .finish();
}

void AddLoadingRes(const std::string& key) {
    Res::AddLoadingRes(key);
}
// The binder checks that the size fits: a script's NaN or 1e300 is an
// argument error, not an undefined conversion.
void LuaLoadingResToLocal(const std::string& name, std::int64_t size) {
    Res::LuaLoadingResToLocal(name, size);
}
int LoadedSmallAllCount() {
    return Res::loadedSmallAllCount;
}
int LoadedSmallCount() {
    return Res::loadedSmallCount;
}
int LoadAllSize() {
    return Res::loadAllSize;
}
int LoadedSize() {
    return Res::loadedSize;
}

void BindRes(lua_State* L) {
    engine::lua::NameCallback<AssetLoadDone>("ResUpdater.Res.AssetLoadDone");
    Class<Res>(L, "ResUpdater.Res")
        .staticOverloads<&ResPath1, &ResPath2>("GetResPath")
        .staticMethod<&InStreaming>("GetWWWResPathInStreaming")
        .staticMethod<&InPersistent>("GetWWWResPathInPersistent")
        .staticMethod<&LoadResPath>("GetAssetBundleLoadResPath")
        .staticMethod<&NewLoadResPath>("GetNewAssetBundleLoadResPath")
        .staticMethod<&CheckLocal>("CheckResIsLocal")
        .staticMethod<&InPersistentSet>("IsInPersistent")
        .staticMethod<&PersistentLocal>("IsPersistentLocal")
        .staticMethod<&AddStreaming>("AddStreamingAssets")
        .staticMethod<&IsStreaming>("IsStreamingAssets")
        .staticMethod<&Res::GetDLCVersion>("GetDLCVersion")
        .staticMethod<&Res::IsSmallApp>("IsSmallApp")
        .staticMethod<&Res::SetLevel>("SetLevel")
        .staticMethod<&NoteUsed>("TakenNotesUseedResInfo")
        .staticMethod<&Res::TasknNotesFile>("TasknNotesFile")
        .staticMethod<&Res::LoadResListInfo>("LoadResListInfo")
        .staticMethod<&Res::GetTasknNotesFilePath>("GetTasknNotesFilePath")
        .staticMethod<&Res::SaveLocalNewResInfo>("SaveLocalNewResInfo")
        .staticMethod<&LoadScene>("LoadScene")
        .staticMethod<&LoadSceneAsync>("LoadSceneAsync")
        .staticMethod<&SetHostBehaviour>("SetHostBehaviour")
        .staticMethod<&EditorLoad>("EditorLoadSpriteAtPath")
        .staticMethod<&EditorLoad>("EditorLoadAssetAtPath")
        .staticMethod<&EditorLoad>("EditorLoadPrefabAtPath")
        .staticMethod<&EditorLoad>("EditorLoadSceneAsync")
        .staticMethod<&ResourcesLoadAsync>("ResourcesLoadAsync")
        .staticProperty<&BundleId>("BUNDLE_ID")
        .staticProperty<&ResBundleId>("RES_BUNDLE_ID")
        .staticProperty<&ResVersion, &SetResVersion>("RES_VERSION")
        .staticProperty<&UseStreamVersion, &SetUseStreamVersion>("useStreamVersion")
        .staticProperty<&Audit, &SetAudit>("IS_SUBMIT_AUDIT")
        .staticProperty<&MultiLanguage, &SetMultiLanguage>("IS_MULTI_LANGUAGE")
        .staticProperty<&CurLevel>("curLevel")
        .staticMethod<&Res::BegionLoadingRes>("BegionLoadingRes")
        .staticMethod<&Res::StopLoadingRes>("StopLoadingRes")
        .staticMethod<&Res::RestartLoadingRes>("RestartLoadingRes")
        .staticMethod<&Res::IsLoadingStop>("IsLoadingStop")
        .staticMethod<&Res::IsInitLoadingOk>("IsInitLoadingOk")
        .staticMethod<&AddLoadingRes>("AddLoadingRes")
        .staticMethod<&LuaLoadingResToLocal>("LuaLoadingResToLocal")
        .staticProperty<&LoadedSmallAllCount>("loadedSmallAllCount")
        .staticProperty<&LoadedSmallCount>("loadedSmallCount")
        .staticProperty<&LoadAllSize>("loadAllSize")
        .staticProperty<&LoadedSize>("loadedSize")
        .finish();
}

void NewLog(const std::string& name) {
    Utils::ClientLogger::newlog(name);
}
void AppendKV(const std::string& k, const std::string& v) {
    Utils::ClientLogger::appendKV(k, v);
}

void BindClientLogger(lua_State* L) {
    using Utils::ClientLogger;
    Class<ClientLogger>(L, "Utils.ClientLogger")
        .staticMethod<&NewLog>("newlog")
        .staticMethod<&AppendKV>("appendKV")
        .staticMethod<&ClientLogger::sendLog>("sendLog")
        .staticMethod<&ClientLogger::StartGameLog>("StartGameLog")
        .staticMethod<&ClientLogger::LuaInitLog>("LuaInitLog")
        .staticMethod<&ClientLogger::ServerListLog>("ServerListLog")
        .staticMethod<&ClientLogger::AppResEnd>("AppResEnd")
        .staticMethod<&ClientLogger::AppResOk>("AppResOk")
        .staticMethod<&ClientLogger::updateStart>("updateStart")
        .staticMethod<&ClientLogger::acceptResUpdate>("acceptResUpdate")
        .staticMethod<&ClientLogger::updateConfirm>("updateConfirm")
        .staticMethod<&ClientLogger::updateCompleted>("updateCompleted")
        .staticMethod<&ClientLogger::GameAppResOk>("GameAppResOk")
        .staticMethod<&ClientLogger::LuaZipEndOne>("LuaZipEndOne")
        .staticMethod<&ClientLogger::LuaZipEndTwo>("LuaZipEndTwo")
        .staticMethod<&ClientLogger::LuaZipEndThree>("LuaZipEndThree")
        .finish();
}

std::string CoverLayerName() {
    return CoverLoading::curLayerName;
}
void SetCoverLayerName(const std::string& name) {
    CoverLoading::curLayerName = name;
}
int CoverLayerOrder() {
    return CoverLoading::curLayerOrder;
}
void SetCoverLayerOrder(int order) {
    CoverLoading::curLayerOrder = order;
}

void BindCoverLoading(lua_State* L) {
    Class<CoverLoading, engine::GameBehaviour>(L, "CoverLoading")
        .staticMethod<&CoverLoading::OnLoadingCallBack>("OnLoadingCallBack")
        .staticProperty<&CoverLayerName, &SetCoverLayerName>("curLayerName")
        .staticProperty<&CoverLayerOrder, &SetCoverLayerOrder>("curLayerOrder")
        .finish();
}

}  // namespace

engine::lua::BindList GetBootBindList() {
    return {&BindAssets, &BindLuaBehaviour, &BindLuaModule,   &BindTips,
            &BindRes,    &BindClientLogger, &BindCoverLoading};
}

}  // namespace boot
