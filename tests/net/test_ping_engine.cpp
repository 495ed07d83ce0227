// The engine ping component under the frame driver, with a scripted prober:
// the echo time, time-out, no network and unresolvable host codes, the
// time-out default and the object's removal; then the engine ping over ICMP.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "engine/app/Application.h"
#include "engine/net/Ping.h"
#include "engine/scene/World.h"
#include "net/address/EnginePing.h"
#include "net/address/NameResolver.h"
#include "net/address/PingHelp.h"

using Utils::EnginePing;

namespace {

// A prober whose pings finish when the test says so (or at once).
struct ScriptedProber {
    int answerMs = -1;                                       // finish at once with this when >= 0
    std::vector<std::shared_ptr<engine::PingProbe>> probes;  // every probe started
    std::vector<std::string> addresses;

    // The installed prober captures this, so the object has to stay where it is until the
    // destructor takes the prober out again.
    ScriptedProber() {
        engine::Ping::SetProber([this](const std::string& address, std::shared_ptr<engine::PingProbe> probe) {
            addresses.push_back(address);
            // Finish comes before the push because the move leaves probe empty. With answerMs set,
            // the answer is there before the prober call returns, so the component never sees a
            // pending probe.
            if (answerMs >= 0) probe->Finish(answerMs);
            probes.push_back(std::move(probe));
        });
    }
    // Clears the process-wide prober, which would otherwise call into a dead object at the next
    // ping, in this test or a later one.
    ~ScriptedProber() { engine::Ping::SetProber({}); }
};

struct Fixture {
    engine::World world;
    std::vector<int> results;
    std::vector<double> at;  // game time of each result
    // The returned function writes into this fixture, so the fixture must outlive each call. Code
    // and game time are pushed together, which keeps at[i] matched to results[i].
    EnginePing::Callback Callback() {
        return [this](int code) {
            results.push_back(code);
            at.push_back(world.clock().time);
        };
    }
    void Run(double seconds, float dt = 0.05f) {
        // Adding 0.5 rounds to the nearest tick count. 0.05f is slightly above 0.05, so 0.3 / dt
        // is about 5.9999999 and would truncate to 5 ticks; with the 0.5 it gives 6.
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i)
            world.Tick(dt);
    }
    int PingObjects() const {
        int n = 0;
        world.VisitObjects(
            [&n](engine::GameObject* go) {
                if (go->name().starts_with("EnginePing")) ++n;
                return true;
            },
            true);
        return n;
    }
};

struct ResolverReset {
    ~ResolverReset() { Aio::NameResolver::SetResolver({}); }
};

}  // namespace

TEST(EnginePing, AnswerInTheFirstPollCallsBackOnceAndLeavesNothing) {
    ScriptedProber prober;
    prober.answerMs = 7;
    Fixture f;
    EnginePing::CreatePing("127.0.0.1", f.Callback());
    ASSERT_NE(engine::GameObject::Find("EnginePing127.0.0.1"), nullptr);
    // Checked before the first tick, because the object is gone once the result has been
    // delivered.
    EXPECT_TRUE(engine::GameObject::Find("EnginePing127.0.0.1")->survivesSceneLoad());
    // Ten ticks, well past the answer, so a second callback would show up as a second entry in
    // results.
    f.Run(0.5);
    EXPECT_EQ(f.results, std::vector<int>{7});
    EXPECT_EQ(f.PingObjects(), 0);
    EXPECT_EQ(prober.addresses, std::vector<std::string>{"127.0.0.1"});
}

TEST(EnginePing, AnswerAfterSomePolls) {
    ScriptedProber prober;
    Fixture f;
    EnginePing::CreatePing("127.0.0.1", f.Callback());
    f.Run(0.3);
    // Stops the test here if no probe was started, since probes[0] is used below.
    ASSERT_EQ(prober.probes.size(), 1u);
    EXPECT_TRUE(f.results.empty());
    prober.probes[0]->Finish(42);
    f.Run(0.3);
    EXPECT_EQ(f.results, std::vector<int>{42});
    EXPECT_EQ(f.PingObjects(), 0);
}

// Time-outs of 0 and -3 are expected at the same 1.2 s as a time-out of 1 (10 * 1 + 2 = 12 waits),
// so a value below one counts as one second. A time-out of 2 gives 22 waits, or 2.2 s.
TEST(EnginePing, TimeOutGivesMinusTwoAtTheEndOfTheLastWait) {
    struct Case {
        int timeout;
        double expectedAt;  // (10 * timeout + 2) waits of 0.1 s
    };
    for (const Case k : {Case{1, 1.2}, Case{0, 1.2}, Case{-3, 1.2}, Case{2, 2.2}}) {
        SCOPED_TRACE(k.timeout);
        ScriptedProber prober;
        Fixture f;
        EnginePing::CreatePing("127.0.0.1", k.timeout, f.Callback());
        // The extra second shows that the code arrives once only and that the object does not stay
        // behind.
        f.Run(k.expectedAt + 1.0);
        ASSERT_EQ(f.results, std::vector<int>{-2});
        // Game time moves in steps of 0.05 s, so the result may land one tick off; 0.051 allows
        // that tick plus rounding.
        EXPECT_NEAR(f.at[0], k.expectedAt, 0.051);
        ASSERT_EQ(prober.probes.size(), 1u);
        // Giving up must also release the probe, as nobody will read its answer any more.
        EXPECT_TRUE(prober.probes[0]->released);
        EXPECT_EQ(f.PingObjects(), 0);
    }
}

TEST(EnginePing, NoNetworkGivesMinusOne) {
    ScriptedProber prober;
    // Reachability is a static of the application shared by all tests, so the old value is kept
    // and put back as soon as the ticks are done.
    const auto saved = engine::Application::internetReachability;
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    Fixture f;
    EnginePing::CreatePing("127.0.0.1", f.Callback());
    f.Run(0.2);
    engine::Application::internetReachability = saved;
    EXPECT_EQ(f.results, std::vector<int>{-1});
    // The network check comes before the ping starts: the prober is never called.
    EXPECT_TRUE(prober.probes.empty());
    EXPECT_EQ(f.PingObjects(), 0);
}

TEST(EnginePing, UnresolvableHostGivesMinusThreeAtOnceWithoutAnObject) {
    // Declared first and so destroyed last, after the fixture and the prober.
    ResolverReset reset;
    ScriptedProber prober;
    Fixture f;
    // Two ways for a look-up to fail: an empty address list here, an exception below. Both must
    // end in the same code.
    Aio::NameResolver::SetResolver([](const std::string&) { return std::vector<IPAddress>{}; });
    EnginePing::CreatePing("nowhere", f.Callback());
    Aio::NameResolver::SetResolver([](const std::string&) -> std::vector<IPAddress> {
        throw Aio::ResolveException("No such host is known");
    });
    EnginePing::CreatePing("nowhere", 3, f.Callback());
    // No tick has run, so both callbacks were made inside CreatePing itself.
    EXPECT_EQ(f.results, (std::vector<int>{-3, -3}));
    EXPECT_EQ(f.PingObjects(), 0);
}

TEST(EnginePing, NoCallbackNoProbeAndDestructionDropsTheCallback) {
    ScriptedProber prober;
    Fixture f;
    // Without a callback nobody could receive the code, so no object is made.
    EnginePing::CreatePing("127.0.0.1", nullptr);
    EXPECT_EQ(f.PingObjects(), 0);

    EnginePing::CreatePing("127.0.0.1", f.Callback());
    f.Run(0.2);
    engine::Object::Destroy(engine::GameObject::Find("EnginePing127.0.0.1"));
    // Lets ticks pass after Destroy, so that the removal has taken effect before the late answer
    // comes.
    f.Run(0.1);
    ASSERT_EQ(prober.probes.size(), 1u);
    prober.probes[0]->Finish(5);
    // An answer to a destroyed ping must go nowhere, however many polls would have followed.
    f.Run(2.0);
    EXPECT_TRUE(f.results.empty());
    EXPECT_TRUE(prober.probes[0]->released);
}

// Over the ICMP prober a silent host leaves the ping running, so the
// component's own time-out decides, also when it is longer than the probe's
// one-second receive time-out: -2, never -1 (which means no network).
TEST(EnginePing, IcmpProberOnASilentHostTimesOutWithMinusTwo) {
    struct Silent : Utils::IcmpChannel {
        // Counts the channels now open. It is atomic because a probe's thread changes it while the
        // test reads it, and shared so that a thread ending late still has a valid counter.
        std::shared_ptr<std::atomic<int>> open;
        explicit Silent(std::shared_ptr<std::atomic<int>> o) : open(std::move(o)) { ++*open; }
        ~Silent() override { --*open; }
        bool Send(const Aio::Bytes&, const IPAddress&) override { return true; }
        long AwaitReply(const IPAddress&, Clock::time_point deadline) override {
            // Sleeps 5 ms at most and never past the deadline, so the caller regains control often
            // enough to notice that its probe was released.
            std::this_thread::sleep_until(std::min(deadline, Clock::now() + std::chrono::milliseconds(5)));
            return 0;
        }
    };
    auto open = std::make_shared<std::atomic<int>>(0);
    // The factory holds its own reference to the counter, so it does not depend on this function's
    // locals.
    Utils::PingHelp::SetChannelFactory([open](AddressFamily) { return std::make_unique<Silent>(open); });
    Utils::InstallIcmpPingProber();
    Fixture f;
    EnginePing::CreatePing("127.0.0.1", 1, f.Callback());
    // Real time along with game time, past the probe's one second.
    for (int i = 0; i < 28 && f.results.empty(); ++i) {
        // 28 ticks make 1.4 s of game time, four ticks more than the 24 that reach 1.2 s. The 50
        // ms sleep keeps real time at least level, so the probe's own second runs out first.
        f.world.Tick(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(f.results, std::vector<int>{-2});
    ASSERT_FALSE(f.at.empty());
    EXPECT_NEAR(f.at[0], 1.2, 0.051);
    // The released probe's thread lets its channel go.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The thread ends in its own time, so the count is polled, with a two second limit that turns
    // a stuck thread into a failure instead of a hang.
    while (*open > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(*open, 0);
    engine::Ping::SetProber({});
    Utils::PingHelp::SetChannelFactory({});
}

TEST(EnginePing, WithoutAProberAPingIsDoneAtOnceWithMinusOne) {
    engine::Ping::SetProber({});
    engine::Ping ping("127.0.0.1");
    EXPECT_TRUE(ping.isDone());
    EXPECT_EQ(ping.time(), -1);
    ping.DestroyPing();
    // isDone falls back to false after DestroyPing, so a loop waiting for it must not go on with a
    // destroyed ping.
    EXPECT_FALSE(ping.isDone());
}

TEST(EnginePing, IcmpProberAnswersForLoopback) {
    const int fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    // The datagram type is tried only when the raw one is refused. Both sockets serve just to
    // learn what is permitted and are closed at once.
    const int dg = fd >= 0 ? -1 : ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd >= 0) ::close(fd);
    if (dg >= 0) ::close(dg);
    if (fd < 0 && dg < 0)
        GTEST_SKIP() << "no ICMP socket permitted (needs root or the unprivileged ping group range)";
    Utils::InstallIcmpPingProber();
    {
        // The inner scope destroys both pings before the prober is removed below.
        engine::Ping ping("127.0.0.1");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // No world is ticked here: the probe finishes in real time by itself. Three seconds leave
        // room beyond its one-second receive time-out.
        while (!ping.isDone() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(ping.isDone());
        EXPECT_GE(ping.time(), 0);
        // Released while a second echo may still be running: harmless.
        engine::Ping dropped("127.0.0.1");
    }
    engine::Ping::SetProber({});
}
