// The desktop module host: creation and the library-call order of a run,
// the hand-over of work from other threads to the main thread, and what the
// dispatcher reaches through the module fields.

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "DesktopFixture.h"
#include "engine/log/Log.h"

using namespace Platform;
using engine::LogCapture;
using Platform::WinModule::ModuleManager;

TEST_F(DesktopTest, RunMakesLibraryCallsInOrder) {
    MakeDesktop();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(ModuleManager::Instance, manager);
    EXPECT_EQ(EditorHelper::ModuleManagerInstance, manager);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "WebPageSdk_Create", "WebPageSdk_Init",
                           "Tarvo_Init(," + engine::Application::streamingAssetsPath + "/mervokpc.config)",
                           "Tarvo_InitGameActivity"}));
    // Adds no library call: the four from creation, two from OnEngineInit and one from quitting
    // make up the seven expected below.
    Frame();
    win->CallPlatformInterface(Envelope("OnEngineInit", Json::object()));
    world.ApplicationQuit();
    std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 7u);
    // The listener is set before the live SDK is initialised, and the order is part of the check.
    EXPECT_EQ(calls[4], "LiveSdk_setInfoListener");
    EXPECT_EQ(calls[5], "LiveSdk_Init(0,null)");
    EXPECT_EQ(calls[6], "Tarvo_UnInit(4660)");
    EXPECT_FALSE(manager->sdkModule->isInit);
}

TEST_F(DesktopTest, FailedInitStartsThePlatformClientAndIsNotRetried) {
    // Has to come before `MakeDesktop`, because the host already calls the library's init while it
    // is being created.
    Fake<void(int)>("FakeSdk_SetInitFails")(1);
    LogCapture log;
    MakeDesktop();
    EXPECT_TRUE(log.Contains("init fail = 0"));
    EXPECT_EQ(CallsStartingWith("Tarvo_StartPlatform"),
              std::vector<std::string>{"Tarvo_StartPlatform(null)"});
    EXPECT_FALSE(manager->sdkModule->isInit);

    Fake<void(int)>("FakeSdk_SetInitFails")(0);
    auto& sdk = *manager->sdkModule;
    sdk.isInit = true;  // A second SdkInit after success does not reach the library.
    EXPECT_TRUE(sdk.SdkInit());
    // The single call is the failed one from creation. The bracket in the prefix keeps
    // "Tarvo_InitGameActivity" from being counted.
    EXPECT_EQ(CallsStartingWith("Tarvo_Init(").size(), 1u);
}

TEST_F(DesktopTest, MissingLibraryIsAClearError) {
    engine::Settings::Set(OSTIK_MOBILEPCGAME_TARVO::SDKDLL::kSetting, "/nonexistent/libNoSuchSdk.so");
    // Without this the library opened under the previous setting could still serve the call, and
    // the bad path would never be tried.
    OSTIK_MOBILEPCGAME_TARVO::DesktopSdkLibrary::Instance().Reset();
    try {
        OSTIK_MOBILEPCGAME_TARVO::FennicGamePcSdkWrapper().Logout();
        // `FAIL` returns from the test instead of throwing, so the handler below does not swallow
        // it.
        FAIL() << "no error";
    } catch (const OSTIK_MOBILEPCGAME_TARVO::DesktopSdkError& e) {
        EXPECT_NE(std::string(e.what()).find("\"/nonexistent/libNoSuchSdk.so\" cannot be loaded"),
                  std::string::npos)
            << e.what();
    }
    // The default name is the publisher's file name.
    engine::Settings::Remove(OSTIK_MOBILEPCGAME_TARVO::SDKDLL::kSetting);
    OSTIK_MOBILEPCGAME_TARVO::DesktopSdkLibrary::Instance().Reset();
    try {
        OSTIK_MOBILEPCGAME_TARVO::FennicGamePcSdkWrapper().Logout();
        FAIL() << "no error";
    } catch (const OSTIK_MOBILEPCGAME_TARVO::DesktopSdkError& e) {
        EXPECT_NE(std::string(e.what()).find("KrivelFennicGameSdk_64"), std::string::npos);
    }
}

// A module that records the engine events it receives.
TEST_F(DesktopTest, ForeignThreadActionsRunNextFrameAfterModulesInEnqueueOrder) {
    MakeDesktop();
    Frame();
    std::vector<std::string> ran;
    std::thread a([&] { ModuleManager::InvokeInMainThread([&] { ran.push_back("a"); }); });
    // Joining the first thread before the second starts fixes the enqueue order; running both at
    // once would leave it to the scheduler.
    a.join();
    std::thread b([&] { ModuleManager::InvokeInMainThread([&] { ran.push_back("b"); }); });
    b.join();
    // The threads have finished, yet nothing ran: their actions were only queued and wait for the
    // next frame.
    EXPECT_TRUE(ran.empty());
    // On the main thread an action runs at once.
    ModuleManager::InvokeInMainThread([&] { ran.push_back("main"); });
    EXPECT_EQ(ran, std::vector<std::string>{"main"});
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"main", "a", "b"}));
}

// The first action throws during the drain on the main thread, where the error is caught and
// logged, so the second still gets its turn.
TEST_F(DesktopTest, FailingActionIsLoggedAndTheNextStillRuns) {
    std::vector<int> ran;
    std::thread t([&] {
        ModuleManager::InvokeInMainThread([] { throw std::runtime_error("boom"); });
        ModuleManager::InvokeInMainThread([&] { ran.push_back(2); });
    });
    // Both actions are in the queue once the thread has ended, so a single drain has to handle
    // them together.
    t.join();
    LogCapture log;
    ModuleManager::CheckQueue();
    EXPECT_EQ(ran, std::vector<int>{2});
    ASSERT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
    EXPECT_NE(log.Texts(engine::LogType::Error)[0].find("boom"), std::string::npos);
    // At once on the main thread: logged, and the caller goes on.
    EXPECT_NO_THROW(ModuleManager::InvokeInMainThread([] { throw std::runtime_error("now"); }));
    EXPECT_TRUE(log.Contains("now"));
}

TEST_F(DesktopTest, ActionQueuedDuringDrainRunsInSameDrain) {
    std::vector<int> ran;
    std::thread t([&] {
        ModuleManager::InvokeInMainThread([&] {
            ran.push_back(1);
            // The second action needs a thread of its own, because one invoked from the draining
            // main thread would run at once and never enter the queue. The join also means that
            // the drain must not hold the queue's lock while it runs an action; otherwise the
            // inner thread could not enqueue and both would wait forever.
            std::thread inner([&] { ModuleManager::InvokeInMainThread([&] { ran.push_back(2); }); });
            inner.join();
        });
    });
    t.join();
    ModuleManager::CheckQueue();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(DesktopTest, DispatcherReachesOnlyRegisteredModuleOperations) {
    MakeDesktop();
    struct Case {
        const char* func;
        const char* callBack;
        const char* logged;  // Error text the dispatcher writes, "" for none.
    };
    // Three ways to miss: an operation that is not registered on its module, a module that cannot
    // be found, and DoStop sent with a callback although only its plain form is reachable.
    const Case cases[] = {
        {"sdkModule.SDKInit", "", "SDKInit"},
        {"fatigueModule.OpenUserTerm", "cb_1", "Get Module(fatigueModule) Failed"},
        {"liveShowModule.DoStop", "cb_2", "DoStop"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        relayed.clear();
        win->CallPlatformInterface(Envelope(c.func, Json::object(), c.callBack));
        EXPECT_TRUE(log.Contains(c.logged)) << c.func;
        // A failed lookup sends nothing back to the scripts, even when the envelope names a
        // callback such as "cb_1".
        EXPECT_TRUE(relayed.empty()) << c.func;
    }
    // The log line alone would not prove that the stop was withheld, so the library's own record
    // is checked too.
    EXPECT_TRUE(CallsStartingWith("LiveSdk_doStop").empty());
    // The plain form of DoStop is reachable, and the editor's samples stay so.
    win->CallPlatformInterface(Envelope("liveShowModule.DoStop", Json::object()));
    EXPECT_EQ(CallsStartingWith("LiveSdk_doStop").size(), 1u);
    auto answer =
        win->CallPlatformInterfaceWithReturnValue(Envelope("test1", Json{{"a", 1}, {"b", true}, {"c", "x"}}));
    EXPECT_TRUE(answer.has_value());
    auto udid = win->CallPlatformInterfaceWithReturnValue(Envelope("GetAppUDID", Json::object()));
    // Fatal, because the next line dereferences the answer; an empty result still arrives wrapped
    // in an envelope with "_RESULT_".
    ASSERT_TRUE(udid.has_value());
    EXPECT_EQ(Json::parse(*udid).at("_RESULT_"), "");
}

// None of these operations needs a login first. The library receives booleans as numbers, so
// enable = true arrives as 1, and OpenUrl adds two zero arguments after the address.
TEST_F(DesktopTest, TypedOperationsBeforeLogin) {
    MakeDesktop();
    EXPECT_EQ(win->GetMediaID(), -1);
    EXPECT_EQ(win->GetAppUDID(), "");
    EXPECT_EQ(win->GetChannelId(), "9");
    EXPECT_EQ(win->GetSDKOSInt(), 0);
    EXPECT_FALSE(win->SdkIsHasLogin());
    EXPECT_EQ(win->GetPlatformVersion(), engine::Application::version);
    win->SdkRoleLogout("{}");
    win->OpenUrl("http://x/");
    win->SdkRestart();
    LogCapture log;
    win->CallPlatformInterface(Envelope("SetKeymappingEnable", Json{{"enable", true}}));
    // The log text is matched letter by letter, including its spelling, so it has to change
    // together with the module's message.
    EXPECT_TRUE(log.Contains("--- enalbe :True"));
    EXPECT_EQ(CallsStartingWith("Tarvo_OpenUrl"), std::vector<std::string>{"Tarvo_OpenUrl(http://x/,0,0)"});
    EXPECT_EQ(CallsStartingWith("Tarvo_Restart"), std::vector<std::string>{"Tarvo_Restart(1)"});
    EXPECT_EQ(CallsStartingWith("Tarvo_SetKeymappingEnable"),
              std::vector<std::string>{"Tarvo_SetKeymappingEnable(1)"});
}
