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

// Hosts a script runtime beside a live table scene. The tests put widgets in script globals,
// assign functions to them through the registered members, and then let the host side fire the
// callback by a frame, a link's Process or a direct call. Outcomes are read back as text through
// the probe, as log lines, or as stack heights.
class CallbackAdapters : public ::testing::Test {
protected:
    CallbackAdapters() {
        lua_State* L = rt.State();
        engine::lua::RegisterNow(L, engine::lua::GetEngineBindList());
        // Each getter is called for its list and that list is registered before the next getter
        // runs, on top of the engine's own types registered above.
        for (auto* list : {&Aio::GetNetBindList, &Aio::GetLinkBindList, &Platform::GetPlatformBindList,
                           &boot::GetBootBindList, &Brisel::GetGridBindList, &GetPresentationBindList,
                           &Brisel::GetUIBindList, &devtools::GetDevtoolsBindList})
            engine::lua::RegisterNow(L, list());
        // This is a single bind function rather than a list getter, so it is wrapped in a list of
        // one.
        engine::lua::RegisterNow(L, {Utils::BindTransformUtils});
        table.Start(false, false);
        // Only address literals resolve: nothing here leaves the machine.
        Aio::NameResolver::SetResolver([](const std::string& name) -> std::vector<IPAddress> {
            if (auto ip = IPAddress::TryParse(name)) return {*ip};
            return {};
        });
    }
    // The resolver is static and would outlast the fixture, so an empty function takes the place
    // of the lambda for whatever test runs next.
    ~CallbackAdapters() override { Aio::NameResolver::SetResolver({}); }

    // The ASSERT returns from this helper only. A script that fails marks the test as failed, but
    // the calling test body carries on with its next line.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    // The value comes back as text, so tests compare with strings such as "2" or "true".
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    // A host object as a script global.
    template <class T>
    void Global(const char* name, T* object) {
        // The push leaves one value on the main stack and lua_setglobal takes it off again, so the
        // height is the same after the call.
        engine::lua::Value<T*>::Push(rt.Bind(), rt.State(), object);
        lua_setglobal(rt.State(), name);
    }
    // The heights of the main stack and of the stack callbacks run on.
    std::pair<int, int> Heights() { return {lua_gettop(rt.State()), lua_gettop(rt.Bind().callbackThread)}; }
    // The result tells whether the expression reached the wanted text; callers assert it, since
    // the checks that follow mean nothing if the event did not arrive.
    bool PumpUntil(const std::string& step, const std::string& expr, const std::string& want) {
        return lua.PumpUntil(step, expr, want);
    }

    uitest::TableFixture table;  // holds the world; before the runtime, which goes first
    engine::lua::ScriptRuntime rt;
    // Built from rt, so it must be declared after it; being last, it is also destroyed first,
    // while the runtime still exists.
    testsupport::ScriptProbe lua{rt};
};

// Each row is one callback type and every registered member that takes it,
// as statements on a function `f`. The shared shapes list the members of
// several classes; the own types their own members.
struct CallbackType {
    // Compared with the end of the refusal message, so it has to be the full registered name, type
    // arguments included.
    const char* name;                  // As messages name it.
    // When true, the members are also tried in turn with one common function; when false, only the
    // refusal is tested.
    bool shared;                       // A plain shape of the class library.
    std::vector<const char*> members;  // Statements handing `f` to a member.
};

// Built on the first call and shared afterwards. The statements name script globals such as `zoom`
// or `pages`, so the widgets script and the scene globals must be in place before a row is run.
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

// For each member, a function is first bound to another type through a probe slot and must then be
// refused with this row's type name. Shared shapes get a second pass in which one function has to
// be accepted by all members of the row.
TEST_F(CallbackAdapters, EachCallbackTypeGoesByItsNameAndRefusesTheFunctionsOfOthers) {
    // The globals set below are pointers taken out of these scenes, so the scenes stay in local
    // variables until the loop over the types has finished.
    uisim::Pager pager = uisim::MakePager();
    uisim::PagerStrip strip = uisim::MakePagerStrip();
    uisim::DragList list = uisim::MakeDragList();
    uisim::SnapPager snap = uisim::MakeSnapPager();
    Global("pages", pager.pages);
    Global("drag", strip.carousel);
    Global("layout", list.list);
    Global("scrollPage", snap.snap);
    // The script finds the object 'List' and its table view by name, which works because the
    // fixture started the table beforehand.
    Run(kWidgets);
    Run("textEvents = GameObject('text'):AddComponent('TextEventTrigger')");
    // Registry problems are added as separate non-fatal failures, so one bad entry hides neither
    // the others nor the callback checks below.
    const engine::lua::SelfCheckReport report = engine::lua::CheckRegistry(rt.State());
    for (const std::string& problem : report.problems)
        ADD_FAILURE() << problem;
    for (const CallbackType& type : CallbackTypes()) {
        // The probe: a slot of an own type that no row but its own takes.
        const bool isProbe = std::string(type.name) == "AnimateImage.PlayedTimeHasFinish";
        // The row of the usual probe needs a different one: a function bound to
        // AnimateImage.PlayedTimeHasFinish would be accepted by that row's member, and there would
        // be no refusal to check.
        const char* probe = isProbe ? "drag.onChangePageStart = f" : "anim.playedTimeHasFinish = f";
        SCOPED_TRACE(type.name);
        // A function already serving another type is refused by every member.
        const std::string want = "cannot serve " + std::string(type.name);
        for (const char* member : type.members) {
            SCOPED_TRACE(member);
            // A function keeps the type it was first bound to, so every member gets a new `f`,
            // bound by the probe in the same chunk.
            Run(std::string("f = function() end\n") + probe);
            const std::string error = lua.ErrorOf(member);
            // Matching the end of the message keeps similar names apart: "cannot serve Action"
            // does not match a message that ends in "cannot serve Action<bool>".
            EXPECT_TRUE(error.ends_with(want)) << error;
        }
        // A shape is one type: one function serves all its members.
        if (type.shared) {
            // Here `f` is made once for the whole row. The first member binds it to the shape and
            // the remaining ones must take it as it is; an empty error text means success.
            Run("f = function() end");
            for (const char* member : type.members)
                EXPECT_EQ(lua.ErrorOf(member), "") << member;
        }
    }
}

// What a widget makes of its callback's first result. Each case hands the
// widget a fresh function; `logs` is part of the one error line it logs, or
// empty when nothing is logged.
struct ResultCase {
    // Must be an expression, because it is pasted behind an assignment or into an argument list.
    const char* function;  // Script source of the callback.
    // The form depends on the widget: a height in tenths, the two page flags as "prev,next" with
    // "-" for a missing one, or an object's name.
    const char* want;      // What the widget shows.
    const char* logs;
};

// The widget name picks the branch in `measure`. The last branch has no test of its own, so any
// name other than the first two is treated as DepthZ.
struct WidgetResults {
    const char* widget;
    std::vector<ResultCase> cases;
};

// Every case assigns a new function, makes the widget call it, and compares what the widget then
// shows. The log and the heights of both stacks are checked around the same call.
TEST_F(CallbackAdapters, ResultsReachTheWidgetsByKindAndBadOnesGiveTheDefault) {
    // Created in the table's world, so that table.Frame() also updates this component and makes it
    // ask for its transform.
    auto* depth = table.world.CreateGameObject("fade")->AddComponent<DepthZ>();
    Global("depth", depth);
    Run("hero = GameObject('hero').transform  tv = GameObject.Find('List'):GetComponent('Brisel.TableView')");
    // Sets the callback from the script and lets the widget use it.
    auto measure = [&](const std::string& widget, const std::string& function) -> std::string {
        if (widget == "Brisel.TableView.ItemCalculator") {
            // The calculator is set before the count, and the frame that follows lets the view
            // work out the height of its content.
            Run("tv:SetItemCalculator(" + function + ")  tv:SetItemCount(8)");
            table.Frame();
            // Tenths keep a fraction visible in an integer: eight rows of 12.5 give a height of
            // 100 and the text "1000", while the row numbers 1 to 8 add up to 36 and give "360".
            return std::to_string(static_cast<int>(table.content->rect().height * 10));  // tenths
        }
        if (widget == "Pages.HasPage") {
            // A new pager for every case, so that flags left by an earlier answer cannot pass for
            // this one's.
            uisim::Pager pager = uisim::MakePager();
            Global("pages", pager.pages);
            // Both callbacks are in place before Init, which asks for the neighbouring pages. With
            // `n > 0` the page before is denied and the page after is granted, hence "-,next".
            Run("pages.hasPage = " + function + "  pages.showPage = function() end  pages:Init()");
            return std::string(pager.pages->prevPage() ? "prev" : "-") + "," + (pager.pages->nextPage() ? "next" : "-");
        }
        Run("depth._GetTransform = " + function);
        table.Frame();
        // Hero is empty when the callback gave no usable transform, so it is tested before the
        // name is read.
        return depth->Hero ? depth->Hero->gameObject()->name() : "none";
    };
    // Returning nothing, or nil where a transform is wanted, gives the default silently. A value
    // of the wrong kind or a raised error gives the same default but must also leave an error in
    // the log.
    const WidgetResults widgets[] = {
        {"Brisel.TableView.ItemCalculator",
         {
             {"function(i) return 12.5 end", "1000", ""},  // 8 rows of 12.5
             {"function(i) return i end", "360", ""},      // 1 + 2 + ... + 8
             {"function(i) return '2.5' end", "200", ""},  // a numeric string is a number
             {"function(i) return 'wide' end", "0", "returned a wrong value"},
             {"function(i) return {} end", "0", "returned a wrong value"},
             {"function(i) end", "0", ""},
             {"function(i) error('no extent') end", "0", "no extent"},
         }},
        {"Pages.HasPage",
         {
             {"function(n) return true end", "prev,next", ""},
             {"function(n) return n > 0 end", "-,next", ""},
             {"function(n) return 'yes' end", "-,-", "boolean expected, got string"},
             {"function(n) return 1 end", "-,-", "boolean expected, got number"},
             {"function(n) end", "-,-", ""},
             {"function(n) error('no pages') end", "-,-", "no pages"},
         }},
        {"DepthZ.GetTransform",
         {
             {"function() return hero end", "hero", ""},
             {"function() return nil end", "none", ""},
             {"function() end", "none", ""},
             {"function() return hero.gameObject end", "none", "Transform expected, got GameObject"},
             {"function() return 5 end", "none", "returned a wrong value"},
             {"function() error('no hero') end", "none", "no hero"},
         }},
    };
    for (const WidgetResults& w : widgets) {
        for (const ResultCase& c : w.cases) {
            SCOPED_TRACE(std::string(w.widget) + ": " + c.function);
            // Between the cases the widget holds the last case's function: a
            // fresh answer must replace it.
            depth->Hero.Reset();
            // Taken anew for each case, so an imbalance is reported under the case that caused it.
            const auto before = Heights();
            // Lives for one case only, so errors of earlier cases are not counted here.
            engine::LogCapture log;
            EXPECT_EQ(measure(w.widget, c.function), c.want);
            EXPECT_EQ(Heights(), before);
            const std::vector<std::string> errors = log.Texts(engine::LogType::Error);
            if (*c.logs == '\0') {
                // The streamed text is evaluated only when the check fails, so front() is not
                // called on an empty vector.
                EXPECT_TRUE(errors.empty()) << errors.front();
                continue;
            }
            // This has to be the fatal form, because the lines below read errors.front().
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors.front().find(c.logs), std::string::npos) << errors.front();
            // A traceback is demanded only of functions that raise; for a wrong result kind just
            // the message is checked.
            if (std::string(c.function).find("error(") != std::string::npos) {
                EXPECT_NE(errors.front().find("stack traceback"), std::string::npos) << errors.front();
            }
        }
    }
}

// Binding one function twice to the same type must reuse its holder. The test looks at the holder
// directly, then at the calls, and last at the refusal by another type.
TEST_F(CallbackAdapters, OneFunctionOnTwoLinksIsOneHostCallbackOfOneType) {
    testsupport::FakeGameServer::Options options;
    // The only step is a close, so the server drops each connection without sending anything;
    // being connected is all this test needs.
    options.steps = {testsupport::FakeGameServer::Close()};
    testsupport::FakeGameServer server(options);
    Run("port = " + std::to_string(server.Port()) + R"(
        connected = 0
        function onConnected() connected = connected + 1 end
        first, second = Aio.Link('127.0.0.1', port, 0, 0, 8192), Aio.Link('127.0.0.1', port, 0, 0, 8192)
        first.OnConnected = onConnected
        second.OnConnected = onConnected
        first:Connect()
        second:Connect()
    )");
    // One holder for the function, of the link's type, whose one target
    // both links hold.
    lua_State* L = rt.State();
    // Holders are keyed by the function's address, so the function is put on the stack just long
    // enough to read that address, and the pop restores the height.
    lua_getglobal(L, "onConnected");
    const auto holder = rt.Bind().holders.at(lua_topointer(L, -1)).lock();
    lua_pop(L, 1);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->callbackType->name, "Aio.Link.ConnectedHandler");
    // The map's own entry is weak, which is why lock() was needed, and does not count. A second
    // holder per link would show here as 2 instead of 3.
    EXPECT_EQ(holder.use_count(), 3);  // ours and the two links'
    // Both links are processed in every step; each adds one to the same counter, so 2 means that
    // each has reported.
    ASSERT_TRUE(PumpUntil("first:Process(100) second:Process(100)", "connected", "2"));

    Run("anim = GameObject('anim'):AddComponent('AnimateImage')");
    // The function has already run for the links by now and still keeps their type. The whole
    // message is compared here, with the bound type first and the refused one last.
    EXPECT_EQ(lua.ErrorOf("anim.playedTimeHasFinish = onConnected"),
              "the function is bound to callback type Aio.Link.ConnectedHandler and cannot serve "
              "AnimateImage.PlayedTimeHasFinish");
    Run("first:Close() second:Close()");
}

// The slot accepts a pair of operator and function besides a plain function or nil. Each of the
// three rounds uses a new link, and the order of the letters in `calls` shows which targets ran.
TEST_F(CallbackAdapters, TheLinkSlotsTakeTheAddAndRemoveForms) {
    testsupport::FakeGameServer::Options options;
    options.steps = {testsupport::FakeGameServer::Close()};
    testsupport::FakeGameServer server(options);
    // The list of targets grows to a, then a a, then a a b, and the removal takes out a single a,
    // leaving a b.
    Run("port = " + std::to_string(server.Port()) + R"(
        calls = ''
        function a() calls = calls .. 'a' end
        function b() calls = calls .. 'b' end
        link = Aio.Link('127.0.0.1', port, 0, 0, 8192)
        link.OnConnected = {'+=', a}
        link.OnConnected = {'+=', a}
        link.OnConnected = {'+=', b}
        link.OnConnected = {'-=', a}
        link:Connect()
    )");
    // Added twice and removed once: the function stays once, before the other.
    ASSERT_TRUE(PumpUntil("link:Process(100)", "calls", "ab"));
    Run("link:Close()");
    // A plain assignment replaces every earlier target; nil clears the slot.
    Run(R"(
        calls = ''
        link = Aio.Link('127.0.0.1', port, 0, 0, 8192)
        link.OnConnected = {'+=', a}
        link.OnConnected = b
        link:Connect()
    )");
    // `port`, `a` and `b` are globals left by the first chunk. Had the assignment added to the
    // slot instead of replacing it, the text would be "ab".
    ASSERT_TRUE(PumpUntil("link:Process(100)", "calls", "b"));
    // With the connect slot cleared there is no call to wait for, so the drop by the server serves
    // as the signal: it comes after the connection, when `calls` would already have been filled.
    Run(R"(
        link:Close()
        calls = ''
        link = Aio.Link('127.0.0.1', port, 0, 0, 8192)
        link.OnConnected = a
        link.OnConnected = nil
        connected = false
        link.OnNetException = {'+=', function() connected = true end}
        link:Connect()
    )");
    ASSERT_TRUE(PumpUntil("link:Process(100)", "connected", "true"));
    EXPECT_EQ(Eval("calls"), "");
    // The second element must be a function; only the fact that an error is raised is checked, not
    // its wording.
    EXPECT_NE(lua.ErrorOf("link.OnConnected = {'+=', 1}"), "");
    Run("link:Close()");
}

// The handler raises on each drop. The error must end in the log, leave the stacks level and not
// keep the same link from connecting again.
TEST_F(CallbackAdapters, ARaisingExceptionHandlerIsLoggedWithItsTracebackAndTheLinkGoesOn) {
    testsupport::FakeGameServer::Options options;
    options.steps = {testsupport::FakeGameServer::Close()};  // every connection is dropped at once
    testsupport::FakeGameServer server(options);
    // Opened before the link exists and kept to the end, so the counts below cover both
    // connections.
    engine::LogCapture log;
    Run("port = " + std::to_string(server.Port()) + R"(
        link = Aio.Link('127.0.0.1', port, 0, 0, 8192)
        connected, raised = 0, 0
        link.OnConnected = function() connected = connected + 1 end
        link.OnNetException = function(message, detail)
            raised = raised + 1
            error('handler gave up on ' .. detail)
        end
        link:Connect()
    )");
    const auto before = Heights();
    // The script counts before it raises, so `raised` reaches 1 although the handler does not
    // finish.
    ASSERT_TRUE(PumpUntil("link:Process(100)", "raised", "1"));
    EXPECT_EQ(Heights(), before);
    EXPECT_EQ(Eval("connected"), "1");
    EXPECT_EQ(Eval("link.ConnectState"), "0");
    const std::vector<std::string> errors = log.Texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Only the fixed part of the text is matched, since the detail appended to it comes from the
    // link.
    EXPECT_NE(errors[0].find("handler gave up on "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("stack traceback"), std::string::npos) << errors[0];
    // The link still works: it connects again and reports the next drop.
    Run("link:Connect()");
    // The counters are not reset between the rounds, so the second drop brings `raised`,
    // `connected` and the number of logged errors to 2.
    ASSERT_TRUE(PumpUntil("link:Process(100)", "raised", "2"));
    EXPECT_EQ(Eval("connected"), "2");
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 2u);
}

// A tween and a file load both take the plain Action shape. One script function is given to both
// and must be called once by each, without arguments.
TEST_F(CallbackAdapters, OneFunctionServesAMoveAndAPrivateColliderLoad) {
    testsupport::TempDir dir;
    // The path is static state shared with other tests, so it is saved here and put back on the
    // last line. The body has no fatal assertion of its own that could return before that.
    const std::string assets = engine::Application::streamingAssetsPath;
    engine::Application::streamingAssetsPath = dir.path().string();
    // Colliders loaded earlier are dropped so that the load has to read the file written below;
    // the same reset at the end keeps this test's collider from later ones.
    Brisel::GridLoader::privateColliderMap.reset();
    auto shape = Brisel::ColliderFile::Shape::Make(1, 1, 0.5f, 0, 0, 0);
    shape.Column(0, 0).push_back({1, 0});
    // The entry name "gate" is the name the setting asks for and the one GetDynamicCollider is
    // queried with.
    const auto zip = engine::Zip::Write({{"gate", Brisel::ColliderFile::Write(shape), true}});
    // The length is passed explicitly because the archive is binary and may contain zero bytes, at
    // which a plain C string would end.
    dir.Write("private.colliders", std::string_view(reinterpret_cast<const char*>(zip.data()), zip.size()));

    // select('#', ...) counts nil arguments too, so a total of 0 proves that neither caller passed
    // anything at all.
    Run(R"(
        calls, arguments = 0, 0
        local function done(...) calls = calls + 1  arguments = arguments + select('#', ...) end
        mover = GameObject('mover').transform
        Utils.TransformUtils.DOMove(mover, Vector3(1, 0, 0), 0.1, done)
        local setting = Brisel.PrivateColliderSetting()
        setting.colliderFileName = 'private.colliders'
        setting.requiredColliderNames = {'gate'}
        Brisel.GridLoader.LoadPrivateCollider(GameObject('host'):AddComponent('DepthZ'), setting, done)
    )");
    const auto before = Heights();
    // Stops as soon as both have called. After 100 frames it gives up, and the comparison below
    // then shows how many calls did arrive.
    for (int i = 0; i < 100 && Eval("calls") != "2"; ++i)
        table.Frame();
    EXPECT_EQ(Eval("calls .. ' ' .. arguments"), "2 0");
    EXPECT_EQ(Eval("mover.position.x"), "1");
    EXPECT_TRUE(Brisel::GridLoader::GetDynamicCollider("gate"));
    EXPECT_EQ(Heights(), before);
    Brisel::GridLoader::privateColliderMap.reset();
    engine::Application::streamingAssetsPath = assets;
}

// A callback fired on a worker thread: the adapter refuses it and leaves the
// script untouched; back on the main thread the same function runs.
TEST_F(CallbackAdapters, AnotherThreadNeverRunsTheScriptFunction) {
    uisim::Pager pager = uisim::MakePager();
    Global("pages", pager.pages);
    auto* depth = table.world.CreateGameObject("fade")->AddComponent<DepthZ>();
    Global("depth", depth);
    // Both functions would answer with something other than the default, true and a transform, so
    // a default result shows that they were not run.
    Run(R"(
        calls = 0
        pages.hasPage = function(n) calls = calls + 1  return true end
        depth._GetTransform = function() calls = calls + 1  return depth.transform end
    )");
    engine::LogCapture log;
    const auto before = Heights();
    // Both variables start with the opposite of the expected result; if the worker did not write
    // them, the checks would fail.
    bool present = true;
    engine::Transform* answer = depth->transform();
    // The worker calls the host's callback objects directly, as any host thread could, and writes
    // to this test's locals by reference; they are read only after the join.
    std::thread worker([&] {
        present = pager.pages->hasPage(1);
        answer = depth->_GetTransform();
    });
    worker.join();
    EXPECT_FALSE(present);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(Heights(), before);
    EXPECT_EQ(Eval("calls"), "0");
    // One line for each of the two refused calls, and no other error.
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              std::vector<std::string>(2, "Can't call lua function in bg thread"));
    // The refusal did not spoil the callback: on the main thread it returns true, and the counter
    // moves from 0 to 1.
    EXPECT_TRUE(pager.pages->hasPage(1));
    EXPECT_EQ(Eval("calls"), "1");
}
