/*
 * Exposes the boot code to Lua. GetBootBindList returns a list of Bind functions; each takes a Lua
 * state, declares one or more classes under their script names and closes each with finish().
 * Small functions in unnamed namespaces stand between the two sides where a C++ member does not
 * fit the binder directly: overloads, optional arguments, plain fields, and values that need a
 * check before they are stored. Much of what is bound is static state of the registry Res, so
 * scripts and host read and write the same data.
 */
#include "boot/wrap_Boot.h"

#include "boot/startup/ClientLogger.h"
#include "boot/startup/SurviveSceneLoad.h"
#include "boot/screens/CoverLoading.h"
#include "boot/scripts/LuaBehaviour.h"
#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "boot/update/UpgradeRedirect.h"
#include "engine/io/SafePath.h"
#include "engine/lua/Class.h"
#include "engine/lua/Containers.h"
#include "engine/lua/ScriptRuntime.h"
#include "platform/facade/PlatformHelper.h"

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
// A script calling a module function through the component hears of its
// errors; the calls the host makes itself (Awake, Update, ...) log them.
LuaRef CallMethod1(LuaBehaviour& b, const std::string& name) {
    // A component without a module answers with an empty reference instead of an error. The null
    // stands for a call without an argument list.
    return b.luaModule ? b.luaModule->CallMethodRaising(name, nullptr) : LuaRef();
}
LuaRef CallMethod2(LuaBehaviour& b, const std::string& name, std::optional<std::vector<LuaRef>> args) {
    // The pointer leads to this function's own parameter, so the list lives until the call
    // returns. A missing list goes on as null, while an empty one goes on as a pointer to an empty
    // vector.
    return b.luaModule ? b.luaModule->CallMethodRaising(name, args ? &*args : nullptr) : LuaRef();
}
// RunCoroutine has four script forms: it waits on a yield instruction or on a fetch handle, and
// each comes with or without an argument list. The forms ending in 3 pass nullopt for the missing
// list. References and handles are taken by value and moved on, so no extra copy is left behind
// here.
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
    // Only the name is stored; no file is run until DoFile is called.
    b.luaFileName = name;
}

bool ModuleDoFile(LuaModule& m, const std::string& name) {
    return m.DoFile(name);
}
LuaRef ModuleCall1(LuaModule& m, const std::string& name) {
    // Calls on the module itself use CallMethod, not the raising form that the component's
    // CallMethod1 uses. The two script methods share a name but can differ in how the caller hears
    // of an error, so keep them apart when changing either.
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

}  // namespace

// The component type is registered here together with its script class. Members with several call
// forms are bound through overloads; the four of RunCoroutine are told apart by the number of
// arguments and by the type of the thing waited on, so a new form must differ from the others in
// one of these.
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

// Unlike the component above, a module has an empty constructor here, so a script can create one
// itself, give it a table or run a file in it, and call its update methods by hand.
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

namespace {

std::string GetTips(int key) {
    return Utils::ResTipsString::GetTips(key);
}
std::string NetworkTips() {
    return Utils::ResTipsString::GetNetworkErrorCommonTips();
}
// Accepts the language and ignores it, like ResTipsString::SetLanguage, so scripts that call it go
// on and the tips stay the same.
void SetLanguage(const std::string&) {}

}  // namespace

// An object made by the constructor has no state of its own: the calls are static and share the
// one tip table. A number that is not in the table gives an empty string, not an error.
void BindTips(lua_State* L) {
    Class<Utils::ResTipsString>(L, "Utils.ResTipsString")
        .ctor<Args<>>()
        .staticMethod<&GetTips>("GetTips")
        .staticMethod<&NetworkTips>("GetNetworkErrorCommonTips")
        .staticMethod<&SetLanguage>("SetLanguage")
        .finish();
}

namespace {

using ResUpdater::Res;
using ResInfoMap = boot::OrderedMap<Aio::ResInfoData>;
// Res::GetResPath is overloaded, and the plain address of an overloaded function does not say
// which form is meant. Each form therefore gets a function with a name of its own, and BindRes
// joins the two again under one script name.
std::string ResPath1(const std::string& res) {
    return Res::GetResPath(res);
}
std::string ResPath2(bool isStream, const std::string& res) {
    return Res::GetResPath(isStream, res);
}
// These forwarders fix the types the binder sees: std::string going in, and text, a bool or
// nothing coming out. The rules about paths stay in Res.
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
bool LoadScene(const std::string& name) {
    return Res::LoadScene(name);
}
// The script shares ownership of the operation, so the object stays readable for as long as the
// script holds it. It is read through the isDone and progress properties that BindAsyncOperation
// declares.
std::shared_ptr<engine::SceneLoadOperation> LoadSceneAsync(const std::string& name) {
    return Res::LoadSceneAsync(name);
}
// Res is given a raw pointer, so this call does not keep the component alive.
void SetHostBehaviour(engine::GameBehaviour* b) {
    Res::SetHostBehaviour(b);
}
// The editor's asset loads: a player build has none.
LuaRef EditorLoad(const std::string&) {
    // Four script names are bound to this one function. The argument is ignored and an empty
    // reference comes back at once, for EditorLoadSceneAsync too, so a script gets no operation to
    // wait on.
    return {};
}

// The completion of ResourcesLoadAsync: the asset (nil when missing) and the
// error text (nil when found). A callback type of its own, so a script value
// that is not a function is refused like any bad callback argument.
using AssetLoadDone = engine::lua::Delegate<struct AssetLoadDoneTag,
                                            void(std::shared_ptr<engine::TextAsset>, std::optional<std::string>)>;

void ResourcesLoadAsync(const std::string& path, AssetLoadDone done) {
    Res::AssetLoadDone call;
    // Without a callback, call stays empty. Wrapping an empty delegate would make a callable that
    // looks set and then calls nothing valid. The lambda holds its own copy of done, because the
    // load may finish after this function has returned.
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

}  // namespace

// Both properties have a getter and no setter, so a script reads an asset's name and text but does
// not replace them.
void BindTextAsset(lua_State* L) {
    Class<engine::TextAsset>(L, "TextAsset")
        .property<&AssetName>("name")
        .property<&AssetText>("text")
        .finish();
}

// A script gets this object from LoadSceneAsync and polls it. Both values are read from the
// operation's fields at each access, and neither can be set from here.
void BindAsyncOperation(lua_State* L) {
    Class<engine::SceneLoadOperation>(L, "AsyncOperation")
        .property<&OpDone>("isDone")
        .property<&OpProgress>("progress")
        .finish();
}

namespace {

void AddLoadingRes(const std::string& key) {
    Res::AddLoadingRes(key);
}
// The binder checks that the size fits: a script's NaN or 1e300 is an
// argument error, not an undefined conversion.
void LuaLoadingResToLocal(const std::string& name, std::int64_t size) {
    Res::LuaLoadingResToLocal(name, size);
}
// ---- The registry's statics as scripts see them ----

// File names that the host joins to its folders: a script may change them,
// but only to a plain relative name.
template <std::string* V>
const std::string& ResFileName() {
    // The address of the static string is the template argument, so each of the five file names
    // bound in BindRes gets its own getter and setter pair without any lookup at run time.
    return *V;
}
template <std::string* V>
void SetResFileName(const std::string& name) {
    // The check stands before the assignment, so a refused name leaves the old one in place and
    // the script gets an error that quotes the bad value.
    if (!engine::IsSafeRelativePath(name))
        throw engine::lua::ScriptError("not a plain relative file name: " + engine::QuotedForMessage(name));
    *V = name;
}

// The content-delivery roots; the facade answers its path operations from a
// copy of its own, kept in step.
std::shared_ptr<std::vector<std::string>> CdnMain() {
    // An aliasing shared pointer with an empty owner: it points at the static vector but owns
    // nothing, so the vector is never deleted through it. No copy is made here.
    return {std::shared_ptr<void>(), &Res::CDN_MAIN};
}
std::shared_ptr<std::vector<std::string>> CdnConf() {
    return {std::shared_ptr<void>(), &Res::CDN_CONF};
}
void SetCdnMain(std::vector<std::string> roots) {
    Res::CDN_MAIN = std::move(roots);
    // The copy must be taken from Res::CDN_MAIN, since roots was moved from on the line before and
    // no longer holds the list.
    Platform::PlatformHelper::CDN_MAIN = Res::CDN_MAIN;
}
void SetCdnConf(std::vector<std::string> roots) {
    Res::CDN_CONF = std::move(roots);
    // Same order as in SetCdnMain: first the move into the registry, then the facade's copy from
    // there.
    Platform::PlatformHelper::CDN_CONF = Res::CDN_CONF;
}

// The collections are the registry's own: what a script adds or removes
// through them is what the host sees.
std::set<std::string>* PersistenceResList() {
    return &Res::persistenceResList;
}
engine::lua::List<std::string>* StreamingAssetsList() {
    return &Res::streamingAssetsList;
}
ResInfoMap* LocalNewResInfos() {
    return Res::localNewResInfos ? &*Res::localNewResInfos : nullptr;  // nil until loaded
}
ResInfoMap* ResInfoList() {
    return &Res::resInfoList;
}
// Assigning copies the script's collection into the registry's own, so the
// getters keep handing out the one the host reads. Only the local resource
// info has an unloaded state; the others are never absent.
template <typename T>
const T& Required(const T* value, const char* what) {
    // The throw comes before the caller's assignment happens, so setting nil leaves the collection
    // as it was. Otherwise the reference returned is what the assignment copies from.
    if (!value) throw engine::lua::ScriptError(std::string(what) + " cannot be set to nil");
    return *value;
}
void SetPersistenceResList(const std::set<std::string>* value) {
    Res::persistenceResList = Required(value, "persistenceResList");
}
void SetStreamingAssetsList(const engine::lua::List<std::string>* value) {
    Res::streamingAssetsList = Required(value, "streamingAssetsList");
}
void SetLocalNewResInfos(const ResInfoMap* value) {
    // Nil is a real value here: it puts the info back into the unloaded state, in which
    // LocalNewResInfos returns null. An empty map is something else, namely loaded with no
    // records.
    if (value)
        Res::localNewResInfos = *value;
    else
        Res::localNewResInfos.reset();
}
void SetResInfoList(const ResInfoMap* value) {
    Res::resInfoList = Required(value, "resInfoList");
}

// A record of the local resource info is one line of "|"-separated fields.
void CheckRecordField(const char* what, const std::string& text) {
    // A '|' inside a value would shift the fields after it: an MD5 of "ab|3" would read back as
    // the two fields "ab" and "3". A line break would cut the record into two lines.
    if (text.find_first_of("|\r\n") != std::string::npos)
        throw engine::lua::ScriptError(std::string(what) + " must not hold '|' or a line break: " +
                                       engine::QuotedForMessage(text));
}
void ChangeLocalNewResInfo(const std::string& key, const std::string& md5, std::int64_t size) {
    // The key has to pass two rules, as a relative path and as a record field; the MD5 only the
    // second. Both are checked before Res is touched, so a refused call changes nothing. The size
    // is an integer and cannot hold a separator.
    if (!engine::IsSafeRelativePath(key))
        throw engine::lua::ScriptError("not a plain relative resource name: " + engine::QuotedForMessage(key));
    CheckRecordField("the resource name", key);
    CheckRecordField("the MD5", md5);
    Res::ChangeLocalNewResInfo(key, md5, size);
}
void RefreshLocalNewResInfoByUpdateRes(const std::string& key) {
    Res::RefreshLocalNewResInfoByUpdateRes(key);
}
bool IsStreamingAssetsRoot(const std::string& name) {
    return Res::IsStreamingAssetsRoot(name);
}

// Sets of names and tables of resource records, as the registry holds them.
bool SetContains(std::set<std::string>& s, const std::string& v) {
    return s.contains(v);
}
bool SetAdd(std::set<std::string>& s, const std::string& v) {
    // True means the name was new; adding a name that is already there changes nothing and gives
    // false. SetRemove answers in the same way whether there was something to remove.
    return s.insert(v).second;
}
bool SetRemove(std::set<std::string>& s, const std::string& v) {
    return s.erase(v) > 0;
}
void SetClear(std::set<std::string>& s) {
    s.clear();
}
int SetCount(std::set<std::string>& s) {
    return static_cast<int>(s.size());
}
int MapCount(ResInfoMap& m) {
    return static_cast<int>(m.size());
}
bool MapContainsKey(ResInfoMap& m, const std::string& key) {
    return m.contains(key);
}
// The record is returned by value. A script that changes a field of the result changes its own
// copy and has to hand it back through setItem before the registry sees it. A missing name is a
// script error, so a caller that is not sure asks ContainsKey first.
Aio::ResInfoData MapGet(ResInfoMap& m, const std::string& key) {
    if (const Aio::ResInfoData* r = m.Find(key)) return *r;
    throw engine::lua::ScriptError("no record named " + engine::QuotedForMessage(key));
}
void MapSet(ResInfoMap& m, const std::string& key, Aio::ResInfoData value) {
    m.Set(key, std::move(value));
}
bool MapRemove(ResInfoMap& m, const std::string& key) {
    return m.Remove(key);
}
void MapClear(ResInfoMap& m) {
    m.clear();
}
// The names are copied into a new list, so a script may add or remove records while it walks the
// keys. The list follows the order in which the map is iterated and does not change with later
// edits.
std::vector<std::string> MapKeys(ResInfoMap& m) {
    std::vector<std::string> keys;
    keys.reserve(m.size());
    for (const auto& [k, v] : m)
        keys.push_back(k);
    return keys;
}

// The name is the one field without a setter here; the other four can be written. It is bound as a
// property under the script name getName.
const std::string& InfoName(Aio::ResInfoData& r) {
    return r.name;
}
const std::string& InfoMd5(Aio::ResInfoData& r) {
    return r.md5;
}
void SetInfoMd5(Aio::ResInfoData& r, const std::string& v) {
    r.md5 = v;
}
std::int64_t InfoSize(Aio::ResInfoData& r) {
    return r.size;
}
void SetInfoSize(Aio::ResInfoData& r, std::int64_t v) {
    r.size = v;
}
std::int32_t InfoLevel(Aio::ResInfoData& r) {
    return r.level;
}
void SetInfoLevel(Aio::ResInfoData& r, std::int32_t v) {
    r.level = v;
}
std::int32_t InfoPriority(Aio::ResInfoData& r) {
    return r.priority;
}
void SetInfoPriority(Aio::ResInfoData& r, std::int32_t v) {
    r.priority = v;
}

}  // namespace

// Declares the record and the two collection types that the Res properties give to scripts;
// GetBootBindList lists it before BindRes. A record is made either empty or from five values:
// text, 32-bit integer, 64-bit integer, text, 32-bit integer. The order of those types must match
// a constructor of ResInfoData.
void BindResCollections(lua_State* L) {
    Class<Aio::ResInfoData>(L, "Aio.ResInfoData")
        .record()
        .ctor<Args<>, Args<std::string, std::int32_t, std::int64_t, std::string, std::int32_t>>()
        .property<&InfoName>("getName")
        .property<&InfoMd5, &SetInfoMd5>("MD5")
        .property<&InfoSize, &SetInfoSize>("Size")
        .property<&InfoLevel, &SetInfoLevel>("Level")
        .property<&InfoPriority, &SetInfoPriority>("Priority")
        .method<&Aio::ResInfoData::SetLevel>("SetLevel")
        .method<&Aio::ResInfoData::CompareTo>("CompareTo")
        .finish();
    Class<std::set<std::string>>(L, "HashSet<string>", true)
        .property<&SetCount>("Count")
        .method<&SetContains>("Contains")
        .method<&SetAdd>("Add")
        .method<&SetRemove>("Remove")
        .method<&SetClear>("Clear")
        .finish();
    // Indexing is offered as getItem and setItem. Since getItem copies, changing one field takes
    // three steps: get the record, change it, set it again under the same key.
    Class<ResInfoMap>(L, "Dictionary<string, Aio.ResInfoData>", true)
        .property<&MapCount>("Count")
        .method<&MapContainsKey>("ContainsKey")
        .method<&MapGet>("getItem")
        .method<&MapSet>("setItem")
        .method<&MapRemove>("Remove")
        .method<&MapClear>("Clear")
        .property<&MapKeys>("Keys")
        .finish();
}

// Statics are bound in three ways. Functions go in directly, or through a forwarder above where
// the types or overloads need it. Plain values use staticField and are read and written with no
// step between. A staticProperty is used where access needs more: a name check, the facade's copy
// of the roots, or the rule about nil. Moving such a member to staticField would drop that step.
void BindRes(lua_State* L) {
    // Gives the callback type its script name before ResourcesLoadAsync, which takes it as a
    // parameter, is bound below.
    engine::lua::NameCallback<AssetLoadDone>("ResUpdater.Res.AssetLoadDone");
    Class<Res>(L, "ResUpdater.Res")
        // Ids and versions
        .staticMethod<&Res::GetBundleVersion>("GetBundleVersion")
        .staticMethod<&Res::GetDLCVersion>("GetDLCVersion")
        .staticMethod<&Res::IsSmallApp>("IsSmallApp")
        .staticMethod<&Res::SetCDNPath>("SetCDNPath")
        // Paths
        .staticOverloads<&ResPath1, &ResPath2>("GetResPath")
        .staticMethod<&InStreaming>("GetWWWResPathInStreaming")
        .staticMethod<&InPersistent>("GetWWWResPathInPersistent")
        .staticMethod<&LoadResPath>("GetAssetBundleLoadResPath")
        .staticMethod<&NewLoadResPath>("GetNewAssetBundleLoadResPath")
        .staticMethod<&CheckLocal>("CheckResIsLocal")
        .staticMethod<&InPersistentSet>("IsInPersistent")
        .staticMethod<&PersistentLocal>("IsPersistentLocal")
        .staticMethod<&IsStreamingAssetsRoot>("IsStreamingAssetsRoot")
        .staticMethod<&AddStreaming>("AddStreamingAssets")
        .staticMethod<&IsStreaming>("IsStreamingAssets")
        // Scenes and built-in resources
        .staticMethod<&LoadScene>("LoadScene")
        .staticMethod<&LoadSceneAsync>("LoadSceneAsync")
        .staticMethod<&EditorLoad>("EditorLoadSpriteAtPath")
        .staticMethod<&EditorLoad>("EditorLoadAssetAtPath")
        .staticMethod<&EditorLoad>("EditorLoadPrefabAtPath")
        .staticMethod<&EditorLoad>("EditorLoadSceneAsync")
        .staticMethod<&SetHostBehaviour>("SetHostBehaviour")
        .staticMethod<&ResourcesLoadAsync>("ResourcesLoadAsync")
        // Local resource info
        .staticMethod<&Res::GetLocalNewResPath>("GetLocalNewResPath")
        .staticMethod<&Res::LoadLocalNewResInfo>("LoadLocalNewResInfo")
        .staticMethod<&Res::SaveLocalNewResInfo>("SaveLocalNewResInfo")
        .staticMethod<&ChangeLocalNewResInfo>("ChangeLocalNewResInfo")
        .staticMethod<&RefreshLocalNewResInfoByUpdateRes>("RefreshLocalNewResInfoByUpdateRes")
        .staticMethod<&Res::LoadLocalNewResInfoToPersistenceResList>("LoadLocalNewResInfoToPersistenceResList")
        // Used-resource notes
        .staticMethod<&Res::GetTasknNotesFilePath>("GetTasknNotesFilePath")
        .staticMethod<&Res::TasknNotesFile>("TasknNotesFile")
        .staticMethod<&Res::LoadResListInfo>("LoadResListInfo")
        .staticMethod<&NoteUsed>("TakenNotesUseedResInfo")
        .staticMethod<&Res::SetLevel>("SetLevel")
        // Background download
        .staticMethod<&Res::BegionLoadingRes>("BegionLoadingRes")
        .staticMethod<&Res::StopLoadingRes>("StopLoadingRes")
        .staticMethod<&Res::RestartLoadingRes>("RestartLoadingRes")
        .staticMethod<&Res::IsLoadingStop>("IsLoadingStop")
        .staticMethod<&Res::IsInitLoadingOk>("IsInitLoadingOk")
        .staticMethod<&AddLoadingRes>("AddLoadingRes")
        .staticMethod<&LuaLoadingResToLocal>("LuaLoadingResToLocal")
        // Static fields
        .staticField<&Res::IS_SUBMIT_AUDIT>("IS_SUBMIT_AUDIT")
        .staticField<&Res::BUNDLE_ID>("BUNDLE_ID")
        .staticField<&Res::RES_BUNDLE_ID>("RES_BUNDLE_ID")
        .staticField<&Res::DLC_VERSION>("DLC_VERSION")
        .staticField<&Res::RES_VERSION>("RES_VERSION")
        .staticField<&Res::IS_MULTI_LANGUAGE>("IS_MULTI_LANGUAGE")
        .staticField<&Res::M_Size>("M_Size")
        .staticField<&Res::I_Change_Num>("I_Change_Num")
        .staticProperty<&ResFileName<&Res::LOCAL_RES_NAME>, &SetResFileName<&Res::LOCAL_RES_NAME>>("LOCAL_RES_NAME")
        .staticProperty<&ResFileName<&Res::SMALL_APP_RES_NAME>, &SetResFileName<&Res::SMALL_APP_RES_NAME>>(
            "SMALL_APP_RES_NAME")
        .staticProperty<&ResFileName<&Res::NOT_IN_SMALL_APP_RES_NAME>,
                        &SetResFileName<&Res::NOT_IN_SMALL_APP_RES_NAME>>("NOT_IN_SMALL_APP_RES_NAME")
        .staticProperty<&ResFileName<&Res::WHOLE_APP_VERSION>, &SetResFileName<&Res::WHOLE_APP_VERSION>>(
            "WHOLE_APP_VERSION")
        .staticProperty<&ResFileName<&Res::SMALL_RES_PATH_NAME>, &SetResFileName<&Res::SMALL_RES_PATH_NAME>>(
            "SMALL_RES_PATH_NAME")
        .staticField<&Res::loadedSmallAllCount>("loadedSmallAllCount")
        .staticField<&Res::loadedSmallCount>("loadedSmallCount")
        .staticField<&Res::loadAllSize>("loadAllSize")
        .staticField<&Res::loadedSize>("loadedSize")
        .staticField<&Res::oldSmallCount>("oldSmallCount")
        .staticField<&Res::oldSmallSize>("oldSmallSize")
        .staticField<&Res::IS_TasknNotesFile>("IS_TasknNotesFile")
        .staticField<&Res::useStreamVersion>("useStreamVersion")
        .staticProperty<&PersistenceResList, &SetPersistenceResList>("persistenceResList")
        .staticProperty<&LocalNewResInfos, &SetLocalNewResInfos>("localNewResInfos")
        .staticProperty<&StreamingAssetsList, &SetStreamingAssetsList>("streamingAssetsList")
        .staticField<&Res::isReader>("isReader")
        .staticField<&Res::curLevel>("curLevel")
        .staticProperty<&ResInfoList, &SetResInfoList>("resInfoList")
        .staticField<&Res::useAssetBundleInEditor>("useAssetBundleInEditor")
        .staticField<&Res::recordSmallResInfo>("recordSmallResInfo")
        .staticField<&Res::MyBehaviour>("MyBehaviour")
        .staticProperty<&CdnMain, &SetCdnMain>("CDN_MAIN")
        .staticProperty<&CdnConf, &SetCdnConf>("CDN_CONF")
        .finish();
}

namespace {

void NewLog(const std::string& name) {
    Utils::ClientLogger::newlog(name);
}
void AppendKV(const std::string& k, const std::string& v) {
    Utils::ClientLogger::appendKV(k, v);
}

}  // namespace

// Two calls go through the forwarders above, which take their texts as std::string; the others are
// bound to the statics of ClientLogger directly. No constructor is bound, so scripts use the class
// by its name alone.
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

namespace {

// The layer name and order are statics of CoverLoading, so these four accessors need no component,
// and a value set by a script holds for the class as a whole. Setting one only stores it.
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

}  // namespace

// The callback and the two layer values are reached through the class, while OnLoading,
// OnLoadingStart and OnLoadingEnd need a CoverLoading component to be called on.
void BindCoverLoading(lua_State* L) {
    Class<CoverLoading, engine::GameBehaviour>(L, "CoverLoading")
        .staticMethod<&CoverLoading::OnLoadingCallBack>("OnLoadingCallBack")
        .staticProperty<&CoverLayerName, &SetCoverLayerName>("curLayerName")
        .staticProperty<&CoverLayerOrder, &SetCoverLayerOrder>("curLayerOrder")
        .method<&CoverLoading::OnLoading>("OnLoading")
        .method<&CoverLoading::OnLoadingStart>("OnLoadingStart")
        .method<&CoverLoading::OnLoadingEnd>("OnLoadingEnd")
        .finish();
}

// The upgrade page: scripts start it through the static entry; the component
// that runs it is placed by scene content or added by name.
void BindLoadAppUtils(lua_State* L) {
    // Two different classes are involved: this registers the component LoadApp, so that it can be
    // added by name, while the class declared below is only the static entry. BegionLoadApp does
    // nothing until a LoadApp exists.
    Utils::RegisterLoadAppType();
    Class<Utils::LoadAppUtils>(L, "Utils.LoadAppUtils")
        .ctor<Args<>>()
        .staticMethod<&Utils::LoadAppUtils::BegionLoadApp>("BegionLoadApp")
        .finish();
}

void BindSurviveSceneLoad(lua_State* L) {
    RegisterSurviveSceneLoadType();
    // Declared on the engine's component base: the marker is a component of
    // its own to the scripts, whatever it shares with KeepOnSceneLoad.
    Class<SurviveSceneLoad, engine::GameBehaviour>(L, "SurviveSceneLoad")
        .component()
        .method<&SurviveSceneLoad::Awake>("Awake")
        .finish();
}

// Each entry is a function to be called with the Lua state. A new Bind function must be added here
// as well, or the caller of this list never learns of it and its classes stay unknown to the
// scripts.
engine::lua::BindList GetBootBindList() {
    return {&BindTextAsset,    &BindAsyncOperation, &BindLuaBehaviour,   &BindLuaModule,
            &BindTips,         &BindResCollections, &BindRes,            &BindClientLogger,
            &BindCoverLoading, &BindLoadAppUtils,   &BindSurviveSceneLoad};
}

}  // namespace boot
