// Who may use the remote script console: the enabling setting, the client
// token (with the address it allows), and the limits that close a client
// which sends or receives too much.

#include "console_fixture.h"

namespace {

using consoletest::Client;
using consoletest::ConsoleTest;

TEST_F(ConsoleTest, WithoutTheSettingEnablingLogsOneWarningAndStartsNothing) {
    engine::Settings::Set(ADebugger::kEnabledKey, false);
    engine::LogCapture log;
    Enable();
    EXPECT_EQ(console->server(), nullptr);
    EXPECT_EQ(
        log.Texts(engine::LogType::Warning),
        std::vector<std::string>{
            "console: the remote script console is off; set devtools.console.enabled to true to start it"});
    Tick();
    EXPECT_EQ(console->ClientCount, 0);
}

class TokenTest : public ConsoleTest {
protected:
    TokenTest() { engine::Settings::Set(ADebugger::kTokenKey, "s3cret-token"); }
    engine::LogCapture log;  // every line of the test, to look for the token
    ~TokenTest() override {
        for (const std::string& line : log.Texts())
            EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
};

TEST_F(TokenTest, BeforeAuthOnlyQuitAndAuthAreServed) {
    const int port = Enable();
    Client c(port);
    ASSERT_TRUE(c.connected());
    c.Send("dolua x = 1\nluaprefix\nquit\n");
    ASSERT_TRUE(AwaitEof(c));
    EXPECT_EQ(c.Lines(), (std::vector<std::string>{"Not authorized", "Not authorized", "bye"}));
    EXPECT_EQ(Eval("x"), "nil");
}

TEST_F(TokenTest, TheRightTokenAuthorisesAndAWrongOneClosesWithoutAReply) {
    const int port = Enable();
    Client good(port);
    good.Send("auth s3cret-token\ndolua x = 7\n");
    ASSERT_TRUE(Await(good, 2));
    EXPECT_EQ(good.Lines(), (std::vector<std::string>{"Authorized", "DoLua x = 7"}));
    EXPECT_EQ(Eval("x"), "7");
    good.Forget();

    Client bad(port);
    bad.Send("AUTH s3cret-tokeN\ndolua y = 1\n");
    ASSERT_TRUE(AwaitEof(bad));
    EXPECT_EQ(bad.raw, "");
    EXPECT_EQ(Eval("y"), "nil");
    // Only the authorised client heard the second one come and go.
    ASSERT_TRUE(Await(good, 2));
    EXPECT_EQ(good.Lines(),
              (std::vector<std::string>{"2 connected, client count=2", "2 disconnected, client count=1"}));
}

TEST_F(TokenTest, LogLinesAndConnectMessagesReachOnlyAuthorisedClients) {
    const int port = Enable();
    Client waiting(port);
    Client authed(port);
    authed.Send("auth s3cret-token\n");
    ASSERT_TRUE(Await(authed, 1));
    authed.Forget();
    engine::Log::Info("for the authorised");
    ASSERT_TRUE(Await(authed, 1));
    Settle(waiting);
    EXPECT_EQ(authed.Lines(), std::vector<std::string>{"for the authorised"});
    EXPECT_EQ(waiting.raw, "");
}

TEST_F(TokenTest, AllInterfacesAreAllowedWithAToken) {
    console->ListenAddress = ADebugger::ADebugServer::kAnyAddress;
    Enable();
    ASSERT_NE(console->server(), nullptr);
    EXPECT_EQ(console->server()->listenAddress(), "0.0.0.0");
}

TEST_F(ConsoleTest, AllInterfacesWithoutATokenFallBackToLoopbackWithAWarning) {
    engine::LogCapture log;
    console->ListenAddress = ADebugger::ADebugServer::kAnyAddress;
    Enable();
    ASSERT_NE(console->server(), nullptr);
    EXPECT_EQ(console->server()->listenAddress(), "127.0.0.1");
    EXPECT_TRUE(log.Contains("listening on all interfaces needs the setting devtools.console.token"));
}

TEST_F(ConsoleTest, AnyOtherListenAddressFallsBackToLoopback) {
    engine::LogCapture log;
    console->ListenAddress = "10.1.2.3";
    Enable();
    EXPECT_EQ(console->server()->listenAddress(), "127.0.0.1");
    EXPECT_TRUE(log.Contains("listen address '10.1.2.3' is neither 127.0.0.1 nor 0.0.0.0"));
}

TEST_F(ConsoleTest, APendingLineOverTheLimitClosesThatClientWithoutAReply) {
    engine::Settings::Set(ADebugger::kMaxLineKey, 64);
    const int port = Enable();
    auto other = Connect(port);
    auto c = Connect(port, 1);
    ASSERT_TRUE(Await(*other, 2));
    other->Forget();
    c->Forget();
    c->Send("dolua x = 1\n" + std::string(65, 'a'));
    ASSERT_TRUE(AwaitEof(*c));
    EXPECT_EQ(c->Lines(), std::vector<std::string>{"DoLua x = 1"});  // the complete line still ran
    ASSERT_TRUE(Await(*other, 2));
    EXPECT_EQ(other->Lines()[0], "2 disconnected, client count=1");
    EXPECT_EQ(other->Lines()[1], "console: closed connection 2: a line passed 64 bytes");

    // A complete line over the limit closes too, and runs nothing.
    auto d = Connect(port, 1);
    d->Send("dolua y = 1 --" + std::string(60, 'b') + "\n");
    ASSERT_TRUE(AwaitEof(*d));
    EXPECT_EQ(Eval("y"), "nil");
}

TEST_F(ConsoleTest, OutputOverTheLimitClosesThatClientWithoutAReply) {
    engine::Settings::Set(ADebugger::kMaxOutputKey, 200);
    const int port = Enable();
    auto c = Connect(port);
    c->Forget();
    // One reply larger than the whole allowance.
    c->Send("dolua s = '" + std::string(300, 'x') + "'\n");
    ASSERT_TRUE(AwaitEof(*c));
    EXPECT_EQ(c->raw, "");
    EXPECT_EQ(Eval("s"), "nil");  // a closed sender's command does not run
}

TEST_F(ConsoleTest, ConnectionsPastTheClientLimitAreClosedAndTakeNoId) {
    engine::Settings::Set(ADebugger::kMaxClientsKey, 2);
    engine::LogCapture log;
    const int port = Enable();
    auto a = Connect(port);
    auto b = Connect(port);
    Client third(port);
    ASSERT_TRUE(AwaitEof(third));
    EXPECT_EQ(third.raw, "");
    EXPECT_TRUE(log.Contains("console: refused a connection: 2 clients are connected already"));
    b.reset();
    ASSERT_TRUE(TickUntil([&] { return console->ClientCount == 1; }));
    auto d = Connect(port, 1);
    EXPECT_EQ(d->Lines(), std::vector<std::string>{"3 connected, client count=2"});
}

TEST_F(ConsoleTest, ALimitBelowOneIsReportedAndTheDefaultKept) {
    engine::Settings::Set(ADebugger::kMaxClientsKey, 0);
    engine::LogCapture log;
    Enable();
    EXPECT_EQ(console->server()->limits().maxClients, 8);
    EXPECT_TRUE(log.Contains("setting devtools.console.maxClients must be from 1 to 1024; using 8"));
}

}  // namespace
