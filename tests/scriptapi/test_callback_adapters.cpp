// Script functions as host callbacks, through the widgets as the host
// registers them: each own callback type goes by its full name, each plain
// shape of the class library is one type across its members, results are
// read by kind, failures are logged and never reach the host, the stacks
// keep their height and another thread never runs the script.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "boot/wrap_Boot.h"
#include "core/scene/wrap_TransformUtils.h"
#include "devtools/wrap_Devtools.h"
#include "engine/app/Application.h"
#include "engine/io/ZipArchive.h"
#include "engine/log/Log.h"
#include "engine/lua/Callback.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "grid/files/ColliderFile.h"
#include "grid/files/GridLoader.h"
#include "grid/files/wrap_GridLoader.h"
#include "net/address/NameResolver.h"
#include "net/link/LinkBindings.h"
#include "net/wrap_Net.h"
#include "platform/wrap_Platform.h"
#include "presentation/atmosphere/AtmosphereExtras.h"
#include "presentation/wrap_Presentation.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/ScriptProbe.h"
#include "tests/support/TempDir.h"
#include "tests/ui/TableFixture.h"
#include "tools/uisim/PagerScenes.h"
#include "ui/wrap_UI.h"

namespace {

class CallbackAdapters : public ::testing::Test {
protected:
    CallbackAdapters() {
        lua_State* L = rt.State();
        engine::lua::RegisterNow(L, engine::lua::GetEngineBindList());
        for (auto* list : {&Aio::GetNetBindList, &Aio::GetLinkBindList, &Platform::GetPlatformBindList,
                           &boot::GetBootBindList, &Brisel::GetGridBindList, &GetPresentationBindList,
                           &Brisel::GetUIBindList, &devtools::GetDevtoolsBindList})
            engine::lua::RegisterNow(L, list());
        engine::lua::RegisterNow(L, {Utils::BindTransformUtils});
        table.Start(false, false);
        // Names resolve to nothing: nothing here leaves the machine.
        Aio::NameResolver::SetResolver([](const std::string&) { return std::vector<IPAddress>{}; });
    }
    ~CallbackAdapters() override { Aio::NameResolver::SetResolver({}); }

    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    // A host object as a script global.
    template <class T>
    void Global(const char* name, T* object) {
        engine::lua::Value<T*>::Push(rt.Bind(), rt.State(), object);
        lua_setglobal(rt.State(), name);
    }
    // The heights of the main stack and of the stack callbacks run on.
    std::pair<int, int> Heights() { return {lua_gettop(rt.State()), lua_gettop(rt.Bind().callbackThread)}; }
    // Runs `step` until `expr` reads `want`, for at most five seconds.
    bool PumpUntil(const std::string& step, const std::string& expr, const std::string& want) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Eval(expr) != want) {
            if (std::chrono::steady_clock::now() > until) return false;
            Run(step);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }

    uitest::TableFixture table;  // holds the world; before the runtime, which goes first
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

// Each row is one callback type and every registered member that takes it,
// as statements on a function `f`. The shared shapes list the members of
// several classes; the own types their own members.
struct CallbackType {
    const char* name;                  // As messages name it.
    bool shared;                       // A plain shape of the class library.
    std::vector<const char*> members;  // Statements handing `f` to a member.
};

const std::vector<CallbackType>& CallbackTypes() {
    static const std::vector<CallbackType> types = {
        // The own types.
        {"ADebugger.ADebugConsole.PropertyGetter", false,
         {"console:AddProperty('p', f)", "console:AddPropertyChart('p', f, 0, 10, 1, 2, 20)"}},
        {"Aio.Link.ConnectedHandler", false, {"link.OnConnected = f"}},
        {"Aio.Link.NetExceptionHandler", false, {"link.OnNetException = f"}},
        {"Aio.Link.RecvProtocolHandler", false, {"link.OnRecvProtocol = f"}},
        {"AnimateImage.PlayedTimeHasFinish", false, {"anim.playedTimeHasFinish = f"}},
        {"DepthZ.GetTransform", false, {"depth._GetTransform = f"}},
        {"DragPage.OnChangePageEnd", false, {"drag.onChangePageEnd = f"}},
        {"DragPage.OnChangePageStart", false, {"drag.onChangePageStart = f"}},
        {"Pages.ClearPage", false, {"pages.clearPage = f", "pages:SetHandler(nil, nil, f)"}},
        {"Pages.HasPage", false, {"pages.hasPage = f", "pages:SetHandler(f, nil, nil)"}},
        {"Pages.OnPageChanged", false, {"pages.onPageChanged = f"}},
        {"Pages.ShowPage", false, {"pages.showPage = f", "pages:SetHandler(nil, f, nil)"}},
        {"Platform.PlatformHelper.ResultCallBack", false,
         {"Platform.PlatformHelper.CSCallPlatformInterface('x', {}, f)",
          "Platform.PlatformHelper.CSCallPlatformInterfaceWithReturnValue('x', {}, f)",
          "helper:OpenUserTerm(f)"}},
        {"ResUpdater.Res.AssetLoadDone", false, {"ResUpdater.Res.ResourcesLoadAsync('x', f)"}},
        {"ScrollLayout.ItemRenderer", false,
         {"layout.itemrender = f", "layout:InitData(3, f)", "layout:InitItemRender(f)"}},
        {"Brisel.GridLoader.GridLoaderCallback", false,
         {"Brisel.GridLoader.LoadFile(host, Brisel.GridLoaderArg(), f)"}},
        {"Brisel.TableView.ItemCalculator", false, {"tv:SetItemCalculator(f)"}},
        {"Brisel.TableView.ItemCleaner", false, {"tv:SetItemCleaner(f)"}},
        {"Brisel.TableView.ItemRenderer", false, {"tv:SetItemRenderer(f)"}},
        // The class library's shapes that own members take.
        {"Action", true,
         {"trigger.onApplicationQuit = f", "motion.m_Callback = f", "motion:Run(f)", "textEvents.onSetVerticesDirty = f",
          "emoticon.pointerPressed = f", "expression.pointerPressed = f",
          "Utils.TransformUtils.DOMove(mover, Vector3(1, 0, 0), 0.1, f)",
          "Utils.TransformUtils.DOPath(mover, {Vector3(0, 1, 0)}, 0.1, f)",
          "Brisel.GridLoader.LoadPrivateCollider(host, Brisel.PrivateColliderSetting(), f)"}},
        {"Action<bool>", true,
         {"trigger.onApplicationPause = f", "updown.focusHandler = f", "updown.pauseHandler = f",
          "joystick.focusHandler = f", "joystick.pauseHandler = f"}},
        {"Action<int>", true,
         {"LuaPut.GetInstance().ActSetWeather = f", "weather.OnPhaseChanged = f", "scrollPage.OnDragBeginHandler = f",
          "Utils.EnginePing.CreatePing('nowhere', f)"}},
        {"Action<float>", true, {"zoom.zoomHandler = f"}},
        {"Action<ScreenOrientation>", true, {"trigger.onScreenOrientationChange = f"}},
        {"Action<PointerEventData>", true,
         {"emoticon.pointerDownHandler = f", "emoticon.pointerDragHandler = f", "emoticon.pointerUpHandler = f",
          "expression.pointerDownHandler = f", "expression.pointerDragHandler = f",
          "expression.pointerUpHandler = f", "joystick.pointerDownHandler = f", "joystick.pointerDragHandler = f",
          "joystick.pointerUpHandler = f"}},
        {"Action<VertexHelper>", true, {"textEvents.onPopulateMesh = f"}},
        {"Action<string, string>", true, {"helper.callback = f"}},
        {"Action<string, Json>", true, {"Platform.MessageVoice.getMessageVoiceEngine().callback = f"}},
    };
    return types;
}

// One of each widget that takes callbacks, as script globals.
const char* const kWidgets = R"(
    local function add(kind) return GameObject(kind):AddComponent(kind) end
    trigger = add('ApplicationTrigger')
    console = add('ADebugger.ADebugConsole')
    link = Aio.Link('127.0.0.1', 1, 0, 0, 8192)
    anim = add('AnimateImage')
    depth = add('DepthZ')
    host = depth  -- any script component runs a load
    motion = add('DamageMotion')
    emoticon, expression = add('UsualEmoticon'), add('UsualExpression')
    updown, joystick, zoom = add('PointerUpDownTrigger'), add('Joystick'), add('ZoomTrigger')
    weather = add('WeatherSystem')
    helper = add('Platform.NonHelper')
    mover = GameObject('mover').transform
    tv = GameObject.Find('List'):GetComponent('Brisel.TableView')
)";

}  // namespace

TEST_F(CallbackAdapters, EachCallbackTypeGoesByItsNameAndRefusesTheFunctionsOfOthers) {
    uisim::Pager pager = uisim::MakePager();
    uisim::PagerStrip strip = uisim::MakePagerStrip();
    uisim::DragList list = uisim::MakeDragList();
    uisim::SnapPager snap = uisim::MakeSnapPager();
    Global("pages", pager.pages);
    Global("drag", strip.carousel);
    Global("layout", list.list);
    Global("scrollPage", snap.snap);
    Run(kWidgets);
    Run("textEvents = GameObject('text'):AddComponent('TextEventTrigger')");
    const auto& types = CallbackTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        const CallbackType& type = types[i];
        // The probe: a slot of an own type that no row but its own takes.
        const bool isProbe = std::string(type.name) == "AnimateImage.PlayedTimeHasFinish";
        const char* probe = isProbe ? "drag.onChangePageStart = f" : "anim.playedTimeHasFinish = f";
        SCOPED_TRACE(type.name);
        // A function already serving another type is refused by every member.
        const std::string want = "cannot serve " + std::string(type.name);
        for (const char* member : type.members) {
            SCOPED_TRACE(member);
            Run(std::string("f = function() end\n") + probe);
            const std::string error = lua.ErrorOf(member);
            EXPECT_NE(error.find(want), std::string::npos) << error;
            EXPECT_EQ(error.find(want + "<"), std::string::npos) << error;  // not a longer name
        }
        // A shape is one type: one function serves all its members.
        if (type.shared) {
            Run("f = function() end");
            for (const char* member : type.members)
                EXPECT_EQ(lua.ErrorOf(member), "") << member;
        }
    }
}
