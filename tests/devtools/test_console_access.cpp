// Who may use the remote script console: the enabling setting, the client
// token (with the address it allows) and its file, the limits that close a
// client which sends or receives too much or waits too long, and the share
// of each frame that command lines may take.

#include "console_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

namespace {

using consoletest::Client;
using consoletest::ConsoleTest;

// With the setting off, enabling makes no server object at all. Comparing the whole list of
// warnings shows that there is exactly one, and the tick shows that a console without a server
// gets through a frame.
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

// Sets a token before the console is enabled and captures the log for the whole test. On the way
// out it searches every line for the beginning of the token, which also catches a mistyped one
// that a client sent.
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
    // A plain Client is used because a client that is not authorised gets no connected message
    // that one could wait for.
    Client c(port);
    ASSERT_TRUE(c.connected());
    c.Send("dolua x = 1\nluaprefix\nquit\n");
    ASSERT_TRUE(AwaitEof(c));
    // Each refused command gets an answer and the connection goes on, so the quit on the third
    // line is still served.
    EXPECT_EQ(c.Lines(), (std::vector<std::string>{"Not authorized", "Not authorized", "bye"}));
    EXPECT_EQ(Eval("x"), "nil");
}

TEST_F(TokenTest, TheRightTokenAuthorisesAndAWrongOneClosesWithoutAReply) {
    const int port = Enable();
    Client good(port);
    good.Send("auth s3cret-token\ndolua x = 7\n");
    ASSERT_TRUE(Await(good, 2));
    // Authorising is answered with its own line; the client does not get its connected message
    // afterwards.
    EXPECT_EQ(good.Lines(), (std::vector<std::string>{"Authorized", "DoLua x = 7"}));
    EXPECT_EQ(Eval("x"), "7");
    good.Forget();

    Client bad(port);
    // The command word matches in any case but the token does not: only the last letter differs.
    // The connection closes at once, so the line behind it never runs.
    bad.Send("AUTH s3cret-tokeN\ndolua y = 1\n");
    ASSERT_TRUE(AwaitEof(bad));
    EXPECT_EQ(bad.raw, "");
    EXPECT_EQ(Eval("y"), "nil");
    // Only the authorised client heard the second one come and go.
    ASSERT_TRUE(Await(good, 2));
    // A client that is not authorised still takes an id and counts as connected, hence id 2 and a
    // count of 2.
    EXPECT_EQ(good.Lines(),
              (std::vector<std::string>{"2 connected, client count=2", "2 disconnected, client count=1"}));
}

TEST_F(TokenTest, LogLinesAndConnectMessagesReachOnlyAuthorisedClients) {
    const int port = Enable();
    // Connects first, so it would hear both the other client's arrival and the log line if such
    // messages went to everybody.
    Client waiting(port);
    Client authed(port);
    authed.Send("auth s3cret-token\n");
    ASSERT_TRUE(Await(authed, 1));
    authed.Forget();
    engine::Log::Info("for the authorised");
    ASSERT_TRUE(Await(authed, 1));
    // By now the authorised client has its line; the extra wait gives a wrong copy time to reach
    // this one.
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
    // The console still starts, but on loopback instead of the address asked for, and says so in
    // the log.
    EXPECT_EQ(console->server()->listenAddress(), "127.0.0.1");
    EXPECT_TRUE(log.Contains("listening on all interfaces needs the setting devtools.console.token"));
}

TEST_F(ConsoleTest, AnyOtherListenAddressFallsBackToLoopback) {
    engine::LogCapture log;
    // Just the two known addresses are accepted; even a well-formed one is replaced and never
    // bound.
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
    // The first line is complete and runs. The 65 bytes behind it have no LF yet but already pass
    // the limit of 64, so the server closes without waiting for the end of a line that might never
    // come.
    c->Send("dolua x = 1\n" + std::string(65, 'a'));
    ASSERT_TRUE(AwaitEof(*c));
    EXPECT_EQ(c->Lines(), std::vector<std::string>{"DoLua x = 1"});  // the complete line still ran
    // Closing is also logged, and log lines are forwarded, so the remaining client gets two
    // frames: the disconnect and then the reason.
    ASSERT_TRUE(Await(*other, 2));
    EXPECT_EQ(other->Lines()[0], "2 disconnected, client count=1");
    EXPECT_EQ(other->Lines()[1], "console: closed connection 2: a line passed 64 bytes");

    // A complete line over the limit closes too, and runs nothing.
    auto d = Connect(port, 1);
    // The line is 14 + 60 = 74 bytes long. The padding is a Lua comment, so the chunk itself is
    // valid and nothing but the limit keeps y unset.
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
    // The place is free only once the server has noticed the close; connecting earlier could be
    // refused like the third client.
    ASSERT_TRUE(TickUntil([&] { return console->ClientCount == 1; }));
    auto d = Connect(port, 1);
    // The refused connection took no id, and the id 2 of the client that left is not used again,
    // so the next one is 3.
    EXPECT_EQ(d->Lines(), std::vector<std::string>{"3 connected, client count=2"});
}

TEST_F(ConsoleTest, ALimitBelowOneIsReportedAndTheDefaultKept) {
    engine::Settings::Set(ADebugger::kMaxClientsKey, 0);
    engine::LogCapture log;
    Enable();
    // A value out of range is not moved to the nearest bound: 0 gives the default 8, not 1.
    EXPECT_EQ(console->server()->limits().maxClients, 8);
    EXPECT_TRUE(log.Contains("setting devtools.console.maxClients must be from 1 to 1024; using 8"));
}

TEST_F(TokenTest, AClientThatDoesNotAuthenticateInTimeIsClosedAndAnAuthorisedOneStays) {
    engine::Settings::Set(ADebugger::kAuthSecondsKey, 0.2);
    const int port = Enable();
    Client authed(port);
    authed.Send("auth s3cret-token\n");
    ASSERT_TRUE(Await(authed, 1));
    // Connects after the other client has authorised, so it is connection 2, the number in the log
    // line.
    Client waiting(port);
    ASSERT_TRUE(AwaitEof(waiting));
    EXPECT_EQ(waiting.raw, "");
    EXPECT_TRUE(log.Contains("console: closed connection 2: it did not authenticate within 0.2 s"));
    // The authorised client is older than the one just closed and is still connected: the time
    // limit ends with the auth.
    Settle(authed);
    EXPECT_FALSE(authed.eof);
    EXPECT_EQ(console->ClientCount, 1);
}

TEST_F(ConsoleTest, AClientThatSendsNothingForTheIdleLimitIsClosed) {
    engine::Settings::Set(ADebugger::kIdleSecondsKey, 0.4);
    engine::LogCapture log;
    const int port = Enable();
    auto quiet = Connect(port);
    auto busy = Connect(port);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!quiet->eof && std::chrono::steady_clock::now() < until) {
        busy->Send("luaprefix\n");
        // Ten rounds of 2 ms keep the busy client's commands far closer together than the limit of
        // 0.4 s, while the quiet one runs into it. The end time above keeps the loop from running
        // forever if the close never comes.
        for (int i = 0; i < 10; ++i) {
            Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        quiet->Pump();
        busy->Pump();
        busy->Forget();
    }
    EXPECT_TRUE(quiet->eof);
    EXPECT_TRUE(log.Contains("console: closed connection 1: it sent nothing for 0.4 s"));
    busy->Pump();
    EXPECT_FALSE(busy->eof);
}

// Eight connections that never authenticate used to take every place. They
// hold seven now; the eighth is on trial and goes after a second, and the
// next client with the token gets in.
TEST_F(TokenTest, IdleConnectionsWithoutTheTokenCannotLockOutAClientWithIt) {
    const int port = Enable();
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < 8; ++i)
        idle.push_back(std::make_unique<Client>(port));
    // All eight must be counted first, so that every place is taken before the wait for the trial
    // to end begins.
    ASSERT_TRUE(TickUntil([&] { return console->ClientCount == 8; }));
    ASSERT_TRUE(AwaitEof(*idle.back()));
    EXPECT_TRUE(log.Contains("console: closed connection 8: it did not authenticate within 1 s"));
    // Takes the place that has just become free. It is on trial as well, and passes because its
    // first line is the token.
    Client good(port);
    good.Send("auth s3cret-token\ndolua x = 5\n");
    ASSERT_TRUE(Await(good, 2));
    EXPECT_EQ(good.Lines(), (std::vector<std::string>{"Authorized", "DoLua x = 5"}));
    EXPECT_EQ(Eval("x"), "5");
    // Leaves out the last connection, which is closed. The other seven must have kept their
    // places: letting the new client in did not cost any of them its connection.
    for (std::size_t i = 0; i + 1 < idle.size(); ++i) {
        idle[i]->Pump();
        EXPECT_FALSE(idle[i]->eof) << i;
    }
}

TEST_F(TokenTest, TheConnectionOnTrialMustSendTheTokenFirst) {
    engine::Settings::Set(ADebugger::kMaxClientsKey, 3);  // two places for unauthorised clients
    const int port = Enable();
    Client a(port), b(port);
    // Both ordinary places must be taken before the next client connects; otherwise it would not
    // be the one on trial.
    ASSERT_TRUE(TickUntil([&] { return console->ClientCount == 2; }));

    Client trial(port);
    ASSERT_TRUE(TickUntil([&] { return console->ClientCount == 3; }));
    trial.Send("luaprefix\n");  // anything but the token ends the trial
    ASSERT_TRUE(AwaitEof(trial));
    // On trial, a wrong first command closes the connection without a reply, while in an ordinary
    // place it is answered with Not authorized.
    EXPECT_EQ(trial.raw, "");

    Client next(port);
    next.Send("auth s3cret-token\ndolua x = 3\n");
    ASSERT_TRUE(Await(next, 2));
    EXPECT_EQ(next.Lines(), (std::vector<std::string>{"Authorized", "DoLua x = 3"}));
    // The authorised client now fills the third place beside a and b, so there is no room left
    // even for a trial.
    Client full(port);  // three connections: the client limit itself
    ASSERT_TRUE(AwaitEof(full));
    a.Pump();
    b.Pump();
    EXPECT_FALSE(a.eof || b.eof);
}

TEST_F(ConsoleTest, CommandLinesRunWithinTheFramesShareTakingClientsInTurn) {
    engine::Settings::Set(ADebugger::kMaxLinesKey, 3);
    const int port = Enable();
    auto a = Connect(port);
    auto b = Connect(port);
    // Creates the table directly in the runtime, so it takes no command line from a frame's share.
    ASSERT_TRUE(lua.Run("order = {}"));
    std::string linesA, linesB;
    for (int i = 1; i <= 4; ++i) {
        linesA += "dolua order[#order + 1] = 'a" + std::to_string(i) + "'\n";
        linesB += "dolua order[#order + 1] = 'b" + std::to_string(i) + "'\n";
    }
    a->Send(linesA);
    b->Send(linesB);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // both writes wait in the sockets
    Tick();
    // With three lines a frame the first runs a1 b1 a2 and the second b2 a3 b3, which leaves a4
    // and b4. The turn carries on from one frame to the next; if each frame began with the first
    // client again, the order below would differ.
    EXPECT_EQ(Eval("#order"), "3");
    Tick();
    EXPECT_EQ(Eval("#order"), "6");
    ASSERT_TRUE(TickUntil([&] { return Eval("#order") == "8"; }));
    EXPECT_EQ(Eval("table.concat(order, ' ')"), "a1 b1 a2 b2 a3 b3 a4 b4");
}

TEST_F(ConsoleTest, ALineThatTakesTheFramesTimeLeavesTheNextForTheNextFrame) {
    engine::Settings::Set(ADebugger::kMaxMillisKey, 1.0);
    auto c = Connect(Enable());
    // Each line counts itself and then keeps the processor busy for 3 ms, three times the frame's
    // share of 1 ms.
    const std::string slow = "dolua runs = (runs or 0) + 1; local t = os.clock() + 0.003; while os.clock() < t do end\n";
    c->Send(slow + slow + slow);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Tick();
    // A line that has started is not cut short; the time is looked at between lines. So one line
    // runs although it is over the share, and the others wait for later frames.
    EXPECT_EQ(Eval("runs"), "1");
    ASSERT_TRUE(TickUntil([&] { return Eval("runs") == "3"; }));
}

// The token from a file that only its owner may read: the file's first line.
class TokenFileTest : public ConsoleTest {
protected:
    // Puts the token file in place and points the setting at it, so it must be called before the
    // console is enabled. The stream is a temporary that closes at the end of its statement, so
    // the text is in the file before the permissions change.
    std::filesystem::path Write(const std::string& text, std::filesystem::perms perms) {
        const std::filesystem::path file = dir.path() / "console.token";
        std::ofstream(file, std::ios::binary) << text;
        std::filesystem::permissions(file, perms);
        engine::Settings::Set(ADebugger::kTokenFileKey, file.string());
        return file;
    }
    testsupport::TempDir dir;
    engine::LogCapture log;
};

TEST_F(TokenFileTest, TheFirstLineIsTheTokenAndItIsNeverLogged) {
    using std::filesystem::perms;
    // Read and write for the owner alone is accepted. The second line is there to show that it
    // does not become part of the token.
    Write("file-secret\nsecond line\n", perms::owner_read | perms::owner_write);
    const int port = Enable();
    ASSERT_NE(port, 0);
    Client good(port);
    good.Send("auth file-secret\n");
    ASSERT_TRUE(Await(good, 1));
    EXPECT_EQ(good.Lines(), std::vector<std::string>{"Authorized"});
    // This fixture has no check in its destructor, so the test searches the log itself.
    for (const std::string& line : log.Texts())
        EXPECT_EQ(line.find("file-secret"), std::string::npos) << line;
}

TEST_F(TokenFileTest, AFileThatCannotServeIsRefusedNamingItAndNothingListens) {
    using std::filesystem::perms;
    struct Case {
        const char* text;
        perms mode;
        const char* expected;
    };
    // The modes add up from their bits: 0400 + 0040 = 0440 and 0400 + 0002 = 0402. One bit for
    // group or others is enough to refuse the file. In the third case a later line holds text, but
    // only the first one counts.
    const Case cases[] = {
        {"tok\n", perms::owner_read | perms::group_read, "may be used by others (mode 0440)"},
        {"tok\n", perms::owner_read | perms::others_write, "may be used by others (mode 0402)"},
        {"\nlater\n", perms::owner_read, "holds no token on its first line"},
        {"", perms::owner_read, "holds no token on its first line"},
    };
    for (const Case& c : cases) {
        // Empties the log, so a message from the case before cannot satisfy this one.
        log.Clear();
        const std::filesystem::path file = Write(c.text, c.mode);
        object->SetActive(true);
        EXPECT_EQ(console->server(), nullptr) << c.expected;
        EXPECT_TRUE(log.Contains("console: token file \"" + file.string() + "\" " + c.expected)) << c.expected;
        // Switches the object off again, so that activating it in the next round enables the
        // console anew and reads the file again.
        object->SetActive(false);
    }
    engine::Settings::Set(ADebugger::kTokenFileKey, (dir.path() / "absent").string());
    log.Clear();
    object->SetActive(true);
    EXPECT_EQ(console->server(), nullptr);
    // The reason is the system's own text for a missing file.
    EXPECT_TRUE(log.Contains("/absent\" cannot be opened: No such file or directory"));
}

TEST_F(TokenFileTest, ATokenAndATokenFileTogetherAreASettingsError) {
    using std::filesystem::perms;
    Write("tok\n", perms::owner_read);
    engine::Settings::Set(ADebugger::kTokenKey, "other");
    // The file would do by itself, so the second setting is the only cause. The check throws,
    // while enabling the console reports the conflict in the log and starts no server.
    EXPECT_THROW(ADebugger::CheckConsoleSettings(), engine::SettingsError);
    Enable();
    EXPECT_EQ(console->server(), nullptr);
    EXPECT_TRUE(log.Contains("settings devtools.console.token and devtools.console.tokenFile are both set"));
}

}  // namespace
