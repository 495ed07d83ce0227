// The facade on "/Platform": lookup, back-end attachment, base defaults and
// the message handlers with their log rules.

#include <gtest/gtest.h>

#include <thread>

#include "PlatformFixture.h"
#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "platform/android/AndroidHelper.h"
#include "platform/facade/PlatformSwitcher.h"
#include "platform/facade/PlatformVariants.h"

using namespace Platform;
using engine::GameObject;
using engine::LogCapture;

// Lookup goes by the path "/Platform" and takes any class derived from PlatformHelper. The result
// is kept in a static reference that reads as empty once its object is destroyed, and the next
// call then searches again.
TEST_F(PlatformTest, GetHelperFindsAnyFacadeOnTheRootPlatformObjectAndCachesIt) {
    EXPECT_EQ(PlatformHelper::GetHelper(), nullptr);  // no Platform object yet

    GameObject* parent = GameObject::Create("Root");
    GameObject* nested = GameObject::Create("Platform");
    nested->transform()->SetParent(parent->transform(), false);
    // This object has the right name and component but sits at "/Root/Platform", so only its path
    // can rule it out.
    nested->AddComponent<PlatformHelper>();
    EXPECT_EQ(PlatformHelper::GetHelper(), nullptr);  // only the root path counts

    auto* first = MakePlatform<NonHelper>();
    EXPECT_EQ(PlatformHelper::GetHelper(), first);
    EXPECT_EQ(PlatformHelper::helper.Get(), first);

    // Once the cached object is destroyed, the next root "Platform" is found.
    engine::Object::DestroyImmediate(first->gameObject());
    // The first object has to be destroyed before this one is made; with both alive, the cached
    // one would still be returned.
    auto* second = MakePlatform<AndroidHelper>();
    EXPECT_EQ(PlatformHelper::GetHelper(), second);
}

TEST_F(PlatformTest, SwitcherAttachesTheAndroidBackEndWhenThePlatformObjectIsCreated) {
    GameObject* go = GameObject::Create("Platform");
    auto* switcher = go->AddComponent<PlatformSwitcher>();
    // Read straight after AddComponent with no Tick between, so the back-end has to be attached
    // while the switcher itself is being added.
    auto* attached = go->GetComponent<AndroidHelper>();
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(switcher->helper.Get(), attached);
    EXPECT_EQ(PlatformHelper::GetHelper(), attached);
    EXPECT_TRUE(shell->calls().empty());  // OnInit of the Android back-end asks nothing
}

TEST_F(PlatformTest, BaseDefaultsOfADeviceWithoutServices) {
    auto* f = MakePlatform<PlatformHelper>();
    // The default safe area is the whole screen, so the size is set to a known value for the
    // GetSafeArea check.
    engine::Screen::width = 1080;
    engine::Screen::height = 2340;
    EXPECT_EQ(f->GetVersion(), "999.999.999.999");
    PlatformHelper::BUNDLE_RES_VERSION = "1.2.3";
    PlatformHelper::PATCH_RES_VERSION = "45";
    EXPECT_EQ(f->GetVersion(), "1.2.3.45");
    EXPECT_EQ(f->GetChannelId(), "4");
    EXPECT_EQ(PlatformHelper::GetChannelIdInt(), 4);
    EXPECT_EQ(PlatformHelper::GetIOSVersion(), "");
    EXPECT_EQ(f->GetSDKOSInt(), 0);
    EXPECT_EQ(f->GetMediaID(), -1);
    EXPECT_EQ(f->GetRegionID(), -1);
    EXPECT_FALSE(f->SdkIsHasLogin());
    EXPECT_TRUE(f->IsAutoBrightness());
    EXPECT_FLOAT_EQ(f->GetBrightness(), 1.0f);
    EXPECT_FLOAT_EQ(f->GetAutoScreenBrightnessOrg(), 1.0f);
    EXPECT_EQ(f->GetPhoneTail(), std::nullopt);
    EXPECT_EQ(f->GetTimeZoneOffset("UTC"), 0);
    EXPECT_FALSE(f->CheckPermissions("CAMERA", true));
    EXPECT_EQ(f->GetSafeArea(), engine::Rect(0, 0, 1080, 2340));
    // The base facade answers with empty text, which CSCallPlatformInterfaceWithReturnValue reads
    // as a missing service.
    EXPECT_EQ(f->CallPlatformInterfaceWithReturnValue("{}"), std::string());

    // openedURLs is static and collects requests, so it is emptied first to leave just the one
    // made here.
    engine::Application::ResetRequests();
    f->OpenUrl("https://example.invalid/page");
    EXPECT_EQ(engine::Application::openedURLs, std::vector<std::string>{"https://example.invalid/page"});
    // Screen values are static too and would carry over into later tests.
    engine::Screen::Reset();
}

// With three roots, -5 is clamped to 0 and 100 to 2. The bound comes from each list's own length,
// so the single CDN_CONF entry answers for every index.
TEST_F(PlatformTest, ContentDeliveryRootsClampTheIndexAndAreEmptyUntilSet) {
    auto* f = MakePlatform<AndroidHelper>();
    // With an empty list there is no valid index to clamp to, so the result is an empty string.
    EXPECT_EQ(f->GetCDN_MAINPath(0), "");
    PlatformHelper::CDN_MAIN = {"m0", "m1", "m2"};
    PlatformHelper::CDN_CONF = {"c0"};
    struct Case {
        int index;
        const char* main;
    } cases[] = {{-5, "m0"}, {0, "m0"}, {1, "m1"}, {2, "m2"}, {100, "m2"}};
    for (const auto& c : cases) {
        EXPECT_EQ(f->GetCDN_MAINPath(c.index), c.main) << c.index;
        EXPECT_EQ(f->GetCDN_CONFPath(c.index), "c0") << c.index;
    }
}

TEST_F(PlatformTest, UpdateBrightnessGoesThroughTheOverriddenGetAndSet) {
    // Overrides both ends of the update, so the test can see that UpdateBrightness calls the
    // virtual methods and not the base versions.
    struct Dimmer : PlatformHelper {
        float GetBrightness() override { return 0.25f; }
        void SetBrightness(float value, bool save) override { sets.emplace_back(value, save); }
        std::vector<std::pair<float, bool>> sets;
    };
    auto* f = MakePlatform<Dimmer>();
    f->UpdateBrightness("1");
    ASSERT_EQ(f->sets.size(), 1u);
    // The value set is the 0.25 that GetBrightness returned; the "1" passed in does not become the
    // brightness.
    EXPECT_FLOAT_EQ(f->sets[0].first, 0.25f);
    EXPECT_FALSE(f->sets[0].second);
}

TEST_F(PlatformTest, EveryHandlerRelaysItsTextUnderItsScriptName) {
    MakePlatform<PlatformHelper>();
    GameObject* go = GameObject::Find("/Platform");
    // Walks the facade's own handler table, so a handler added there is tested without a change
    // here. Each entry pairs the message name with the script function it is relayed under, and
    // the two can differ.
    for (const auto& info : PlatformHelper::Handlers()) {
        relayed.clear();
        go->SendMessage(info.handler, std::string("text of ") + info.handler);
        // Ends the test if the handler relayed nothing, since relayed[0] is read next.
        ASSERT_EQ(relayed.size(), 1u) << info.handler;
        EXPECT_EQ(relayed[0].first, info.scriptFunction);
        EXPECT_EQ(relayed[0].second, std::string("text of ") + info.handler);
    }
    // The payment handlers speak to the scripts under the "Pay" names.
    relayed.clear();
    go->SendMessage("OnSdkDumSuccess", std::string("{\"order\":7}"));
    go->SendMessage("OnSdkDumFail", std::string("f"));
    go->SendMessage("OnSdkDumCancel", std::string("c"));
    EXPECT_EQ(relayed,
              (std::vector<Relay>{
                  {"OnSdkPaySuccess", "{\"order\":7}"}, {"OnSdkPayFail", "f"}, {"OnSdkPayCancel", "c"}}));
}

TEST_F(PlatformTest, HandlerLogLinesFollowTheDebugFlagAndAlwaysHandlersKeepTheirText) {
    auto* f = MakePlatform<PlatformHelper>();
    {
        LogCapture log;
        f->OnSdkLoginFail("x");
        EXPECT_TRUE(log.Texts().empty());  // debug handlers are quiet by default
    }
    // These handlers log with the debug flag off, and their line includes the message text.
    // OnSpriteAction has its own wording, so the lines are spelled out here and not built from the
    // name.
    struct Case {
        const char* handler;
        const char* expectedLine;
    } always[] = {
        {"OnSaveImageToGallery", "PlatformHelper.OnSaveImageToGallery arg"},
        {"IosQuestionTabReq", "PlatformHelper.IosQuestionTabReq arg"},
        {"OnSendAccurateKeyword", "PlatformHelper.OnSendAccurateKeyword arg"},
        {"OnReqCollectQues", "PlatformHelper.OnReqCollectQues arg"},
        {"OnSpriteAction", "Fairy OnSpriteAction JsonStr = arg"},
    };
    for (const auto& c : always) {
        LogCapture log;
        f->gameObject()->SendMessage(c.handler, std::string("arg"));
        EXPECT_EQ(log.Texts(), std::vector<std::string>{c.expectedLine}) << c.handler;
    }

    // With the callback unset a message has no effect, but the debug line
    // is still written.
    f->callback = nullptr;
    // Set before the capture starts, so the one line expected below belongs to the handler.
    f->SetDebug(true);
    relayed.clear();
    LogCapture log;
    f->OnReceiveLowMemory("low");
    // The debug line holds the handler's name but not its argument "low", unlike the lines of the
    // handlers above.
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"PlatformHelper.OnReceiveLowMemory"});
    EXPECT_TRUE(relayed.empty());
}

// Sends one recognisable token along each route that handles logins or payments, then searches
// every log line for it. Debug is switched on so that the handlers do write lines.
TEST_F(PlatformTest, TokensAndPaymentTextsNeverReachTheLog) {
    const std::string token = "tok-SECRET-4711";
    auto* f = MakePlatform<AndroidHelper>();
    f->SetDebug(true);
    LogCapture log;
    GameObject* go = f->gameObject();
    for (const char* handler : {"OnSdkLoginSucceed", "OnSdkLoginFail", "OnSdkLogoutSucceed",
                                "OnSdkInitSucceed", "OnSdkDumSuccess", "OnSdkDumFail", "OnSdkDumCancel"})
        go->SendMessage(handler, "{\"token\":\"" + token + "\"}");
    go->SendMessage("OnCallbackFromPlatform",
                    "{\"_FUNC_NAME_\":\"login\",\"_PARAMS_\":\"{\\\"token\\\":\\\"" + token + "\\\"}\"}");
    // A parser's error may quote the text it failed on, so broken input is a case of its own here.
    go->SendMessage("OnCallbackFromPlatform", "{\"token\":\"" + token + "\" broken");  // not JSON
    // Registers login.Refresh_CS_0, so the reply below gets as far as parsing its parameters and
    // fails there, and not earlier for want of a callback.
    PlatformHelper::CSCallPlatformInterface("login.Refresh", Json(), [](const Json&) {});
    go->SendMessage(
        "OnCallbackFromPlatform",
        "{\"_FUNC_NAME_\":\"OnInvokeCallBack\",\"_CALL_BACK_\":\"login.Refresh_CS_0\",\"_PARAMS_\":\"{" +
            token + "\"}");  // parameters not JSON
    f->DoPay("{\"sign\":\"" + token + "\"}");
    f->SetWeiXinKey("key", token);

    // The same calls on the desktop's default shell, which logs call names.
    AndroidShell::Install(nullptr);
    f->DoPay("{\"sign\":\"" + token + "\"}");
    f->SetWeiXinKey("key", token);
    f->CallPlatformInterfaceWithReturnValue("{\"_PARAMS_\":{\"token\":\"" + token + "\"}}");

    // Seven handler messages and the one valid OnCallbackFromPlatform message make eight. The two
    // broken ones raise an error before they are relayed.
    EXPECT_EQ(relayed.size(), 8u);
    // Without any lines the loop below would pass without having checked anything.
    EXPECT_FALSE(log.Texts().empty());
    for (const auto& line : log.Texts())
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    EXPECT_TRUE(log.Contains("DefaultShell send doPay"));
}

TEST_F(PlatformTest, OnShareAndTheAndroidBackPressRelayEmptyTexts) {
    auto* f = MakePlatform<AndroidHelper>();
    LogCapture log;
    f->OnShare();
    // The Android back-end relays an empty text whatever it is given, so the "{}" does not reach
    // the scripts. Its log line appears with debug off, while OnShare logs nothing.
    f->OnBackPressed("{}");
    EXPECT_EQ(relayed, (std::vector<Relay>{{"OnShare", ""}, {"OnBackPressed", ""}}));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"AndroidHelper.OnBackPressed"});
}

TEST_F(PlatformTest, ShellAnswersArriveAsMessagesOnALaterFrame) {
    MakePlatform<AndroidHelper>();
    AndroidShell::SendToPlatform("OnSdkLoginSucceed", "{\"uid\":1}");
    EXPECT_TRUE(relayed.empty());  // not within the call
    // One Tick delivers what SendToPlatform has queued.
    world.Tick(0.02f);
    EXPECT_EQ(relayed, (std::vector<Relay>{{"OnSdkLoginSucceed", "{\"uid\":1}"}}));
}

TEST_F(PlatformTest, ShellAnswersFromAnotherThreadArriveInOrderOnTheMainThread) {
    MakePlatform<AndroidHelper>();
    const std::thread::id mainThread = std::this_thread::get_id();
    // A plain bool is enough: the callback is expected to run during Tick on the main thread,
    // after the shell thread has ended.
    bool allOnMain = true;
    auto* f = PlatformHelper::GetHelper();
    f->callback = [&](const std::string& func, const std::string& param) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        relayed.emplace_back(func, param);
    };
    std::thread shellThread([] {
        for (int i = 0; i < 50; ++i)
            AndroidShell::SendToPlatform("OnReceiveLowMemory", std::to_string(i));
    });
    // Joining before the Tick means that all 50 messages are queued by then, so a single frame can
    // deliver them and the count is exact.
    shellThread.join();
    world.Tick(0.02f);
    ASSERT_EQ(relayed.size(), 50u);
    // The texts are the loop numbers 0 to 49, so a swapped or lost message shows up at its own
    // index.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(relayed[static_cast<std::size_t>(i)].second, std::to_string(i));
    EXPECT_TRUE(allOnMain);
}

TEST_F(PlatformTest, EngineSendMessageReachesEveryComponentOfThePlatformObject) {
    struct Listener : engine::GameBehaviour {
        // Registers in the constructor, so the component can take the message as soon as
        // AddComponent returns.
        Listener() {
            // The handler gets the component as a base reference and casts it back. any_cast needs
            // the exact type std::string and throws for anything else, such as a string literal.
            RegisterMessage("OnSdkLoginSucceed", [](engine::Component& self, const engine::MessageArg& arg) {
                static_cast<Listener&>(self).got.push_back(std::any_cast<std::string>(arg));
            });
        }
        std::vector<std::string> got;
    };
    // Sent before any facade exists. The listener's list below shows that this message is dropped
    // and not held for later.
    PlatformHelper::EngineSendMessage("OnSdkLoginSucceed", "lost");  // no facade: nothing happens
    auto* f = MakePlatform<AndroidHelper>();
    auto* listener = f->gameObject()->AddComponent<Listener>();
    PlatformHelper::EngineSendMessage("OnSdkLoginSucceed", "{\"uid\":3}");
    EXPECT_EQ(relayed, (std::vector<Relay>{{"OnSdkLoginSucceed", "{\"uid\":3}"}}));
    // The facade and the listener sit on the same object and each get the message once; the facade
    // taking it does not stop it from reaching the other component.
    EXPECT_EQ(listener->got, std::vector<std::string>{"{\"uid\":3}"});
}
