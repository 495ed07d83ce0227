// The in-process dispatcher: envelopes reach only methods listed in the
// explicit per-class tables, directly or through a desktop module.

#include <gtest/gtest.h>

#include <map>

#include "PlatformFixture.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "platform/facade/EditorHelper.h"

using namespace Platform;
using engine::LogCapture;

namespace {

// Builds a request as text. The parameters go in as a nested object, not as escaped text:
// Envelope("test1", {"a":1}) gives {"_FUNC_NAME_":"test1","_CALL_BACK_":"","_PARAMS_":{"a":1}}.
// The default empty key is still written, and the dispatcher then looks for the form of the method
// that takes no callback.
std::string Envelope(const std::string& func, const Json& params, const std::string& callBack = "") {
    return Json{{"_FUNC_NAME_", func}, {"_CALL_BACK_", callBack}, {"_PARAMS_", params}}.dump();
}

// Offers both forms a table can hold: Login takes parameters and returns its result, Pay also
// takes a callback, returns nothing and answers through that callback. Secret has the signature of
// Login, so its absence from the table is what keeps it out of reach.
class AccountModule : public DispatchTarget {
public:
    // The table is a function-local static, built on the first call and alive for the rest of the
    // program, so a derived class can safely chain to its address.
    static const PlatformMethodTable& Methods() {
        static const PlatformMethodTable table = [] {
            PlatformMethodTable t;
            t.Add("Login", &AccountModule::Login);
            t.Add("Pay", &AccountModule::Pay);
            return t;
        }();
        return table;
    }
    // Methods() is static and cannot be overridden, so this virtual leads from a DispatchTarget
    // pointer to the table of the actual class. A subclass that adds a table must override this
    // too, or its own entries would not be found.
    const PlatformMethodTable& PlatformMethods() const override { return Methods(); }
    // This text names the target in the error line of a failed call, as
    // FailuresAreLoggedWithTheTargetAndGiveNoAnswer expects.
    std::string DispatchTypeName() const override { return "AccountModule"; }

    // at() throws when "user" is missing; the failure test sends empty parameters to make use of
    // that.
    Json Login(const Json& p) { return Json{{"user", p.at("user")}}; }
    // Completes the callback before returning. With a void return there is no direct answer, so
    // Dispatch gives nullopt and the reply shows up in relayed.
    void Pay(const Json&, const PlatformCallBack& cb) { cb.onComplete(Json{{"paid", true}}); }
    // Public, but not in the table: envelopes cannot reach it.
    Json Secret(const Json&) {
        secretCalled = true;
        return Json(1);
    }
    // Set by Secret alone, so a test can tell that the method did not run even if the dispatcher
    // reported a failure.
    bool secretCalled = false;
};

// Its table chains to the base class's.
class RegionalAccountModule : public AccountModule {
public:
    // Hides the base's static function of the same name. Only Region is added here; Login and Pay
    // are found through the chained table, so "account.Login" still answers on a
    // RegionalAccountModule.
    static const PlatformMethodTable& Methods() {
        static const PlatformMethodTable table = [] {
            PlatformMethodTable t(&AccountModule::Methods());
            t.Add("Region", &RegionalAccountModule::Region);
            return t;
        }();
        return table;
    }
    const PlatformMethodTable& PlatformMethods() const override { return Methods(); }
    std::string DispatchTypeName() const override { return "RegionalAccountModule"; }
    Json Region(const Json&) { return Json("TH"); }
};

// A module manager with three ways to fail: an unknown name gives nullopt, a field that exists but
// is unset gives an optional holding a null pointer, and the name "broken" throws. The dispatcher
// has to treat all three as a failed lookup.
class Modules : public ModuleHost {
public:
    std::optional<DispatchTarget*> GetModuleField(std::string_view name) override {
        if (name == "broken") throw std::runtime_error("field read failed");
        auto it = fields.find(std::string(name));
        if (it == fields.end()) return std::nullopt;
        // May return an engaged optional around nullptr, so has_value() alone does not mean that
        // there is a module to call.
        return it->second;
    }
    // The pointers are not owned. The tests put local modules here, and those must outlive every
    // dispatch made through the map.
    std::map<std::string, DispatchTarget*> fields;  // Public module fields.
};

// Runs each test with an EditorHelper as the facade and no module manager. A test that needs
// modules points ModuleManagerInstance at its own local object.
class DispatcherTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        editor = MakePlatform<EditorHelper>();
        // The instance pointer is static and shared by all tests, so it is cleared before each one
        // as well as after.
        EditorHelper::ModuleManagerInstance = nullptr;
    }
    void TearDown() override {
        // By now the test's local Modules object is gone, so the static pointer would dangle if it
        // were left set.
        EditorHelper::ModuleManagerInstance = nullptr;
        PlatformTest::TearDown();
    }
    // nullopt means that there was no answer, while an empty string is an answer with no text. The
    // tests below rely on the difference.
    std::optional<std::string> Dispatch(const std::string& envelope) {
        return editor->CallPlatformInterfaceWithReturnValue(envelope);
    }
    EditorHelper* editor = nullptr;
};

}  // namespace

TEST_F(DispatcherTest, SampleServicesAnswerThroughTheirResults) {
    const Json abc{{"a", 1}, {"b", 2}, {"c", 3}};
    LogCapture log;
    EXPECT_EQ(Dispatch(Envelope("test1", abc)), R"({"_RESULT_":{"a":1234,"b":true,"c":"abcdddde"}})");
    // The whole list is compared, so both the lines and their order count: the name first, then
    // one line for each parameter in turn.
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{"---test1", "---test1 a 1", "---test1 b 2", "---test1 c 3"}));
    EXPECT_EQ(Dispatch(Envelope("test3", abc)), R"({"_RESULT_":[1,true,"cccccc"]})");
    log.Clear();
    EXPECT_EQ(Dispatch(Envelope("test4", abc)), std::nullopt);  // no result, no answer
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"---test4"});
    // An optional holding "" is not equal to nullopt, so this call did find a method, unlike a
    // name missing from the table.
    EXPECT_EQ(Dispatch(Envelope("CallPlatformInterface", abc)), "");
    EXPECT_TRUE(relayed.empty());
}

TEST_F(DispatcherTest, ACallbackMethodAnswersThroughTheReplyBeforeItReturns) {
    // Stays false until Dispatch is back. A reply that came later would see it as true and leave
    // repliedBeforeReturn false.
    bool returned = false;
    bool repliedBeforeReturn = false;
    // Takes the place of the fixture's callback, so it has to append to relayed itself for the
    // comparison below to work.
    editor->callback = [&](const std::string& f, const std::string& p) {
        repliedBeforeReturn = !returned;
        relayed.emplace_back(f, p);
    };
    // test2 answers twice: false as its direct result, and an object through the callback. In the
    // reply the parameters are JSON text inside a string, hence the escaped quotes, while the
    // request carried them as a nested object.
    EXPECT_EQ(Dispatch(Envelope("test2", Json::object(), "script_CS_3")), R"({"_RESULT_":false})");
    returned = true;
    EXPECT_TRUE(repliedBeforeReturn);
    // The key is the scripts' own, so the reply went to them.
    EXPECT_EQ(
        relayed,
        (std::vector<Relay>{
            {"OnCallbackFromPlatform",
             R"({"_CALL_BACK_":"script_CS_3","_PARAMS_":"{\"a\":1,\"b\":true,\"c\":\"abc\"}","_FUNC_NAME_":"OnInvokeCallBack","_USE_PLATFORM_PARAMS_":true})"}}));

    // Through the facade's own envelope call, the host callback answers.
    std::vector<Json> answers;
    relayed.clear();
    // Here the facade makes the key and registers the lambda under it, so the reply is taken by
    // the host and its entry removed. The reply to script_CS_3 found no entry and was passed on to
    // the scripts.
    std::optional<Json> result = PlatformHelper::CSCallPlatformInterfaceWithReturnValue(
        "test2", Json(), [&](const Json& j) { answers.push_back(j); });
    EXPECT_EQ(result, Json(false));
    EXPECT_EQ(answers, (std::vector<Json>{Json{{"a", 1}, {"b", true}, {"c", "abc"}}}));
    EXPECT_TRUE(PlatformHelper::resultCallBackMap.empty());
    EXPECT_TRUE(relayed.empty());

    // Without a callback key the (JSON) form is looked for, and test2 has none.
    LogCapture log;
    EXPECT_EQ(Dispatch(Envelope("test2", Json::object())), std::nullopt);
    EXPECT_TRUE(log.Contains("has not func(test2) call from _callPlatformInterface"));
}

// The two forms of a name are separate entries: test2 exists only with a callback and test1 only
// without. OnInit is a real operation of the facade but is in no table, so it is reported like the
// unknown name "nothing".
TEST_F(DispatcherTest, HasPlatformInterfaceReportsTheFormThatExists) {
    struct Case {
        const char* func;
        bool withCallBack;
        bool expected;
    } cases[] = {
        {"test2", false, false}, {"test2", true, true},    {"test1", false, true},
        {"test1", true, false},  {"OnInit", false, false}, {"nothing", false, false},
    };
    for (const auto& c : cases) {
        Json params{{"funcName", c.func}, {"hasCallBackFunc", c.withCallBack}};
        // A missing form is still a proper answer, {"_RESULT_":false}, and not nullopt.
        std::string expected = std::string(R"({"_RESULT_":)") + (c.expected ? "true" : "false") + "}";
        EXPECT_EQ(Dispatch(Envelope("HasPlatformInterface", params)), expected)
            << c.func << " " << c.withCallBack;
    }
}

TEST_F(DispatcherTest, OnlyTabledMethodsCanBeReached) {
    AccountModule account;
    Modules modules;
    modules.fields["account"] = &account;
    EditorHelper::ModuleManagerInstance = &modules;
    // Public operations of the facade and of a module that no table lists.
    for (const char* name : {"OnInit", "SdkLogin", "DoPay", "CallLua", "GetVersion", "OnCallbackFromCS",
                             "_callPlatformInterface", "SetDebug", "account.Secret", "account.Methods"}) {
        // A fresh capture for each name keeps lines logged for earlier names out of the check.
        LogCapture log;
        EXPECT_EQ(Dispatch(Envelope(name, Json::object())), std::nullopt) << name;
        EXPECT_TRUE(log.Contains("has not func(" + std::string(name) + ") call from _callPlatformInterface"))
            << name;
    }
    // The log line alone would not prove that nothing ran. The flag covers the module, the shell's
    // call list covers operations such as DoPay, and relayed covers messages to the scripts.
    EXPECT_FALSE(account.secretCalled);
    EXPECT_TRUE(shell->calls().empty());
    EXPECT_TRUE(relayed.empty());
}

TEST_F(DispatcherTest, TwoPieceNamesGoThroughTheModuleManager) {
    {
        LogCapture log;
        // With no manager set, the lookup logs its own error first and the general "has not func"
        // error follows.
        EXPECT_EQ(Dispatch(Envelope("account.Login", Json{{"user", "u1"}})), std::nullopt);
        EXPECT_EQ(log.Texts(engine::LogType::Error),
                  (std::vector<std::string>{"ModuleManager.Instance is null",
                                            "has not func(account.Login) call from _callPlatformInterface"}));
    }
    // Using the derived module lets the same field show both a method from the base table (Login)
    // and one from its own (Region).
    RegionalAccountModule account;
    Modules modules;
    modules.fields["account"] = &account;
    // The field exists but holds null, which differs from "missing", a name that is not in the
    // map.
    modules.fields["empty"] = nullptr;
    EditorHelper::ModuleManagerInstance = &modules;

    EXPECT_EQ(Dispatch(Envelope("account.Login", Json{{"user", "u1"}})), R"({"_RESULT_":{"user":"u1"}})");
    EXPECT_EQ(Dispatch(Envelope("account.Region", Json::object())), R"({"_RESULT_":"TH"})");
    // Pay returns void, so there is no direct answer; its reply goes to the scripts because the
    // host never registered script_CS_1.
    EXPECT_EQ(Dispatch(Envelope("account.Pay", Json::object(), "script_CS_1")), std::nullopt);
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_NE(relayed[0].second.find(R"("_CALL_BACK_":"script_CS_1")"), std::string::npos);
    // Three pieces keep the editor back-end as the target.
    EXPECT_EQ(Dispatch(Envelope("x.y.test4", Json::object())), std::nullopt);

    for (const char* module : {"missing", "empty", "broken"}) {
        LogCapture log;
        // The parameters would satisfy Login, so the failure can come only from the module lookup.
        EXPECT_EQ(Dispatch(Envelope(std::string(module) + ".Login", Json{{"user", "u1"}})), std::nullopt);
        EXPECT_TRUE(log.Contains("Get Module(" + std::string(module) + ") Failed")) << module;
    }
}

TEST_F(DispatcherTest, FailuresAreLoggedWithTheTargetAndGiveNoAnswer) {
    AccountModule account;
    Modules modules;
    modules.fields["account"] = &account;
    EditorHelper::ModuleManagerInstance = &modules;
    // Each case pairs an envelope with the exact first error line. The last one cannot be parsed,
    // so no function name is known yet: funcStr stays empty and the target is still the editor
    // back-end.
    struct Case {
        std::string envelope;
        const char* line;
    } cases[] = {
        {Envelope("test1", Json{{"a", 1}}),
         "_callPlatformInterface exception = Platform.EditorHelper, funcStr = test1"},
        {Envelope("account.Login", Json::object()),
         "_callPlatformInterface exception = AccountModule, funcStr = account.Login"},
        {Envelope("HasPlatformInterface", Json::object()),
         "_callPlatformInterface exception = Platform.EditorHelper, funcStr = HasPlatformInterface"},
        {"not an envelope", "_callPlatformInterface exception = Platform.EditorHelper, funcStr = "},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Dispatch(c.envelope), std::nullopt) << c.envelope;
        auto errors = log.Texts(engine::LogType::Error);
        // Stops the test on a wrong count, because errors[0] is read next. The first line names
        // the target and function; the content of the second is left open.
        ASSERT_EQ(errors.size(), 2u) << c.envelope;
        EXPECT_EQ(errors[0], c.line);
    }
    // Inside the engine's editor the error lines are suppressed.
    engine::Application::isEditor = true;
    LogCapture log;
    EXPECT_EQ(Dispatch(Envelope("nothing", Json::object())), std::nullopt);
    // The flag is static, so it must go back to false before the test ends, or later tests would
    // lose their error lines. The check between uses EXPECT, which does not leave the function
    // early.
    engine::Application::isEditor = false;
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(DispatcherTest, TheScriptsOwnEnvelopeComesBackToThem) {
    // The method called is the facade's own message entry. The dispatcher rebuilds the envelope
    // for it, turning the parameters into text and adding _USE_PLATFORM_PARAMS_.
    EXPECT_EQ(Dispatch(Envelope("OnCallbackFromPlatform", Json{{"q", 1}}, "lua_7")), std::nullopt);
    EXPECT_EQ(
        relayed,
        (std::vector<Relay>{
            {"OnCallbackFromPlatform",
             R"({"_FUNC_NAME_":"OnCallbackFromPlatform","_CALL_BACK_":"lua_7","_PARAMS_":"{\"q\":1}","_USE_PLATFORM_PARAMS_":true})"}}));
    // The asynchronous channel drops the answer but still runs the method.
    relayed.clear();
    // test2 would return false here, but this call has no return value. The one relayed reply is
    // the proof that the method ran.
    editor->CallPlatformInterface(Envelope("test2", Json::object(), "lua_8"));
    EXPECT_EQ(relayed.size(), 1u);
}
