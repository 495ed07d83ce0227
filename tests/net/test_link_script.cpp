// The script surface of the link, the log sender and the probes, driven from
// Lua against the loopback test server.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "net/address/EnginePing.h"
#include "net/address/NameResolver.h"
#include "net/link/Link.h"
#include "net/link/LinkBindings.h"
#include "net/octets/OctetsStream.h"
#include "net/wrap_Net.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/ScriptProbe.h"

namespace {

// Fixture that gives each test its own world, script runtime and probe. The members are built in
// the order declared, so the runtime exists before the probe that refers to it, and they go away
// in reverse. Keep that order when adding members.
class LinkScript : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the state exists. All bindings go into
    // that one state before any test script can name them.
    LinkScript() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), Aio::GetNetBindList());
        engine::lua::RegisterNow(rt.State(), {&Aio::BindAddressFamily, &Aio::BindIPAddress});
        engine::lua::RegisterNow(rt.State(), Aio::GetLinkBindList());
    }
    // The resolver is set through a static call, so it outlives the fixture. Putting back an empty
    // one here, where it also runs after a failed assertion, keeps one test's fake names out of
    // the next.
    ~LinkScript() override { Aio::NameResolver::SetResolver({}); }

    // A failed ASSERT returns from this helper only, not from the test that called it. The test
    // goes on with its next line, so a broken script shows up first here and then again in later
    // checks.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    // Results come back as text, so the tests compare numbers, booleans and nil with strings such
    // as "0", "true" and "nil".
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    bool PumpUntil(const std::string& step, const std::string& expr, const std::string& want) {
        return lua.PumpUntil(step, expr, want);
    }

    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

}  // namespace

TEST_F(LinkScript, ConnectSendAndReceiveFromScripts) {
    testsupport::FakeGameServer server;
    // The port is put in front of the raw string as a Lua global, since the raw string can't take
    // a C++ value. The two states and the early send are stored while the script runs, which pins
    // them to the moments before and right after Connect, with no Process call in between.
    Run("port = " + std::to_string(server.Port()) + R"(
        link = Aio.Link("127.0.0.1", port, 0, 0, 65536)
        connected, got, errors = 0, {}, {}
        link.OnConnected = function() connected = connected + 1 end
        link.OnNetException = function(m, d) errors[#errors + 1] = m .. "|" .. d end
        link.OnRecvProtocol = function(t, s) got[#got + 1] = t .. ":" .. s:UnmarshalInt() end
        state0 = link.ConnectState
        link:Connect()
        state1 = link.ConnectState
        early = link:SendProtocol(1, Aio.OctetsStream())
    )");
    EXPECT_EQ(Eval("state0"), "0");
    // Connect returns while the connection is still being made: 1 here, and 2 only once connected.
    EXPECT_EQ(Eval("state1"), "1");
    // A send before the connection stands is refused with 1; an accepted send gives 0, as checked
    // further down.
    EXPECT_EQ(Eval("early"), "1");
    EXPECT_EQ(Eval("Aio.ConnectState.Connected"), "2");
    EXPECT_EQ(Eval("Aio.NetMode.ProcessOnly"), "1");
    EXPECT_EQ(Eval("link.MaxFrameLength"), std::to_string(64 << 20));
    // The wait compares for equality with 1, so a handler that ran twice in one step would not
    // satisfy it.
    ASSERT_TRUE(PumpUntil("link:Process(100) link:LateProcess()", "connected", "1"));
    Run(R"(
        local s = Aio.OctetsStream()
        s:MarshalInt(42)
        sent = link:SendProtocol(5, s)
    )");
    EXPECT_EQ(Eval("sent"), "0");
    ASSERT_TRUE(PumpUntil("link:Process(100) link:LateProcess()", "#got", "1"));
    // The default server echoes frames, so type 5 with the integer 42 comes back as "5:42".
    EXPECT_EQ(Eval("got[1]"), "5:42");
    Run("link:Close()");
    EXPECT_EQ(Eval("link.ConnectState"), "0");
    // Read after Close, so this also shows that closing from the script is not reported as a
    // network error.
    EXPECT_EQ(Eval("#errors"), "0");
}

// The scripts run the key exchange themselves: they answer the server's
// nonce frame, key the link and then talk ciphered and compressed.
TEST_F(LinkScript, KeyExchangeThenCipheredEchoAndFetchOne) {
    testsupport::FakeGameServer::Options options;
    // The steps run in order: the server sends its nonce and takes the reply before it starts
    // echoing.
    options.steps = {testsupport::FakeGameServer::KeyExchange(), testsupport::FakeGameServer::Echo()};
    testsupport::FakeGameServer server(options);
    // The handler treats type 1 as the nonce frame and records anything else. Inside that one
    // callback the link is keyed first, because the reply carries the nonce that the keying call
    // returns, and the long text follows at once. The send function must be a global by the time
    // the callback runs.
    Run("port = " + std::to_string(server.Port()) + R"(
        link = Aio.Link("127.0.0.1", port, 0, 0, 65536)
        got, errors = {}, {}
        link.OnNetException = function(m, d) errors[#errors + 1] = m .. "|" .. d end
        function send(t, text)
            local s = Aio.OctetsStream()
            s:MarshalString(text)
            return link:SendProtocol(t, s)
        end
        link.OnRecvProtocol = function(t, s)
            if t ~= 1 then
                got[#got + 1] = t .. ":" .. s:UnmarshalString()
                return
            end
            local user = {0x75, 0x73, 0x65, 0x72}
            local token = {0x74, 0x6F, 0x6B, 0x65, 0x6E}
            local nonce = Aio.LinkHelper.GenKeyExchangeNonceAndSetInOutSecurity(link, user, token, s:UnmarshalBytes())
            nonceLength = nonce.Length
            local reply = Aio.OctetsStream()
            reply:MarshalBytes(user):MarshalBytes(nonce)
            replied = link:SendProtocol(2, reply)
            echoed = send(8, string.rep("ciphered echo ", 40))
        end
        link:Connect()
    )");
    // Counting errors along with frames ends the wait on a failure too, and the next check then
    // shows which of the two it was.
    ASSERT_TRUE(PumpUntil("link:Process(100) link:LateProcess()", "#got + #errors", "1"));
    EXPECT_EQ(Eval("#errors"), "0");
    EXPECT_EQ(Eval("nonceLength"), "16");
    // Two results joined as text: "00" means that both sends returned 0.
    EXPECT_EQ(Eval("replied .. echoed"), "00");
    EXPECT_EQ(Eval("got[1] == '8:' .. string.rep('ciphered echo ', 40)"), "true");

    // Frames taken by hand: a budget of 0 receives but dispatches nothing, so
    // the awaited type 9 is fetched past the waiting 3, which then follows.
    Run(R"(
        link:SetProcessOnly(9)
        send(3, "three")
        send(9, "nine")
    )");
    // The "fetched or" keeps the first frame taken. Without it, a later round would call FetchOne
    // again and could replace the frame or lose it. Until type 9 arrives FetchOne gives nil, even
    // with the type 3 frame already waiting.
    ASSERT_TRUE(PumpUntil("link:LateProcess() link:Process(0) fetched = fetched or link:FetchOne()",
                          "fetched ~= nil", "true"));
    // The type 3 frame is still queued here. Pausing must hide it from FetchOne without dropping
    // it, going back to all types must release it, and the last call must find the queue empty.
    Run(R"(
        nine = fetched
        link:SetProcessPause()
        paused = link:FetchOne()
        link:SetProcessAll()
        three = link:FetchOne()
        none = link:FetchOne()
    )");
    EXPECT_EQ(Eval("nine.Type"), "9");
    EXPECT_EQ(Eval("Aio.OctetsStream(Aio.Octets(nine.Data)):UnmarshalString()"), "nine");
    EXPECT_EQ(Eval("paused"), "nil");
    EXPECT_EQ(Eval("three.Type .. ':' .. Aio.OctetsStream(Aio.Octets(three.Data)):UnmarshalString()"),
              "3:three");
    EXPECT_EQ(Eval("none"), "nil");
    // One frame and no errors, joined as text, not the number ten. The count of one shows that the
    // frames fetched by hand did not also go through OnRecvProtocol.
    EXPECT_EQ(Eval("#got .. #errors"), "10");
    Run("link:Close()");
}

TEST_F(LinkScript, StreamsTheScriptsDropAreCollectedAndKeptOnesHoldTheLinkBack) {
    using Server = testsupport::FakeGameServer;
    // Only the collections the link asks for run.
    Run("collectgarbage('stop')");
    // Reads the global named link and pops it again, which leaves the Lua stack as it was. The
    // pointer is borrowed from the script, so use it only while that global still refers to the
    // same link.
    auto linkOf = [&] {
        lua_State* L = rt.State();
        lua_getglobal(L, "link");
        Aio::Link* link = engine::lua::GetPtr<Aio::Link>(L, -1);
        lua_pop(L, 1);
        return link;
    };
    // Shared opening of both parts. It needs port to be set first, and it replaces the link and
    // empties both tables, so nothing counted in the first part carries into the second.
    const std::string open = R"(
        link = Aio.Link("127.0.0.1", port, 0, 0, 65536)
        seq, kept = {}, {}
        link:Connect()
    )";

    // A callback that drops every stream: what they hold is reported as it
    // is handed over, and the collector frees them as it goes.
    {
        // A bound of 1 GiB is far above what this flood can hold, so reading doesn't stall here
        // and a low byte count has to come from collection.
        engine::Settings::Set("net.maxPendingBytes", std::int64_t{1} << 30);
        Server::Options options;
        options.steps = {Server::Flood(100, 7, Aio::Bytes(256 << 10, 0))};
        Server server(options);
        Run("port = " + std::to_string(server.Port()) + open +
            "link.OnRecvProtocol = function(t, s) seq[#seq + 1] = 0 end");
        Aio::Link* link = linkOf();
        ASSERT_NE(link, nullptr);
        // Highest delivered byte count seen, sampled after each Process call below.
        std::int64_t most = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Eval("#seq") != "100" && std::chrono::steady_clock::now() < until) {
            Run("link:Process(100)");
            most = std::max(most, link->DeliveredByteCount());
        }
        EXPECT_EQ(Eval("#seq"), "100");
        // 100 frames hold 50 MiB (each payload sits in a 512 KiB buffer).
        EXPECT_LT(most, std::int64_t{10} << 20);
        Run("link:Close()");
    }

    // Streams the script keeps fill the bound and reading stops, in order;
    // once the script lets go, the link has them collected and reads on.
    {
        // Now the bound is 1 MiB while the flood carries 40 payloads of 64 KiB, 2.5 MiB in all, so
        // it can't finish while the script holds on to every stream.
        engine::Settings::Set("net.maxPendingBytes", 1 << 20);
        Server::Options options;
        options.steps = {Server::Flood(40, 7, Aio::Bytes(64 << 10, 1))};
        Server server(options);
        // Storing the stream in kept is what stops the collector from freeing it. The integer read
        // first is the frame's index, which the flood puts at the front of each payload.
        Run("port = " + std::to_string(server.Port()) + open + R"(
            link.OnRecvProtocol = function(t, s)
                seq[#seq + 1] = s:UnmarshalInt()
                kept[#kept + 1] = s
            end
        )");
        // Runs a fixed number of rounds instead of waiting for a result, as the point is that
        // progress stops. The sleeps give the flood time to arrive, so a low count is not just a
        // slow start.
        for (int i = 0; i < 300; ++i) {
            Run("link:Process(100)");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const int stalled = std::stoi(Eval("#seq"));
        EXPECT_GT(stalled, 0);
        // 1 MiB divided by 64 KiB is 16 payloads, so 20 leaves a little room past the bound.
        EXPECT_LT(stalled, 20);
        // The stall must come from holding back reads, not from a lost connection.
        EXPECT_EQ(Eval("link.ConnectState"), "2");
        Run("kept = {}");
        // The script goes on keeping streams, so the step empties the table whenever it holds more
        // than 4. Otherwise the link would reach its bound again before frame 40.
        ASSERT_TRUE(PumpUntil("link:Process(100) if #kept > 4 then kept = {} end", "#seq", "40"));
        // The flood counts from 0 and Lua tables from 1, so seq[1] must be 0 and seq[40] must be
        // 39. That rules out frames lost or swapped across the stall.
        Run(R"(
            inOrder = true
            for i = 1, 40 do inOrder = inOrder and seq[i] == i - 1 end
        )");
        EXPECT_EQ(Eval("inOrder"), "true");
        Run("link:Close()");
    }
    // The setting was made through a static call and is not tied to the fixture, so it is taken
    // out again for the tests that follow.
    engine::Settings::Remove("net.maxPendingBytes");
    Run("collectgarbage('restart')");
}

TEST_F(LinkScript, RegistrationsAreSound) {
    const engine::lua::SelfCheckReport report = engine::lua::CheckRegistry(rt.State());
    // The empty check guards front(), which must not be called on an empty vector.
    EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems.front());
    EXPECT_EQ(Eval("type(Aio.LinkHelper.GenKeyExchangeNonceAndSetInOutSecurity)"), "function");
    // pcall turns the error into return values, so the chunk itself succeeds and Run passes. Both
    // results are globals, which lets the Evals below read them.
    Run("ok, err = pcall(Aio.LinkHelper.GenKeyExchangeNonceAndSetInOutSecurity, nil, {}, {}, {})");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("err").find("Value cannot be null"), std::string::npos) << Eval("err");
}

TEST_F(LinkScript, FailuresReachTheScriptHandler) {
    // A resolver that finds no address makes the failure certain without asking a real name
    // server.
    Aio::NameResolver::SetResolver([](const std::string&) { return std::vector<IPAddress>{}; });
    // The handler is set before Connect because the failure is reported during that call: no
    // Process runs before the checks.
    Run(R"(
        link = Aio.Link("game.example", 1, 0, 0, 8192)
        link.OnNetException = function(m, d) msg, detail = m, d end
        link:Connect()
    )");
    EXPECT_EQ(Eval("msg"), "can not get ipaddress by host, host is game.example");
    EXPECT_EQ(Eval("detail"), "ConnectFailed");
}

TEST_F(LinkScript, AddressesAndProbes) {
    // Only literal addresses resolve here: "::1" parses and is returned, while "nowhere" gives an
    // empty list.
    Aio::NameResolver::SetResolver([](const std::string& name) -> std::vector<IPAddress> {
        if (auto ip = IPAddress::TryParse(name)) return {*ip};
        return {};
    });
    // Covers the link made from an address object and both forms of CreatePing, with and without a
    // timeout. The callbacks for an unknown name must have run by the end of this chunk, since
    // nothing is pumped before the codes are read.
    Run(R"(
        a = IPAddress.Parse("127.0.0.1")
        link = Aio.Link(a, 9, 0, 0, 8192)
        codes = {}
        Utils.EnginePing.CreatePing("nowhere", function(c) codes[#codes + 1] = c end)
        Utils.EnginePing.CreatePing("nowhere", 3, function(c) codes[#codes + 1] = c end)
    )");
    EXPECT_EQ(Eval("a:ToString()"), "127.0.0.1");
    EXPECT_EQ(Eval("a.AddressFamily == AddressFamily.InterNetwork"), "true");
    // This is the .NET value for IPv6, not the platform's own AF_INET6 constant.
    EXPECT_EQ(Eval("AddressFamily.InterNetworkV6"), "23");
    EXPECT_EQ(Eval("link.Host"), "127.0.0.1");
    EXPECT_EQ(Eval("link.HostAddress:ToString()"), "127.0.0.1");
    EXPECT_EQ(Eval("Utils.PingHelp.GetHostAddress('nowhere')"), "nil");
    EXPECT_EQ(Eval("Utils.PingHelp.GetHostAddress('::1', AddressFamily.InterNetworkV6):ToString()"), "::1");
    EXPECT_EQ(Eval("Utils.PingHelp.Ping('nowhere')"), "false");
    EXPECT_EQ(Eval("Utils.PingHelp.ICMP_ECHO"), "8");
    EXPECT_EQ(Eval("#codes .. ' ' .. codes[1] .. ' ' .. codes[2]"), "2 -3 -3");
}

TEST_F(LinkScript, ProbePacketAndPingComponentFieldsFromScripts) {
    // A size of 4 is smaller than the 8-byte ICMP header, so the second packet must come back
    // empty.
    Run(R"(
        packet = Utils.PingHelp.GeneratePacketBuffer(32)
        headerless = Utils.PingHelp.GeneratePacketBuffer(4)
        ping = GameObject('probe'):AddComponent('Utils.EnginePing')
        ping.s_ip = '10.0.0.1'
        ping.s_timeout = 3
        codes = {}
        ping.s_callback = function(c) codes[#codes + 1] = c end
    )");
    // Each expression is paired with its result as text. getItem counts from 0, unlike Lua tables.
    // The checksum is the complement of the sum in 16 bits: no words give 65535, the word 1 gives
    // 65534, and 1 + 2 gives 65535 - 3 = 65532.
    const std::pair<const char*, const char*> cases[] = {
        {"packet.Length", "32"},
        {"packet:getItem(0)", "8"},   // echo request
        {"packet:getItem(4)", "45"},  // identifier, low byte first
        {"packet:getItem(8)", "35"},  // '#' payload
        {"headerless.Length", "0"},
        {"Utils.PingHelp.checksum({}, 0)", "65535"},
        {"Utils.PingHelp.checksum({1, 2}, 1)", "65534"},
        {"Utils.PingHelp.checksum({1, 2}, 9)", "65532"},  // never reads past the words given
        {"ping.s_ip", "10.0.0.1"},
        {"ping.s_timeout", "3"},
    };
    for (auto [expr, expected] : cases)
        EXPECT_EQ(Eval(expr), expected) << expr;
    const std::pair<const char*, const char*> refused[] = {
        {"Utils.PingHelp.GeneratePacketBuffer(70000)", "above 65535"},
        {"ping.s_timeout = 2147483647", "too large"},
        {"Utils.EnginePing.CreatePing('10.0.0.1', 214748365, function() end)", "too large"},
    };
    // The text after << is evaluated only on failure, so a refused chunk normally runs once.
    for (auto [code, text] : refused)
        EXPECT_NE(lua.ErrorOf(code).find(text), std::string::npos) << code << ": " << lua.ErrorOf(code);

    auto* ping = engine::GameObject::Find("probe")->GetComponent<Utils::EnginePing>();
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->s_ip, "10.0.0.1");
    // Still 3: the refused assignment above must leave the old value in place.
    EXPECT_EQ(ping->s_timeout, 3);
    ASSERT_TRUE(ping->s_callback);
    // Calls the Lua function from C++ through the component's field; the script sees the 7 in its
    // codes table.
    ping->s_callback(7);
    EXPECT_EQ(Eval("#codes .. ' ' .. codes[1]"), "1 7");
    Run("ping.s_callback = nil");
    // Assigning nil must leave the C++ callback empty, so that code testing it before a call sees
    // that there is none.
    EXPECT_FALSE(ping->s_callback);
}

TEST_F(LinkScript, LoggerFromScripts) {
    // A plain UDP socket plays the log server. The port in the address stays 0, so bind picks a
    // free one and getsockname reads it back. It is bound before the logger sends, so the
    // datagrams wait in the socket until they are read below.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // The first logger is processed once, which sends its two lines. The second is never
    // processed, so its entries pile up, and logging one more than ActionCapacity overflows it by
    // exactly one entry.
    Run("port = " + std::to_string(ntohs(a.sin_port)) + R"(
        logger = Aio.Logger("127.0.0.1", port, true)
        logger:SetIdentification("script")
        logger:Log("hello", nil)
        logger:Log("bad", "the error")
        logger:Process(100)
        ep = logger.RemoteEp:ToString()
        reported = {}
        bad = Aio.Logger("127.0.0.1", port, true)
        bad.OnError = function(m, e) reported[#reported + 1] = m end
        for i = 1, Aio.Logger.ActionCapacity + 1 do bad:Log("x" .. i, nil) end
    )");
    EXPECT_EQ(Eval("ep"), "127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
    // One entry over the capacity gives one report.
    EXPECT_EQ(Eval("#reported"), "1");
    std::vector<std::string> lines;
    // Each recv takes one datagram, and each log line is expected in its own. The two-second poll
    // means that a missing line ends the loop and fails the size check instead of blocking the
    // test.
    for (int i = 0; i < 2; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) break;
        char buf[512];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        lines.emplace_back(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Must be an ASSERT, since the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    // The identification comes first and the message last; what stands between them is not
    // checked. A nil error adds nothing after the message, while the second line gets its error
    // text behind another @.
    EXPECT_TRUE(lines[0].starts_with("script@") && lines[0].ends_with("@hello")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("@bad@the error")) << lines[1];
}
