// The class library's network types as scripts use them: a TCP socket
// against a real loopback server, name resolution, ICMP ping over the
// engine's ping facility, and the asynchronous completions that run on
// worker threads, where script functions are refused.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "engine/log/Log.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/net/Ping.h"
#include "net/address/NameResolver.h"
#include "net/address/PingHelp.h"
#include "scriptapi/outside/NetworkDns.h"
#include "scriptapi/outside/NetworkSocket.h"
#include "scriptapi/outside/OutsideTypes.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/ScriptProbe.h"

using testsupport::FakeGameServer;

namespace {

using Clock = std::chrono::steady_clock;

// Polls `done` for up to `ms`.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
    // The deadline is fixed once, on the steady clock, so the time spent inside done counts too
    // and a change of the system time does not matter.
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // wait of 0 ms.
    while (!done()) {
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A loopback port that nothing listens on.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port stays 0 from the zeroed structure, which makes bind pick a free one; getsockname
    // then tells which. The socket never listens and is closed again, so a connect to that port is
    // refused for as long as nobody else takes it.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    // The port is stored in network byte order.
    return ntohs(a.sin_port);
}

bool IcmpPermitted() {
    const int raw = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    // The datagram form is tried only if the raw one was refused, since some systems grant just
    // one of them. Nothing is sent; opening the socket is the whole test.
    const int dg = raw >= 0 ? -1 : ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (raw >= 0) ::close(raw);
    if (dg >= 0) ::close(dg);
    return raw >= 0 || dg >= 0;
}

// Names no real query may leave the machine for.
struct StubResolver {
    StubResolver() {
        Aio::NameResolver::SetResolver([](const std::string& name) -> std::vector<IPAddress> {
            if (auto literal = IPAddress::TryParse(name)) return {*literal};
            if (name == "localhost") return {IPAddress::Loopback()};
            if (name == "v6only.test") return {IPAddress::IPv6Loopback()};
            throw Aio::ResolveException("No such host is known");
        });
    }
    // The resolver is static and would outlive the test, so an empty function takes the stub out
    // again.
    ~StubResolver() { Aio::NameResolver::SetResolver({}); }
};

// Both settings are static. Clearing them in a destructor covers a test that an ASSERT ends early.
struct ProberReset {
    ~ProberReset() {
        engine::Ping::SetProber({});
        Utils::PingHelp::SetChannelFactory({});
    }
};

class NetworkScriptTest : public ::testing::Test {
protected:
    // The network types go on top of the engine list in the same Lua state.
    NetworkScriptTest() {
        engine::lua::RegisterNow(rt.State(), engine::lua::GetEngineBindList());
        engine::lua::RegisterNow(rt.State(), scriptapi::NetworkBindList());
    }
    // A failed script ends only this helper, and the test continues with the failure recorded.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    std::string ErrorOf(const std::string& code) { return lua.ErrorOf(code); }

    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

}  // namespace

TEST_F(NetworkScriptTest, RegistryStaysSoundAndListsTheEightTypesInOrder) {
    auto report = engine::lua::CheckRegistry(rt.State());
    for (const auto& p : report.problems)
        ADD_FAILURE() << p;
    EXPECT_EQ(scriptapi::NetworkBindList().size(), 8u);
    // Eight times "table" in a row: a name that was not registered would put "nil" into the text.
    EXPECT_EQ(Eval("type(Socket) .. type(AddressFamily) .. type(Dns) .. type(IPAddress) .. type(IPHostEntry) "
                   ".. type(Ping) .. type(PingReply) .. type(IPStatus)"),
              "tabletabletabletabletabletabletabletable");
    // Scripts see 2 and 23 on every platform, whatever number the system itself gives IPv6.
    EXPECT_EQ(Eval("AddressFamily.InterNetwork .. ',' .. AddressFamily.InterNetworkV6"), "2,23");
    EXPECT_EQ(Eval("IPStatus.Success .. ',' .. IPStatus.TimedOut .. ',' .. IPStatus.BadDestination .. ',' .. "
                   "IPStatus.NoNetwork"),
              "0,1,2,3");
}

TEST_F(NetworkScriptTest, ASocketConnectsSendsReceivesAndSeesThePeerClose) {
    FakeGameServer::Options o;
    // The server returns one message and then closes, which gives the script both its answer and
    // the end of the stream.
    o.steps = {FakeGameServer::Echo(1), FakeGameServer::Close()};
    FakeGameServer server(o);
    // TCP may deliver the five bytes in pieces, so the script collects them in a loop. A length of
    // 0 means that the peer has closed; without the break the loop would then never end. The
    // receive time-out limits the wait if the echo does not come.
    Run("port = " + std::to_string(server.Port()) + R"(
        s = Socket(AddressFamily.InterNetwork, 1, 6)
        before = s.Connected
        s.ReceiveTimeout = 3000
        s:Connect('127.0.0.1', port)
        connected = s.Connected
        sent = s:Send({5, 3, 97, 98, 99})
        got = {}
        while #got < 5 do
            local b = s:Receive(16)
            if b.Length == 0 then break end
            for i = 0, b.Length - 1 do got[#got + 1] = b:getItem(i) end
        end
        tail = s:Receive(16).Length
        afterPeerClose = s.Connected
        s:Close()
    )");
    EXPECT_EQ(Eval("tostring(before) .. ',' .. tostring(connected) .. ',' .. sent"), "false,true,5");
    EXPECT_EQ(Eval("table.concat(got, ',')"), "5,3,97,98,99");
    // After the echo, Receive returns 0 bytes for the closed stream and Connected turns false,
    // even before the script calls Close.
    EXPECT_EQ(Eval("tail .. ',' .. tostring(afterPeerClose) .. ',' .. tostring(s.Connected)"), "0,false,false");
    // The message must have been recorded before element 0 is read.
    ASSERT_TRUE(server.WaitForReceived(1, 2000));
    // The first byte sent, 5, is the message type, and the second, 3, is the length of the payload
    // 97, 98, 99.
    EXPECT_EQ(server.Received()[0].type, 5);
    EXPECT_EQ(server.Received()[0].payload, (Aio::Bytes{97, 98, 99}));
    EXPECT_EQ(ErrorOf("s:Send({1})"), "Socket.Send: the socket is closed");
    EXPECT_EQ(ErrorOf("local n = s.Available"), "Socket.Available: the socket is closed");
}

TEST_F(NetworkScriptTest, AvailableCountsWaitingBytesAndAddressesAndNamesConnectToo) {
    StubResolver stub;
    FakeGameServer::Options o;
    // The server speaks first, so bytes arrive without the script sending anything.
    o.steps = {FakeGameServer::SendRaw({1, 2, 3}), FakeGameServer::StopReading()};
    FakeGameServer server(o);
    Run("port = " + std::to_string(server.Port()) + R"(
        a = Socket(2, 1, 6)
        a:Connect(IPAddress.Parse('127.0.0.1'), port)
    )");
    // Arrival takes a moment after the connect, so the count is polled until all three bytes are
    // there.
    ASSERT_TRUE(WaitUntil([&] { return Eval("a.Available") == "3"; }));
    Run("first = a:Receive(2)");
    // Receive(2) takes bytes 1 and 2 and leaves one waiting.
    EXPECT_EQ(Eval("first.Length .. ':' .. first:getItem(0) .. first:getItem(1) .. ',' .. a.Available"), "2:12,1");
    Run("a:Close()");
    // A name resolves first; one connection at a time, so the server takes it next.
    Run("b = Socket(2, 1, 0) b:Connect('localhost', port)");
    // This socket was made with protocol 0 instead of 6, which is accepted as well.
    EXPECT_EQ(Eval("b.Connected"), "true");
    EXPECT_EQ(Eval("b.AddressFamily"), "2");
    // Non-blocking: nothing waiting is an error at once, not a wait.
    Run("b:Receive(3) b.Blocking = false");
    // The server's bytes were read while the socket still blocked, so the next Receive finds
    // nothing waiting.
    EXPECT_EQ(Eval("b.Blocking"), "false");
    const auto at = Clock::now();
    // Only the start of the text is compared, because the port after the colon differs from run to
    // run.
    EXPECT_NE(ErrorOf("b:Receive(3)").find("nothing to receive yet (non-blocking socket to localhost:"),
              std::string::npos);
    EXPECT_LT(Clock::now() - at, std::chrono::milliseconds(500));
    Run("b:Close()");
}

TEST_F(NetworkScriptTest, FailuresReachTheScriptAsErrorsWithoutHanging) {
    StubResolver stub;
    FakeGameServer::Options o;
    // Connects succeed but no data follows, which the receive time-out case needs.
    o.steps = {FakeGameServer::Sleep(3000)};
    FakeGameServer silent(o);
    // Both ports are known only at run time, so the table below writes PORT and QUIET and fill
    // puts the numbers in.
    const std::string closed = std::to_string(ClosedPort());
    const std::string quiet = std::to_string(silent.Port());
    struct Case {
        const char* code;
        std::string error;
    };
    // Each script makes its own local socket, so no case depends on the one before it.
    const Case cases[] = {
        {"Socket(7, 1, 6)", "Socket: address family 7 is not supported (InterNetwork 2 or InterNetworkV6 23)"},
        {"Socket(2, 2, 17)", "Socket: only TCP stream sockets are supported (socket type 1, protocol 6), not 2/17"},
        {"local s = Socket(2, 1, 6) s:Connect('127.0.0.1', PORT)",
         "Socket.Connect: cannot connect to 127.0.0.1:PORT: Connection refused"},
        {"local s = Socket(2, 1, 6) s:Connect('nowhere.test', 80)",
         "cannot resolve host 'nowhere.test': No such host is known"},
        {"local s = Socket(2, 1, 6) s:Connect('bad host!', 80)",
         "'bad host!' is not a valid host name: it holds a character other than letters, digits, '-', '_' and '.'"},
        {"local s = Socket(2, 1, 6) s:Connect('v6only.test', 80)",
         "Socket.Connect: host 'v6only.test' has no InterNetwork address"},
        {"local s = Socket(2, 1, 6) s:Connect('127.0.0.1', 70000)",
         "Socket.Connect: port 70000 is out of range (0 to 65535)"},
        {"local s = Socket(2, 1, 6) s:Send({1})", "Socket.Send: the socket is not connected"},
        {"local s = Socket(2, 1, 6) s:Receive(1)", "Socket.Receive: the socket is not connected"},
        {"local s = Socket(2, 1, 6) s.ReceiveTimeout = -5",
         "Socket.ReceiveTimeout must be between 0 and 60000 ms, not -5"},
        {"local s = Socket(2, 1, 6) s:Connect('127.0.0.1', QUIET) s:Receive(0)",
         "Socket.Receive: size 0 is out of range (1 to 1048576)"},
        {"local s = Socket(2, 1, 6) s:Connect('127.0.0.1', QUIET) s:Connect('127.0.0.1', QUIET)",
         "Socket.Connect: the socket is already connected or connecting"},
        {"local s = Socket(2, 1, 6) s.ReceiveTimeout = 100 s:Connect('127.0.0.1', QUIET) s:Receive(4)",
         "Socket.Receive: nothing received from 127.0.0.1:QUIET within 100 ms"},
    };
    for (const Case& c : cases) {
        // Applied to the script and to the expected text alike, so both name the same port. Each
        // search starts again from the beginning, which ends because the digits put in never
        // contain a key.
        auto fill = [&](std::string text) {
            for (auto [key, value] : {std::pair<std::string, std::string>{"PORT", closed}, {"QUIET", quiet}})
                for (auto at = text.find(key); at != std::string::npos; at = text.find(key))
                    text.replace(at, key.size(), value);
            return text;
        };
        const std::string error = ErrorOf(fill(c.code));
        // The expected text may be just a part of the error; the output names the script and what
        // it gave instead.
        EXPECT_NE(error.find(fill(c.error)), std::string::npos) << c.code << "\n  gave: " << error;
    }
    // The refused socket may be connected afterwards.
    Run("again = Socket(2, 1, 6) pcall(function() again:Connect('127.0.0.1', " + closed +
        ") end) again:Connect('127.0.0.1', " + quiet + ")");
    // pcall swallows the refused connect, so the second connect runs on the same socket object.
    EXPECT_EQ(Eval("again.Connected"), "true");
    Run("again:Close()");
}

TEST_F(NetworkScriptTest, DnsResolvesLoopbackNamesAndRefusesMalformedOnes) {
    // The system resolver: both forms of loopback and the machine's own name.
    EXPECT_EQ(Eval("Dns.GetHostAddresses('127.0.0.1'):getItem(0):ToString()"), "127.0.0.1");
    Run(R"(
        loop = false
        local list = Dns.GetHostAddresses('localhost')
        for i = 0, list.Length - 1 do
            local t = list:getItem(i):ToString()
            if t == '127.0.0.1' or t == '::1' then loop = true end
        end
        entry = Dns.GetHostEntry('localhost')
    )");
    EXPECT_EQ(Eval("loop"), "true");
    EXPECT_EQ(Eval("entry.HostName .. ',' .. tostring(entry.AddressList.Length > 0) .. ',' .. entry.Aliases.Length"),
              "localhost,true,0");
    // The name depends on the machine, so the test asks only that there is one.
    EXPECT_NE(Eval("Dns.GetHostName()"), "");
    EXPECT_EQ(Eval("Dns.GetHostEntry('::1').AddressList:getItem(0).AddressFamily"), "23");

    // One character over the limit of 63 for a label. The case with 300 characters is over the
    // limit of 253 for a whole name.
    const std::string longLabel(64, 'a');
    const std::pair<std::string, std::string> bad[] = {
        {"", "'' is not a valid host name: it is empty"},
        {"a..b", "'a..b' is not a valid host name: it has an empty label"},
        {"host name", "not a valid host name: it holds a character"},
        {longLabel + ".test", "a label is longer than 63 characters"},
        {std::string(300, 'a'), "it is longer than 253 characters"},
    };
    for (const auto& [name, error] : bad)
        EXPECT_NE(ErrorOf("Dns.GetHostAddresses('" + name + "')").find(error), std::string::npos) << name;

    // Installed only now, because the lines above need the system resolver.
    StubResolver stub;
    EXPECT_EQ(ErrorOf("Dns.GetHostEntry('nowhere.test')"),
              "cannot resolve host 'nowhere.test': No such host is known");
    // A trailing root dot is well-formed: the name goes to the resolver.
    EXPECT_EQ(ErrorOf("Dns.GetHostEntry('nowhere.test.')"),
              "cannot resolve host 'nowhere.test.': No such host is known");
}

TEST_F(NetworkScriptTest, PingRepliesTellWhatTheEngineFound) {
    ProberReset reset;
    StubResolver stub;
    // An answer in 3 ms.
    engine::Ping::SetProber([](const std::string&, std::shared_ptr<engine::PingProbe> probe) { probe->Finish(3); });
    Run("p = Ping() r = p:Send('localhost', 1000)");
    EXPECT_EQ(Eval("r.Status .. ',' .. r.RoundtripTime .. ',' .. r.Address:ToString()"), "0,3,127.0.0.1");
    // Send takes an address object as well as a name.
    EXPECT_EQ(Eval("p:Send(IPAddress.Parse('127.0.0.1')).Status"), "0");
    // No answer: the time-out decides, and it is kept.
    engine::Ping::SetProber([](const std::string&, std::shared_ptr<engine::PingProbe>) {});
    const auto at = Clock::now();
    EXPECT_EQ(Eval("p:Send('127.0.0.1', 150).Status"), "1");
    // The clock started before the call, so a shorter time would mean that Send gave up before its
    // time-out.
    EXPECT_GE(Clock::now() - at, std::chrono::milliseconds(150));
    EXPECT_LT(Clock::now() - at, std::chrono::milliseconds(2000));
    // Without any prober the engine finishes at once without an answer.
    engine::Ping::SetProber({});
    // Status 3 is NoNetwork. It comes without waiting for the 1000 ms, and the round trip stays 0.
    EXPECT_EQ(Eval("p:Send('127.0.0.1', 1000).Status .. ',' .. p:Send('127.0.0.1', 1000).RoundtripTime"), "3,0");
    // Names that do not resolve are a status, not an error.
    EXPECT_EQ(Eval("p:Send('nowhere.test', 100).Status .. ',' .. tostring(p:Send('bad name', 100).Address)"),
              "2,nil");
    // A bad time-out is a mistake in the call and raises an error, unlike a bad name, which is
    // reported in the reply.
    EXPECT_EQ(ErrorOf("p:Send('127.0.0.1', -1)"), "Ping.Send: time-out -1 ms is out of range (0 to 60000)");
}

TEST_F(NetworkScriptTest, PingOfLoopbackOverIcmpAnswersWherePermitted) {
    ProberReset reset;
    Utils::InstallIcmpPingProber();
    Run("r = Ping():Send('127.0.0.1', 1000)");
    // Whether a process may open an ICMP socket depends on the system and its rights, so the
    // expected status is chosen at run time.
    if (IcmpPermitted()) {
        EXPECT_EQ(Eval("r.Status"), "0");
        // In Lua, "x and y" gives y when x holds, so the address comes out only if the round trip
        // is not negative; otherwise the text would be "false".
        EXPECT_EQ(Eval("r.RoundtripTime >= 0 and r.Address:ToString()"), "127.0.0.1");
    } else {
        // The prober cannot open an ICMP socket and never finishes.
        EXPECT_EQ(Eval("r.Status"), "1");
    }
}

TEST_F(NetworkScriptTest, ScriptFunctionsAreRefusedAsCompletionsOffTheMainThread) {
    FakeGameServer::Options o;
    o.steps = {FakeGameServer::Sleep(2000)};
    FakeGameServer server(o);
    // Created before the first asynchronous call, so that no refusal is logged unseen.
    engine::LogCapture log;
    auto refusals = [&] {
        int n = 0;
        // The comparison adds 1 or 0, so only entries with exactly this text are counted.
        for (const auto& e : log.Entries())
            n += e.text == "Can't call lua function in bg thread";
        return n;
    };
    Run("called = nil Dns.BeginGetHostEntry('127.0.0.1', function(e) called = 'dns' end)");
    // The first refusal is awaited before the second operation starts, so a count of 1 belongs to
    // the name lookup and a count of 2 to the connect.
    ASSERT_TRUE(WaitUntil([&] { return refusals() == 1; }));
    Run("s = Socket(2, 1, 6) s:BeginConnect('127.0.0.1', " + std::to_string(server.Port()) +
        ", function(ok) called = 'socket' end)");
    ASSERT_TRUE(WaitUntil([&] { return refusals() == 2; }));
    // The work itself was done; only the script function was not called.
    EXPECT_EQ(Eval("s.Connected"), "true");
    // Either function would have stored its own word here.
    EXPECT_EQ(Eval("called"), "nil");
    // A misuse is found before any work is handed to a worker, so the script gets it as an
    // ordinary error from the call.
    EXPECT_EQ(ErrorOf("s:BeginConnect('127.0.0.1', 1, function() end)"),
              "Socket.BeginConnect: the socket is already connected or connecting");
    Run("s:Close()");
    rt.Tick(0);  // releases the functions dropped on the workers
}

TEST_F(NetworkScriptTest, HostCompletionsRunOnTheWorkerWithTheResult) {
    StubResolver stub;
    // Compared inside the callback to show that it runs on another thread.
    const auto main = std::this_thread::get_id();

    // The promise carries the result from the worker back to the test.
    std::promise<std::pair<std::string, bool>> entry;
    scriptapi::Dns::BeginGetHostEntry(
        "localhost", scriptapi::HostEntryCallback(scriptapi::HostEntryCallback::MakeTarget(
                         [&](std::shared_ptr<scriptapi::IPHostEntry> e) {
                             // A null entry would give an empty address here, which fails the
                             // comparison below.
                             entry.set_value({e ? e->AddressList.at(0).ToString() : "", std::this_thread::get_id() != main});
                         })));
    auto found = entry.get_future();
    // A limited wait: a completion that never comes fails the test after 5 seconds and does not
    // hang in get().
    ASSERT_EQ(found.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(found.get(), (std::pair<std::string, bool>{"127.0.0.1", true}));

    // Set to true when the callback receives a null entry, which is how a failed lookup is
    // reported.
    std::promise<bool> missing;
    scriptapi::Dns::BeginGetHostEntry("nowhere.test",
                                      scriptapi::HostEntryCallback(scriptapi::HostEntryCallback::MakeTarget(
                                          [&](std::shared_ptr<scriptapi::IPHostEntry> e) { missing.set_value(!e); })));
    auto none = missing.get_future();
    ASSERT_EQ(none.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(none.get());

    // A refused connect tells false and leaves the socket ready for another try.
    scriptapi::Socket socket(2, 1, 6);
    // Round one uses a port that refuses. The 0 in round two stands for the port of the server
    // made inside the loop. Both rounds use the same socket, so the second also shows that a
    // failed connect leaves it usable.
    for (const int port : {ClosedPort(), 0}) {
        FakeGameServer server;
        std::promise<bool> done;
        socket.BeginConnect("127.0.0.1", port != 0 ? port : server.Port(),
                            scriptapi::ConnectCallback(scriptapi::ConnectCallback::MakeTarget(
                                [&](bool ok) { done.set_value(ok); })));
        auto ok = done.get_future();
        ASSERT_EQ(ok.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        // False is expected for the refused port and true for the server, and Connected must agree
        // with what the callback was told.
        EXPECT_EQ(ok.get(), port == 0);
        EXPECT_EQ(socket.Connected(), port == 0);
    }
    socket.Close();
}

TEST_F(NetworkScriptTest, ClosingDuringAConnectDiscardsItsResult) {
    // The name takes a while, so Close comes first: the connect that then
    // succeeds is dropped and reported as failed.
    Aio::NameResolver::SetResolver([](const std::string&) -> std::vector<IPAddress> {
        // BeginConnect returns while the worker is still in this sleep, which gives Close 200 ms
        // to come first.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return {IPAddress::Loopback()};
    });
    FakeGameServer server;
    // Atomic because the callback writes them on a worker. The result starts as true, so the false
    // checked below must have come from the callback.
    std::atomic<int> calls{0};
    std::atomic<bool> result{true};
    {
        // The inner scope destroys the socket before the count is read. The test does not wait for
        // the callback itself, so it relies on the callback having run by the closing brace.
        scriptapi::Socket socket(2, 1, 6);
        socket.BeginConnect("slow.test", server.Port(),
                            scriptapi::ConnectCallback(scriptapi::ConnectCallback::MakeTarget([&](bool ok) {
                                result = ok;
                                ++calls;
                            })));
        socket.Close();
        EXPECT_FALSE(socket.Connected());
    }
    // Exactly one call: closing neither drops the completion nor reports it twice.
    EXPECT_EQ(calls.load(), 1);
    EXPECT_FALSE(result.load());
    Aio::NameResolver::SetResolver({});
}

TEST_F(NetworkScriptTest, AConnectThatGetsNoAnswerTimesOut) {
    // A listener that never accepts and whose queue is full drops further
    // connection requests, so those connects hear nothing back.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // A backlog of 0 keeps the queue as short as the system allows; it may still take a
    // connection, which is why several sockets are used to fill it.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t n = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
    const std::string port = std::to_string(ntohs(a.sin_port));
    // Three sockets take up the queue. Some of them may time out themselves, so pcall keeps such
    // an error from ending the script. They stay in a global table and remain open, as closing
    // them could make room.
    Run("fill = {} for i = 1, 3 do fill[i] = Socket(2, 1, 6) fill[i].SendTimeout = 150 "
        "pcall(function() fill[i]:Connect('127.0.0.1', " + port + ") end) end");
    // The clock starts after the filling, whose own time-outs must not count.
    const auto at = Clock::now();
    // The send time-out also limits the connect, as the 150 ms in the error text shows.
    Run("late = Socket(2, 1, 6) late.SendTimeout = 150");
    const std::string error = ErrorOf("late:Connect('127.0.0.1', " + port + ")");
    const auto took = Clock::now() - at;
    EXPECT_EQ(error, "Socket.Connect: connecting to 127.0.0.1:" + port + " timed out after 150 ms");
    // The lower bound shows that the connect did wait and was not refused at once; the upper one
    // leaves room for a slow machine.
    EXPECT_GE(took, std::chrono::milliseconds(150));
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    // The sockets are closed before the listener that they were connecting to.
    Run("late:Close() for i = 1, 3 do fill[i]:Close() end");
    ::close(listener);
}
