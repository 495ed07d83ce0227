// The remote script console over loopback, byte for byte: the connected and
// disconnected messages, the commands and their replies, the line handling
// of received bytes, log forwarding, and the component's life.

#include "console_fixture.h"

#include "core/text/Base64.h"

namespace {

using consoletest::Client;
using consoletest::ConsoleTest;

// A frame is a byte count, a space and the text with its CR LF, and the count includes those two
// bytes: 27 for the first message plus 2 make 29. A new client hears its own arrival, and the
// clients already there hear it too.
TEST_F(ConsoleTest, TheFirstFrameIsTheConnectedMessageWithTheClientsOwnId) {
    const int port = Enable();
    ASSERT_NE(port, 0);
    auto a = Connect(port);
    EXPECT_EQ(a->raw, "29 1 connected, client count=1\r\n");
    auto b = Connect(port);
    EXPECT_EQ(b->Lines(), std::vector<std::string>{"2 connected, client count=2"});
    ASSERT_TRUE(Await(*a, 2));
    EXPECT_EQ(a->Lines().back(), "2 connected, client count=2");
    EXPECT_EQ(console->ClientCount, 2);
}

TEST_F(ConsoleTest, QuitInAnyCaseSaysByeAndTheOthersHearTheDisconnectOnce) {
    const int port = Enable();
    auto a = Connect(port);
    auto b = Connect(port);
    ASSERT_TRUE(Await(*a, 2));
    // Drops the connect messages, so the comparisons below see just what the quit causes.
    a->Forget();
    b->Forget();
    b->Send("QuIt\n");
    ASSERT_TRUE(AwaitEof(*b));
    // The leaving client gets bye and then the end of the stream, but not its own disconnected
    // message.
    EXPECT_EQ(b->raw, "5 bye\r\n");
    ASSERT_TRUE(Await(*a, 1));
    // Waits on after the first frame, so a second disconnected message would still arrive and
    // break the comparison.
    Settle(*a);
    EXPECT_EQ(a->Lines(), std::vector<std::string>{"2 disconnected, client count=1"});
    EXPECT_EQ(console->ClientCount, 1);
}

// The fixture's prefix counts its own runs in prefixRuns, which shows both that it ran before the
// chunk and how often.
TEST_F(ConsoleTest, DoLuaRunsThePrefixThenTheTrimmedChunkAndEchoesIt) {
    auto c = Connect(Enable());
    c->Forget();
    c->Send("  dolua   answer = prefixRuns * 42  \r\n");
    ASSERT_TRUE(Await(*c, 1));
    // The spaces around the command and the chunk are gone from the echo: 6 bytes for the word and
    // its space, 24 for the chunk and 2 for CR LF make 32.
    EXPECT_EQ(c->raw, "32 DoLua answer = prefixRuns * 42\r\n");
    EXPECT_EQ(Eval("answer"), "42");

    c->Forget();
    c->Send("dolua\n");
    ASSERT_TRUE(Await(*c, 1));
    EXPECT_EQ(c->raw, "8 DoLua \r\n");  // the space is kept
    // An empty chunk is still run, prefix included, so the counter moves from 1 to 2.
    EXPECT_EQ(Eval("prefixRuns"), "2");
}

TEST_F(ConsoleTest, OtherWordsAreNotImplementedInTheirOwnCase) {
    auto c = Connect(Enable());
    c->Forget();
    // Three lines, the middle one empty. An empty line is a command with an empty name and gets
    // its answer too: 16 bytes of text plus 2.
    c->Send("FooBar some argument\n\nhelp\tme\n");
    ASSERT_TRUE(Await(*c, 3));
    EXPECT_EQ(c->raw,
              "24 Not implemented FooBar\r\n"
              "18 Not implemented \r\n"
              "25 Not implemented help\tme\r\n");  // a tab does not split
}

TEST_F(ConsoleTest, LuaPrefixSendsTheEightDefaultLinesWithCrLf) {
    // Replaces the fixture's counting prefix with the built-in one, which is what the reply has to
    // show.
    console->Prefix = ADebugger::ADebugServer::DefaultPrefix();
    auto c = Connect(Enable());
    c->Forget();
    c->Send("luaprefix\n");
    ASSERT_TRUE(Await(*c, 1));
    const std::string expected =
        "local print=require 'common.Logger'.Print\r\n"
        "local module=require 'module.module'\r\n"
        "local ui = require 'ui.ui'\r\n"
        "local common = require 'common.common'\r\n"
        "local res = require 'res.res'\r\n"
        "local resmgr = require 'res.resmgr'\r\n"
        "local Cache = require 'res.Cache'\r\n"
        "local Pool = require 'res.Pool'\r\n";
    // All eight lines travel in one frame that ends with the last line's own CR LF. A reader
    // therefore has to go by the count and not by line ends.
    EXPECT_EQ(c->raw, std::to_string(expected.size()) + " " + expected);
}

TEST_F(ConsoleTest, DoBase64LuaCountsUtf16UnitsAndRunsWithoutThePrefix) {
    auto c = Connect(Enable());
    c->Forget();
    const std::string chunk = "s = 'é😀'";  // 9 UTF-16 units, 12 bytes
    c->Send("dobase64lua " + Utils::ToBase64(chunk) + "\n");
    ASSERT_TRUE(Await(*c, 1));
    // Two different counts meet here: the 9 in the text is the chunk's length in UTF-16 units,
    // where the emoji takes two, while the 15 in front is bytes, 13 of text plus 2.
    EXPECT_EQ(c->raw, "15 DoBase64Lua 9\r\n");
    EXPECT_EQ(Eval("s"), "é😀");
    // The prefix would have set the counter, so nil shows that it never ran.
    EXPECT_EQ(Eval("prefixRuns"), "nil");

    // Reply counts are bytes: "DoLua x='é'" is 11 characters and 12 bytes.
    c->Forget();
    c->Send("dolua x='é'\n");
    ASSERT_TRUE(Await(*c, 1));
    EXPECT_EQ(c->raw, "14 DoLua x='é'\r\n");
}

TEST_F(ConsoleTest, BadBase64IsAnsweredWithTheDecodingFailureAndRunsNothing) {
    auto c = Connect(Enable());
    c->Forget();
    // The exclamation mark is not a Base64 character, so the argument fails to decode and no chunk
    // exists to run. The second line shows that the failure ends one command, not the connection.
    c->Send("dobase64lua cmFuPTE=!\ndolua after = 1\n");
    ASSERT_TRUE(Await(*c, 2));
    EXPECT_EQ(c->Lines(), (std::vector<std::string>{"FormatError: The input is not a valid Base-64 string.",
                                                    "DoLua after = 1"}));
    EXPECT_EQ(Eval("ran"), "nil");
    EXPECT_EQ(Eval("after"), "1");  // the connection goes on
}

TEST_F(ConsoleTest, ACompileErrorGoesToTheSenderAndARunTimeErrorToEveryClient) {
    // An empty prefix keeps the line number in the compile error fixed. It is still 2 for a chunk
    // of one line, because a line break stands between prefix and chunk.
    console->Prefix = "";
    const int port = Enable();
    auto other = Connect(port);
    auto c = Connect(port, 1);
    ASSERT_TRUE(Await(*other, 2));
    other->Forget();
    c->Forget();

    c->Send("dolua x = = 1\n");
    ASSERT_TRUE(Await(*c, 2));
    EXPECT_EQ(c->Lines()[0], "DoLua x = = 1");
    // Tests just the start of the message, so the wording that Lua gives the syntax error may
    // change.
    EXPECT_EQ(c->Lines()[1].rfind("CompileError: dolua:2:", 0), 0u) << c->Lines()[1];
    // Gives a stray frame time to arrive before the check that the other client got nothing.
    Settle(*other);
    EXPECT_TRUE(other->frames.empty());

    c->Forget();
    c->Send("dolua error('boom')\n");
    ASSERT_TRUE(Await(*c, 2));
    ASSERT_TRUE(Await(*other, 1));
    EXPECT_EQ(c->Lines()[0], "DoLua error('boom')");
    EXPECT_NE(c->frames[1].find("boom"), std::string::npos);
    // The sender gets this error in the same way as the others, through the log, so the two frames
    // must be identical.
    EXPECT_EQ(other->frames[0], c->frames[1]);  // the runtime's log line, forwarded
}

TEST_F(ConsoleTest, EveryLogLineIsForwardedAndAnEmptyTextIsStillSent) {
    auto c = Connect(Enable());
    c->Forget();
    engine::Log::Info("");
    engine::Log::Write(engine::LogType::Exception, "failed", "at frame 3");
    engine::Log::Warning("no stack");
    // Three log calls make four frames, since the stack of the exception is sent as a frame of its
    // own. The empty text is a frame with nothing but CR LF, hence the count 2.
    ASSERT_TRUE(Await(*c, 4));
    EXPECT_EQ(c->raw, "2 \r\n8 failed\r\n12 at frame 3\r\n10 no stack\r\n");
}

TEST_F(ConsoleTest, LinesOfOtherThreadsAreForwardedFromTheMainThread) {
    auto c = Connect(Enable());
    c->Forget();
    // The worker has ended before the next tick, so its line must have been kept until the main
    // thread could send it.
    std::thread([] { engine::Log::Info("from a worker"); }).join();
    ASSERT_TRUE(Await(*c, 1));
    EXPECT_EQ(c->Lines(), std::vector<std::string>{"from a worker"});
}

TEST_F(ConsoleTest, EveryCompleteLineOfAReceiveRunsInOrder) {
    auto c = Connect(Enable());
    c->Forget();
    // Both commands go out in one write. The second reads what the first has set, so b is 2 only
    // if they run in order and share one state.
    c->Send("dolua a = 1\ndolua b = a + 1\n");
    ASSERT_TRUE(Await(*c, 2));
    EXPECT_EQ(c->Lines(), (std::vector<std::string>{"DoLua a = 1", "DoLua b = a + 1"}));
    EXPECT_EQ(Eval("b"), "2");
}

TEST_F(ConsoleTest, ALineSplitOverThreeWritesIsDispatchedOnceWhenItsLfArrives) {
    auto c = Connect(Enable());
    c->Forget();
    c->Send("dol");
    Settle(*c);
    c->Send("ua n = (n or 0)");
    Settle(*c);
    EXPECT_TRUE(c->frames.empty());
    // Completes the first command and begins a second without its LF, so one receive both ends a
    // line and leaves a rest to keep.
    c->Send(" + 1\ndolua n = n + 10");
    ASSERT_TRUE(Await(*c, 1));
    Settle(*c);
    EXPECT_EQ(c->Lines(), std::vector<std::string>{"DoLua n = (n or 0) + 1"});
    EXPECT_EQ(Eval("n"), "1");  // the unfinished second line waits
    // The late digit turns 10 into 100, so n becomes 1 + 100 = 101; a command dispatched too early
    // would have added 10.
    c->Send("0\n");
    ASSERT_TRUE(Await(*c, 2));
    EXPECT_EQ(Eval("n"), "101");
}

TEST_F(ConsoleTest, WithoutAMainStateOnlyTheEchoIsSent) {
    API::ScriptRuntime = nullptr;
    auto c = Connect(Enable());
    c->Forget();
    // The first chunk has a syntax error on purpose: with no runtime nothing is compiled, so not
    // even that error comes back.
    c->Send("dolua x = = 1\ndobase64lua " + Utils::ToBase64("y = 1") + "\n");
    ASSERT_TRUE(Await(*c, 2));
    Settle(*c);
    EXPECT_EQ(c->Lines(), (std::vector<std::string>{"DoLua x = = 1", "DoBase64Lua 5"}));
    EXPECT_EQ(Eval("y"), "nil");
}

TEST_F(ConsoleTest, DisablingClosesClientsSilentlyAndIdsRestartAtOne) {
    const int port = Enable();
    auto a = Connect(port);
    auto b = Connect(port);
    ASSERT_TRUE(Await(*a, 2));
    a->Forget();
    console->SetEnabled(false);
    EXPECT_EQ(console->server(), nullptr);
    ASSERT_TRUE(AwaitEof(*a));
    ASSERT_TRUE(AwaitEof(*b));
    EXPECT_EQ(a->raw, "");
    // ClientCount is brought up to date in a frame, so it is read after a tick.
    Tick();
    EXPECT_EQ(console->ClientCount, 0);

    console->SetEnabled(true);
    // Enabling makes a new server that may get another port, so the port is asked for again. The
    // new server also numbers its clients from 1.
    auto c = Connect(console->server()->BoundPort());
    EXPECT_EQ(c->Lines(), std::vector<std::string>{"1 connected, client count=1"});
}

TEST_F(ConsoleTest, AChunkThatDisablesTheConsoleEndsItsOwnDrainSafely) {
    auto c = Connect(Enable());
    c->Forget();
    // A script handle on the component, then the chunk turns it off.
    engine::lua::Value<ADebugger::ADebugServer*>::Push(rt.Bind(), rt.State(), console);
    lua_setglobal(rt.State(), "theConsole");
    // The first line shuts the server down while that server is still working through the received
    // lines. Its echo was sent before the chunk ran and still arrives; the second line is dropped.
    c->Send("dolua theConsole.enabled = false\ndolua never = 1\n");
    ASSERT_TRUE(AwaitEof(*c));
    EXPECT_EQ(c->Lines(), std::vector<std::string>{"DoLua theConsole.enabled = false"});
    EXPECT_EQ(Eval("never"), "nil");
    Tick();
    EXPECT_EQ(console->ClientCount, 0);
}

TEST_F(ConsoleTest, APortInUseFailsTheEnableWithALogAndTheNextEnableTriesAgain) {
    const int blocker = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the system picks a free one for the blocking socket, and getsockname
    // tells which one it was.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(blocker, 1), 0);
    socklen_t len = sizeof sa;
    ::getsockname(blocker, reinterpret_cast<sockaddr*>(&sa), &len);
    const int taken = ntohs(sa.sin_port);

    engine::LogCapture log;
    console->Port = taken;
    Enable();
    EXPECT_TRUE(log.Contains("console: cannot listen on 127.0.0.1:" + std::to_string(taken) +
                             ": Address already in use"));
    // A failed listen leaves a server object that does not listen. Code that uses the server must
    // therefore ask Listening() and not just compare the pointer with null.
    ASSERT_NE(console->server(), nullptr);
    EXPECT_FALSE(console->server()->Listening());
    Tick();
    EXPECT_EQ(console->ClientCount, 0);

    ::close(blocker);
    // The port is free now, but it takes a new enable, off and on again, to try it once more.
    console->SetEnabled(false);
    console->SetEnabled(true);
    ASSERT_TRUE(console->server()->Listening());
    EXPECT_EQ(console->server()->BoundPort(), taken);
}

TEST_F(ConsoleTest, ClientCountFollowsTheConnectionsEachFrame) {
    const int port = Enable();
    EXPECT_EQ(console->ClientCount, 0);
    auto a = Connect(port);
    EXPECT_EQ(console->ClientCount, 1);
    console->ClientCount = 99;  // a script's write lasts until the next frame
    Tick();
    EXPECT_EQ(console->ClientCount, 1);
    // Destroying the client closes its socket. The server notices that in some later frame, so the
    // test ticks until the count drops.
    a.reset();
    ASSERT_TRUE(TickUntil([&] { return console->ClientCount == 0; }));
}

}  // namespace

namespace {

// Goes further than disabling: the chunk destroys the object that holds the console while the
// console is still handling that chunk's line.
TEST_F(ConsoleTest, AChunkThatDestroysTheConsoleObjectLeavesNothingDangling) {
    auto c = Connect(Enable());
    c->Forget();
    engine::lua::Value<ADebugger::ADebugServer*>::Push(rt.Bind(), rt.State(), console);
    lua_setglobal(rt.State(), "theConsole");
    // The chunk is about to destroy the component, so the fixture's pointer is cleared first; it
    // would dangle afterwards.
    console = nullptr;
    c->Send("dolua Object.DestroyImmediate(theConsole.gameObject)\ndolua never = 1\n");
    ASSERT_TRUE(AwaitEof(*c));
    EXPECT_EQ(c->Lines(), std::vector<std::string>{"DoLua Object.DestroyImmediate(theConsole.gameObject)"});
    EXPECT_EQ(Eval("never"), "nil");
    // The script's handle outlives the component, and reading a field through it gives nil.
    EXPECT_EQ(Eval("theConsole.Port"), "nil");  // the component is gone
    // One more frame has to pass in a world without the component.
    Tick();
}

}  // namespace
