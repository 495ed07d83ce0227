// The Android back-end against the recording shell: every call name,
// argument text and result conversion, then the failure rules.

#include <gtest/gtest.h>

#include <functional>

#include "PlatformFixture.h"
#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "platform/android/AndroidHelper.h"
#include "platform/facade/PlatformError.h"
#include "platform/android/ShellAnswers.h"

using namespace Platform;
using Bridge = RecordingShell::Bridge;

namespace {

// Checks how facade operations become shell calls and how the shell's text answers become typed
// results. A table pairs operations with the expected bridge, call name and argument text; one
// loop runs every row on a single facade, with the `Show` overloads turning results into text for
// comparison. The other tests cover what a table row cannot: operations that send nothing, results
// built from two calls, log lines, unreadable answers, shell errors and the default shell. Answers
// are scripted by call name before the operation runs, and the recorded calls and open handles are
// read afterwards.
std::string Show(bool v) {
    return v ? "true" : "false";
}
std::string Show(float v) {
    return FormatFloat(v);
}
std::string Show(std::int64_t v) {
    return std::to_string(v);
}
std::string Show(int v) {
    return std::to_string(v);
}
std::string Show(const std::string& v) {
    return v;
}
// Keeps a null answer apart from an empty one: no value gives "<null>", an empty string stays "".
// The overload is picked by the operation's return type, so a `const char*` would go to the bool
// overload, a built-in conversion being preferred to building a string.
std::string Show(const std::optional<std::string>& v) {
    return v ? *v : "<null>";
}

// One line of the mapping table. The fields are filled by position, and `OP` or `VOID_OP` supplies
// the first two at once, so a new field must not go between `op` and `call`.
struct Row {
    const char* op;                                   // Operation under test.
    std::function<std::string(AndroidHelper&)> call;  // Runs it; its result as text ("" for none).
    Bridge bridge;                                    // Expected bridge.
    const char* name;                                 // Expected call name.
    std::string json;                                 // Expected argument text.
    // `std::nullopt` scripts a null answer, which differs from an empty text; getPhoneBrand uses
    // it to show that null comes through as null.
    std::optional<std::string> answer;                // The shell's scripted answer.
    std::string result;                               // Expected result as text.
};

// Expands to two initializers, the expression's source text and a lambda that runs it on `h`.
// Commas inside the operation's own parentheses do not split the macro argument. The lambda
// captures by reference, so locals such as `env` must outlive the table.
#define OP(expr) #expr, [&](AndroidHelper & h) { return Show(h.expr); }
// For operations without a result; the empty string returned here has to match an empty `result`
// in the row.
#define VOID_OP(expr) \
#expr, [&](AndroidHelper& h) { h.expr; return std::string(); }

}  // namespace

// Every row has to produce exactly one shell call, so an operation that sends nothing or makes two
// calls belongs in a test of its own.
TEST_F(PlatformTest, AndroidMappingTable) {
    auto* facade = MakePlatform<AndroidHelper>();
    // The keys are deliberately out of alphabetical order: the recordEvent row expects zeta before
    // alpha, so a map or JSON type that sorts its keys would fail it.
    TextMap event{{"zeta", "1"}, {"alpha", "two"}};
    const std::string env = R"({"_FUNC_NAME_":"m.F","_CALL_BACK_":"","_PARAMS_":{}})";
    // The bridge also decides the expected Java class in the loop below: `S` goes with
    // `PLATFORM_CLASS`, `A` with `SDK_JAVA_CLASS`.
    const Bridge S = Bridge::Sync, A = Bridge::Async;
    // The conversions differ between operations. Brightness is scaled by 255: "51" reads as 0.2
    // and 0.5 is sent as "127.5", but GetAutoScreenBrightnessOrg returns 51 unscaled. Time zone
    // offsets come in milliseconds and are cut toward zero to seconds: "7000" gives 7, "-1500"
    // gives -1. A login flag is true for "1" and false for "true", while a permission answer is
    // true for "TRUE" and false for "1". The web shares send a leading type number and move the
    // first argument to the end: "u", "t", "p", "d" becomes "2&t&p&d&u" for WeChat.
    const std::vector<Row> rows = {
        {OP(GetPlatformVersion()), S, "getAndroidVersion", "", "2.4.1", "2.4.1"},
        {VOID_OP(CallPlatformInterface(env)), A, "CallPlatformInterface", env, "", ""},
        {OP(CallPlatformInterfaceWithReturnValue(env)), S, "CallPlatformInterface", env, R"({"_RESULT_":1})",
         R"({"_RESULT_":1})"},
        {VOID_OP(SdkLogin()), A, "doLogin", "", "", ""},
        {OP(SdkIsHasLogin()), S, "isHasLogin", "", "1", "true"},
        {OP(SdkIsHasLogin()), S, "isHasLogin", "", "true", "false"},
        {VOID_OP(SdkLogout()), A, "doLogout", "", "", ""},
        {VOID_OP(SdkRoleCreate("{\"role\":1}")), A, "OnRoleCreate", "{\"role\":1}", "", ""},
        {VOID_OP(SdkRoleLogin("{\"role\":2}")), A, "OnRoleLogin", "{\"role\":2}", "", ""},
        {VOID_OP(SdkRoleLevelUp("{\"role\":3}")), A, "OnRoleLevelUp", "{\"role\":3}", "", ""},
        {VOID_OP(PickImage("avatar")), A, "pickImage", "avatar", "", ""},
        {VOID_OP(CosUpload("bk", "cos/p", "/src", "sg")), A, "CosUpload",
         R"({"bucket":"bk","cosPath":"cos/p","srcPath":"/src","sign":"sg"})", "", ""},
        {"RecordEvent",
         [&](AndroidHelper& x) {
             // The event name joins the hints in one flat object under the key "event", ahead of
             // the map's own entries.
             x.RecordEvent("login", event);
             return std::string();
         },
         A, "recordEvent", R"({"event":"login","zeta":"1","alpha":"two"})", "", ""},
        {VOID_OP(OpenUrl("https://x.invalid/")), A, "openUrl", "https://x.invalid/", "", ""},
        {OP(IsFromGameCenter()), S, "isFromGameCenter", "", "0", "false"},
        {VOID_OP(LaunchGameCenter()), S, "launchGameCenter", "", "ignored", ""},
        {OP(GetSafeAreaX()), S, "GetSafeAreaX", "", "40", "40"},
        {OP(GetSafeAreaY()), S, "GetSafeAreaY", "", "90", "90"},
        {VOID_OP(CopyToPasteboard("copied")), S, "copyToPasteboard", "copied", "", ""},
        {OP(GetBrightness()), S, "getBrightness", "", "51", "0.2"},
        {OP(GetManualScreenBrightness()), S, "getManualScreenBrightness", "", "102", "0.4"},
        {OP(GetAutoScreenBrightness()), S, "getAutoScreenBrightness", "", "255", "1"},
        {OP(GetAutoScreenBrightnessOrg()), S, "getAutoScreenBrightnessOrg", "", "51", "51"},
        {VOID_OP(SetBrightness(0.5f, true)), S, "setBrightness", "127.5,1", "", ""},
        {VOID_OP(SetBrightness(1.0f, false)), S, "setBrightness", "255,0", "", ""},
        {VOID_OP(UpdateBrightness("2")), S, "updateBrightness", "2", "", ""},
        {OP(IsAutoBrightness()), S, "isAutoBrightness", "", "1", "true"},
        {VOID_OP(SeeQRCode()), A, "seeQRCode", "", "", ""},
        {OP(GetDeviceToken()), S, "getDeviceUDID", "", "udid-77", "udid-77"},
        {VOID_OP(SetCrashReportVersionInfo("1.2.3")), S, "resetVersionCode", "1.2.3", "", ""},
        {VOID_OP(SetCrashReportUid("u9")), S, "setCrashReportUid", "u9", "", ""},
        {VOID_OP(DoPay("{\"amount\":6}")), A, "doPay", "{\"amount\":6}", "", ""},
        {OP(GetPhoneTail()), S, "getPhoneTail", "", "1234", "1234"},
        {OP(GetPhoneBrand()), S, "getPhoneBrand", "", std::nullopt, "<null>"},
        {OP(BindOrChangeBindPhone()), S, "bindOrChangeBindPhone", "", "bound", "bound"},
        {OP(VerifyPhoneState()), S, "verifyPhoneState", "", "ok", "ok"},
        {OP(GetDefaultTimeZone()), S, "GetDefaultTimeZone", "", "Asia/Bangkok", "Asia/Bangkok"},
        {OP(GetTimeZoneOffset("Asia/Bangkok")), S, "GetTimeZoneOffset", "Asia/Bangkok", "7000", "7"},
        {OP(GetTimeZoneOffset("X")), S, "GetTimeZoneOffset", "X", "-1500", "-1"},
        {OP(GetTimeZoneRawOffset("Asia/Bangkok")), S, "GetTimeZoneRawOffset", "Asia/Bangkok", "25200000",
         "25200"},
        {OP(IsDaylightTime("Europe/Paris")), S, "IsDaylightTime", "Europe/Paris", "1", "true"},
        {VOID_OP(StartRecordScreen()), S, "StartRecordScreen", "", "", ""},
        {VOID_OP(StopRecordScreen(true)), S, "StopRecordScreen", "1", "", ""},
        {VOID_OP(StopRecordScreen(false)), S, "StopRecordScreen", "0", "", ""},
        {VOID_OP(CancelRecordScreen()), S, "CancelRecordScreen", "", "", ""},
        {OP(IsSystemSupportScreenRecord()), S, "IsSystemSupportScreenRecord", "", "1", "true"},
        {OP(IsScreenRecording()), S, "IsScreenRecording", "", "0", "false"},
        {VOID_OP(AddAFEvent("buy", "item", "sword")), A, "addAFEvent",
         R"({"eventName":"buy","key":"item","value":"sword"})", "", ""},
        {VOID_OP(SetAvatarUrl("1", "http://a.invalid/p.png")), A, "SetAvatarUrl",
         R"({"Type":"1","Address":"http://a.invalid/p.png"})", "", ""},
        {VOID_OP(ShowSprite("{\"q\":1}")), A, "ShowSprite", "{\"q\":1}", "", ""},
        {VOID_OP(HideSprite()), A, "HideSprite", "", "", ""},
        {VOID_OP(CloseSprite()), A, "CloseSprite", "", "", ""},
        {VOID_OP(SetWeiXinKey("key", "secret")), A, "SetWeiXinKey", "key&secret", "", ""},
        {VOID_OP(SaveImageToGallery("/shot.png")), A, "SaveImageToGallery", "/shot.png", "", ""},
        {VOID_OP(ShareWeChat("p", "i")), A, "ShareWeiChat", "p&i", "", ""},
        {VOID_OP(ShareWeChatWeb("u", "t", "p", "d")), A, "ShareWeb", "2&t&p&d&u", "", ""},
        {VOID_OP(ShareMoments("p", "i")), A, "ShareMoments", "p&i", "", ""},
        {VOID_OP(ShareMomentsWeb("u", "t", "p", "d")), A, "ShareWeb", "1&t&p&d&u", "", ""},
        {VOID_OP(ShareWeiBo("p", "i")), A, "ShareWeiBo", "p&i", "", ""},
        {VOID_OP(ShareWeiBoWeb("u", "t", "p", "d")), A, "ShareWeb", "3&t&p&d&u", "", ""},
        {VOID_OP(ShareContent(5, "p", "i")), A, "ShareContent", "5&p&i", "", ""},
        {VOID_OP(ShareWebContent(4, "u", "t", "p", "d")), A, "ShareWeb", "4&t&p&d&u", "", ""},
        {OP(CheckPermissions("CAMERA", true)), S, "checkPermissions", "CAMERA&True", "TRUE", "true"},
        {OP(CheckPermissions("CAMERA", false)), S, "checkPermissions", "CAMERA&False", "false", "false"},
        {OP(CheckPermissions("CAMERA", true)), S, "checkPermissions", "CAMERA&True", "1", "false"},
    };
    for (const auto& row : rows) {
        // Adds the operation's source text to each failure, since all rows fail at the same few
        // lines.
        SCOPED_TRACE(row.op);
        // Dropping the previous row's calls lets the check below expect exactly one, and makes
        // index 0 this row's call.
        shell->ClearCalls();
        // Scripted per row because call names repeat: isHasLogin is answered "1" in one row and
        // "true" in the next.
        shell->Answer(row.name, row.answer);
        EXPECT_EQ(row.call(*facade), row.result);
        // Fatal, because the next line indexes the list; a row that sends nothing ends the whole
        // table here.
        ASSERT_EQ(shell->calls().size(), 1u);
        const auto& call = shell->calls()[0];
        EXPECT_EQ(call.bridge, row.bridge);
        EXPECT_EQ(call.className,
                  row.bridge == S ? AndroidHelper::PLATFORM_CLASS : AndroidHelper::SDK_JAVA_CLASS);
        // The Java method is the same for every row. The operation's name travels as the first
        // argument and its parameter text as the second, which is empty when there are no
        // parameters.
        EXPECT_EQ(call.method, "jniCall");
        EXPECT_EQ(call.args, (std::vector<std::string>{row.name, row.json}));
        // Checked in every row, so a leaked handle is reported against the operation that left it
        // open.
        EXPECT_EQ(shell->openHandles(), 0);
    }
}

// These operations answer from the facade alone. The version text matches the two start values set
// by `PlatformTest`, "999.999.999" and "999", joined by a dot, so changing either there changes
// the expectation here.
TEST_F(PlatformTest, AndroidOperationsThatNeverReachTheShell) {
    auto* h = MakePlatform<AndroidHelper>();
    engine::LogCapture log;
    h->SetGameInfoWithRoleId("r", "n", "s", "sn");
    EXPECT_EQ(h->GetMediaID(), 2);
    h->DoPay("");  // no parameters: nothing is sent
    h->OnInit();
    EXPECT_EQ(h->GetVersion(), "999.999.999.999");
    EXPECT_EQ(h->GetChannelId(), "4");
    EXPECT_EQ(h->GetRegionID(), -1);
    EXPECT_EQ(h->SdkIsDuringAppCheck(), 0);
    h->SdkRoleLogout("{}");
    h->AccountManager("{}");
    EXPECT_FALSE(h->ShouldShareWithType("{}"));
    // One check after all the operations is enough, as nothing clears the recorded calls in
    // between.
    EXPECT_TRUE(shell->calls().empty());
    // Compares the complete log, so GetMediaID is the only operation here that may write a line.
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"GetMediaID, media id = 2"});
}

// With a 1080 x 2340 screen and insets of 40 and 90, the width is 1080 - 2 * 40 = 1000 and the
// height is 2340 - 90 = 2250. The bottom edge gets no inset.
TEST_F(PlatformTest, AndroidSafeAreaTakesTheSideInsetTwiceAndTheTopOnce) {
    auto* h = MakePlatform<AndroidHelper>();
    engine::Screen::width = 1080;
    engine::Screen::height = 2340;
    shell->Answer("GetSafeAreaX", "40");
    shell->Answer("GetSafeAreaY", "90");
    engine::LogCapture log;
    EXPECT_EQ(h->GetSafeArea(), engine::Rect(40, 90, 1000, 2250));
    // Each inset is asked for once, x before y, although the side inset is used twice.
    ASSERT_EQ(shell->calls().size(), 2u);
    EXPECT_EQ(shell->calls()[0].name(), "GetSafeAreaX");
    EXPECT_EQ(shell->calls()[1].name(), "GetSafeAreaY");
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{"GetSafeArea, x = 40, y = 90, width = 1000, height = 2250"});
    // The screen size is static and `PlatformTest` does not restore it, so it has to be put back
    // here for later tests.
    engine::Screen::Reset();
}

// The log keeps the caller's argument order, "u t p d", unlike the text sent to the shell, where
// "u" comes last. Booleans are written as "True" and "False", and the permission line also shows
// the converted answer.
TEST_F(PlatformTest, AndroidLogLinesOfSharingAndPermissions) {
    auto* h = MakePlatform<AndroidHelper>();
    shell->Answer("checkPermissions", "true");
    engine::LogCapture log;
    h->SaveImageToGallery("/shot.png");
    h->ShareWeiBoWeb("u", "t", "p", "d");
    h->CheckPermissions("CAMERA", false);
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{
                  "AndroidHelper.SaveImageToGallery()   /shot.png",
                  "AndroidHelper.ShareWeiBoWeb()   u t p d",
                  "AndroidHelper.CheckPermissions permissions:CAMERA requestIfNeeded:False granted:True",
              }));
}

// Numbers have to be readable as a whole: words, an empty text, null, a fraction for an integer
// inset and trailing characters all raise. A login or daylight flag raises on null only; another
// text such as "true" just reads as false for the login flag, as the mapping table shows.
TEST_F(PlatformTest, AndroidAnswersThatCannotBeReadRaise) {
    auto* h = MakePlatform<AndroidHelper>();
    // The lambdas use `h` by reference and run inside the loop below, after each case's answer has
    // been scripted.
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        std::function<void()> call;
    } cases[] = {
        {"getBrightness", "bright", [&] { h->GetBrightness(); }},
        {"getBrightness", "", [&] { h->GetBrightness(); }},
        {"getBrightness", std::nullopt, [&] { h->GetBrightness(); }},
        {"GetSafeAreaX", "4.5", [&] { h->GetSafeAreaX(); }},
        {"GetTimeZoneOffset", "7e3x", [&] { h->GetTimeZoneOffset("X"); }},
        {"isHasLogin", std::nullopt, [&] { h->SdkIsHasLogin(); }},
        {"IsDaylightTime", std::nullopt, [&] { h->IsDaylightTime("X"); }},
    };
    for (const auto& c : cases) {
        shell->Answer(c.name, c.answer);
        EXPECT_THROW(c.call(), PlatformError) << c.name << " " << c.answer.value_or("<null>");
    }
    // A null answer to a permission check is simply not granted.
    shell->Answer("checkPermissions", std::nullopt);
    EXPECT_FALSE(h->CheckPermissions("CAMERA", true));
}

// Covers one call with a result and one without, as both have to let the shell's error through.
// The handle count is read after both throws, so a release that is skipped when an error passes
// would show up here. Failed calls are still recorded, hence two.
TEST_F(PlatformTest, ShellErrorsReachTheCallerAfterTheHandleIsReleased) {
    auto* h = MakePlatform<AndroidHelper>();
    shell->Fail("getDeviceUDID", "shell exploded");
    shell->Fail("doLogin", "no account service");
    EXPECT_THROW(h->GetDeviceToken(), ShellError);
    EXPECT_THROW(h->SdkLogin(), ShellError);
    EXPECT_EQ(shell->openHandles(), 0);
    EXPECT_EQ(shell->calls().size(), 2u);
}

// `JavaMethodCall` and `doSdk` wrap the name and text into the usual two-element argument list.
// `onFuncCall` instead names the Java method itself and passes its list on unchanged, whatever its
// length.
TEST_F(PlatformTest, ScriptsReachAnyShellCallThroughTheStaticBridges) {
    shell->Answer("customCall", "answer");
    EXPECT_EQ(AndroidHelper::JavaMethodCall("customCall", "{\"a\":1}"), std::optional<std::string>("answer"));
    AndroidHelper::doSdk("customSend", "x");
    AndroidHelper::onFuncCall("otherEntry", {"p", "q", "r"});
    ASSERT_EQ(shell->calls().size(), 3u);
    EXPECT_EQ(shell->calls()[1].args, (std::vector<std::string>{"customSend", "x"}));
    EXPECT_EQ(shell->calls()[2].method, "otherEntry");
    EXPECT_EQ(shell->calls()[2].args, (std::vector<std::string>{"p", "q", "r"}));
    EXPECT_EQ(shell->openHandles(), 0);
}

TEST_F(PlatformTest, TheDefaultShellAnswersTheFacadesOwnDefaults) {
    // Replaces the recording shell that `SetUp` installed, so from here on the scripted answers
    // and `calls()` play no part.
    AndroidShell::Install(nullptr);
    auto* h = MakePlatform<AndroidHelper>();
    // A plain facade outside the scene supplies the expected values, so the two sides are compared
    // without repeating the defaults here.
    PlatformHelper base;
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(h->GetBrightness(), base.GetBrightness());
    EXPECT_FLOAT_EQ(h->GetManualScreenBrightness(), base.GetManualScreenBrightness());
    EXPECT_FLOAT_EQ(h->GetAutoScreenBrightness(), base.GetAutoScreenBrightness());
    EXPECT_FLOAT_EQ(h->GetAutoScreenBrightnessOrg(), base.GetAutoScreenBrightnessOrg());
    EXPECT_EQ(h->SdkIsHasLogin(), base.SdkIsHasLogin());
    EXPECT_EQ(h->IsFromGameCenter(), base.IsFromGameCenter());
    EXPECT_EQ(h->IsAutoBrightness(), base.IsAutoBrightness());
    EXPECT_EQ(h->GetSafeAreaX(), base.GetSafeAreaX());
    EXPECT_EQ(h->GetSafeArea(), base.GetSafeArea());
    EXPECT_EQ(h->GetDeviceToken(), base.GetDeviceToken());
    EXPECT_EQ(h->GetPhoneTail(), base.GetPhoneTail());
    EXPECT_EQ(h->VerifyPhoneState(), base.VerifyPhoneState());
    EXPECT_EQ(h->GetDefaultTimeZone(), base.GetDefaultTimeZone());
    EXPECT_EQ(h->GetTimeZoneOffset("X"), base.GetTimeZoneOffset("X"));
    EXPECT_EQ(h->IsDaylightTime("X"), base.IsDaylightTime("X"));
    EXPECT_EQ(h->IsScreenRecording(), base.IsScreenRecording());
    EXPECT_EQ(h->CheckPermissions("CAMERA", true), base.CheckPermissions("CAMERA", true));
    EXPECT_EQ(PlatformHelper::CSCallPlatformInterfaceWithReturnValue("m.F"), std::nullopt);
    EXPECT_TRUE(log.Contains("DefaultShell call getBrightness"));
    for (const auto& line : log.Texts())  // call names only, never arguments
        if (line.rfind("DefaultShell", 0) == 0) {
            // "CAMERA" was passed to CheckPermissions above, so this would catch an argument
            // written to the log.
            EXPECT_EQ(line.find("CAMERA"), std::string::npos) << line;
        }

    // A milestone shows its event name, never its hints.
    h->RecordEvent("startgame", {{"token", "secret-hint"}});
    EXPECT_TRUE(log.Contains("DefaultShell send recordEvent startgame"));
    for (const auto& line : log.Texts())
        EXPECT_EQ(line.find("secret-hint"), std::string::npos) << line;

    // The default shell takes the Android version from this setting. Settings outlive the test, so
    // the entry is removed again below.
    engine::Settings::Set("platform.androidVersion", "3.1.4");
    EXPECT_EQ(h->GetPlatformVersion(), "3.1.4");
    engine::Settings::Remove("platform.androidVersion");
}
