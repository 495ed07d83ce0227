// The key exchange on a live link: the test server's exchange, then ciphered
// and compressed echo of payloads around every size class of the codecs;
// corrupt input after the exchange; transforms restored by every close.

#include <algorithm>
#include <functional>
#include <random>

#include "net/link/LinkHelper.h"
#include "tests/net/link_fixture.h"

using namespace linktest;
using Aio::LinkHelper;

namespace {

// Answers the server's nonce frame (type 1) as the scripts do: keys the link
// and replies with type 2 carrying the user name and the client nonce.
void AnswerKeyExchange(Aio::Link& link, Recorder& rec, const std::string& user = "user",
                       const std::string& token = "token") {
    // The link and the recorder are captured by reference and must outlive the handler. The names
    // are copied, because the default arguments are temporaries that are gone once this function
    // returns.
    rec.onFrame = [&link, &rec, user, token](int type, Aio::OctetsStream& s) {
        if (type != 1) return;
        const Bytes serverNonce = s.UnmarshalBytes();
        // This call keys the link and returns the nonce that the reply must carry, so it has to
        // come before the reply is built.
        const Bytes clientNonce =
            LinkHelper::GenKeyExchangeNonceAndSetInOutSecurity(link, Text(user), Text(token), serverNonce);
        Aio::OctetsStream reply;
        reply.MarshalBytes(Text(user)).MarshalBytes(clientNonce);
        EXPECT_EQ(link.SendProtocol(2, reply), 0);
        // Makes the handler answer once. Keep it last: clearing the function can destroy this
        // lambda and its captures while it is still running.
        rec.onFrame = nullptr;
    };
}

// Repeats one short text, so that beyond the first repetition the data can be coded as copies. A
// size of 0 gives an empty payload.
Bytes Compressible(std::size_t n) {
    static const std::string text = "role_move x=120 y=35 z=-7 speed=4.5; chat channel=world msg=hello; ";
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(text[i % text.size()]);
    return b;
}

// The same seed gives the same bytes on each run, so a failure can be repeated. Such data offers
// the compressor next to nothing to copy.
Bytes Random(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& c : b)
        c = static_cast<std::uint8_t>(rng());
    return b;
}

// Puts the key exchange in front of the given steps and keeps their order. The 30 s limit is
// longer than the 20 s that the longest waits in these tests allow, so the server should not give
// up first.
Server::Options ExchangeThen(std::vector<Server::Step> after) {
    Server::Options o;
    o.steps = {Server::KeyExchange()};
    o.steps.insert(o.steps.end(), after.begin(), after.end());
    o.timeLimitMs = 30000;
    return o;
}

}  // namespace

TEST(LinkSecurity, CipheredCompressedEchoOfEverySize) {
    Server server(ExchangeThen({Server::Echo()}));
    auto link = MakeLink(server.Port(), 4 << 20);
    Recorder rec;
    rec.Attach(*link);
    AnswerKeyExchange(*link, rec);
    link->Connect();
    // Waits until the reply has reached the server, so the payloads below are sent after the
    // exchange.
    ASSERT_TRUE(Pump(*link, [&] { return server.Received().size() == 1; }));
    ASSERT_EQ(server.Received()[0].type, 2);

    // The sizes sit on and around 128 and 8192, the length of the compressor's history; 262144 is
    // 32 histories long.
    const std::size_t sizes[] = {0, 1, 127, 128, 8191, 8192, 8193, 65536, 262144};
    std::vector<Bytes> sent;
    for (std::size_t n : sizes) {
        sent.push_back(Compressible(n));
        sent.push_back(Random(n, static_cast<unsigned>(n)));
    }
    // The type carries the index, from 100 to 117 for the 18 payloads, which also tells the two
    // empty ones apart.
    for (std::size_t i = 0; i < sent.size(); ++i)
        ASSERT_EQ(link->SendProtocol(100 + static_cast<int>(i), Payload(sent[i])), 0);
    // The extra frame is the server's nonce, which the recorder keeps as frame 0. An error ends
    // the wait early and is shown by the next check.
    ASSERT_TRUE(Pump(
        *link, [&] { return rec.frames.size() == 1 + sent.size() || !rec.errors.empty(); }, 20000));
    ASSERT_TRUE(rec.errors.empty()) << rec.errors[0].message;
    // Every echo is back, so the server must hold all the frames by now. Its entry 0 is the type 2
    // reply, hence the 1 + i below.
    const auto received = server.Received();
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i << " of " << sent[i].size() << " bytes");
        // The server deciphered the client's RC4 stream ...
        EXPECT_EQ(received[1 + i].payload, sent[i]);
        // ... and the client deciphered and inflated the server's.
        EXPECT_EQ(rec.frames[1 + i].type, 100 + static_cast<int>(i));
        EXPECT_EQ(rec.frames[1 + i].payload, sent[i]);
    }
}

TEST(LinkSecurity, GarbageAfterTheExchangeClosesOnce) {
    // After the exchange the server waits for one frame, then sends 4096 random bytes without
    // framing or ciphering them. Holding it back until that frame arrives ensures that the garbage
    // meets a link that is already keyed.
    Server server(ExchangeThen(
        {Server::ReadFrames(1), Server::SendRaw(Random(4096, 7), {100, 1000}), Server::StopReading()}));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    AnswerKeyExchange(*link, rec);
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return server.Received().size() == 1; }));
    ASSERT_EQ(link->SendProtocol(3, Payload(Text("go"))), 0);
    ASSERT_TRUE(Pump(*link, [&] { return !rec.errors.empty(); }));
    // Goes on processing after the error, as a second report could only show up in later calls.
    for (int i = 0; i < 10; ++i) {
        link->Process(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].detail, "ExceptionOnUpdate");
    EXPECT_FALSE(rec.errors[0].message.empty());
    // The test never calls Close, so the link must have closed itself on the error.
    EXPECT_EQ(link->GetConnectState(), Aio::ConnectState::Unconnected);
}

// Against a server that only speaks plain frames, leftover ciphers on either side would keep a
// text from coming back unchanged. Each echo therefore shows that Connect has put the plain
// transforms back.
TEST(LinkSecurity, ConnectAndCloseRestoreThePlainTransforms) {
    Server server;  // plain echo
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    const Bytes nonce(16, 0x5A);
    // Keyed before connecting: the new connection still starts plain.
    LinkHelper::GenKeyExchangeNonceAndSetInOutSecurity(*link, Text("user"), Text("token"), nonce);
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.connected == 1; }));
    ASSERT_EQ(link->SendProtocol(1, Payload(Text("plain"))), 0);
    ASSERT_TRUE(Pump(*link, [&] { return rec.frames.size() == 1; }));
    EXPECT_EQ(rec.frames[0].payload, Text("plain"));

    // Keyed while connected, then reconnected: plain again.
    LinkHelper::GenKeyExchangeNonceAndSetInOutSecurity(*link, Text("user"), Text("token"), nonce);
    // Connects again without closing first. The wait for a second OnConnected makes sure that the
    // next frame uses the new connection.
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.connected == 2; }));
    ASSERT_EQ(link->SendProtocol(1, Payload(Text("again"))), 0);
    ASSERT_TRUE(Pump(*link, [&] { return rec.frames.size() == 2; }));
    EXPECT_EQ(rec.frames[1].payload, Text("again"));
    // Dropping the old connection by reconnecting must not count as an error.
    EXPECT_TRUE(rec.errors.empty());
}

TEST(LinkSecurity, AFrameQueuedBeforeKeyingStaysPlain) {
    // The server reads one plain frame before it starts the exchange.
    Server::Options o;
    // The first step takes the frame without echoing it, and the nonce is sent only after that.
    // Only frames sent after the exchange come back.
    o.steps = {Server::ReadFrames(1), Server::KeyExchange(), Server::Echo()};
    Server server(o);
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.connected == 1; }));
    ASSERT_EQ(link->SendProtocol(5, Payload(Text("before"))), 0);
    // Installing the handler after the send is early enough: frames reach it only while the link
    // is pumped, which has not happened since the send.
    AnswerKeyExchange(*link, rec);
    // The two frames are the plain one and the type 2 reply.
    ASSERT_TRUE(Pump(*link, [&] { return server.Received().size() == 2; }));
    ASSERT_EQ(link->SendProtocol(6, Payload(Text("after"))), 0);
    // Frame 0 is the nonce and frame 1 the echo of the later text. On the server that text is
    // entry 2, behind the plain frame and the reply.
    ASSERT_TRUE(Pump(*link, [&] { return rec.frames.size() == 2; }));
    EXPECT_EQ(server.Received()[0].payload, Text("before"));
    EXPECT_EQ(server.Received()[2].payload, Text("after"));
    EXPECT_EQ(rec.frames[1].payload, Text("after"));
}

TEST(LinkSecurity, AFloodOfCompressedFramesIsHeldBackUntilTheScriptsTakeFrames) {
    // Small frames that inflate well: the wire carries a few bytes for each.
    constexpr int kFrames = 12000;
    constexpr int kType = 9;
    const Bytes tail = Compressible(1020);
    // Rebuilds what the flood sends as frame i: the index in four bytes, high byte first, then the
    // tail. Index 258 starts with 0, 0, 1, 2, and each payload is 4 + 1020 = 1024 bytes.
    auto payloadOf = [&tail](int i) {
        Bytes p{static_cast<std::uint8_t>(i >> 24), static_cast<std::uint8_t>(i >> 16),
                static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
        p.insert(p.end(), tail.begin(), tail.end());
        return p;
    };
    // How far one receive can inflate this stream: the largest ratio of what
    // a frame holds in the link (payload, header, record) to its wire size.
    double ratio = 0;
    {
        // One encoder handles all the frames, so its history carries over from frame to frame as
        // on a real connection. The key doesn't matter for this, because RC4 leaves the length
        // unchanged.
        Aio::CompressArc4Security out;
        out.SetParameter(Aio::Octets(Bytes(16, 1)));
        for (int i = 0; i < kFrames; ++i) {
            Aio::OctetsStream os;
            os.MarshalSize(kType);
            os.MarshalBytes(payloadOf(i));
            const int plain = os.Data()->Count();
            const int wire = out.Update(*os.Data()).Count();
            ratio = std::max(ratio, (plain + 64.0) / wire);
        }
    }
    constexpr std::int64_t kBound = 1 << 20;
    // A receive may start just below the bound and then inflate to InputSize times the ratio, so
    // the pending count can pass the bound by that much. The 2048 adds room for two more payloads.
    const std::int64_t slack = static_cast<std::int64_t>(Aio::Link::InputSize * ratio) + 2048;
    // Guards the test itself. The payloads total 12,288,000 bytes, so slack must stay below
    // 3,072,000 - 1,048,576 = 2,023,424. Beyond that, the flood would no longer be clearly larger
    // than what the link may hold.
    ASSERT_GT(std::int64_t{kFrames} * 1024, 4 * (kBound + slack)) << "the flood must overfill the bound";

    struct Mode {
        const char* name;
        std::function<void(Aio::Link&)> hold;  // how the scripts keep frames waiting
        long long budget;                      // Process budget while they do
    };
    // Three ways to leave frames queued: a pause, waiting for type 10 while only type 9 arrives,
    // and a budget of 0, which receives but dispatches nothing.
    const Mode modes[] = {
        {"paused", [](Aio::Link& l) { l.SetProcessPause(); }, 100},
        {"awaiting another type", [](Aio::Link& l) { l.SetProcessOnly(kType + 1); }, 100},
        {"no time to dispatch", [](Aio::Link&) {}, 0},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        Server server(ExchangeThen({Server::ReadFrames(1), Server::Flood(kFrames, kType, tail)}));
        auto link = MakeLink(server.Port());
        link->MaxPendingBytes = kBound;
        Recorder rec;
        rec.Attach(*link);
        bool keyed = false;
        // Unlike the shared helper, this also starts the hold inside the callback, so no flood
        // frame can be dispatched between the reply and the hold.
        rec.onFrame = [&](int type, Aio::OctetsStream& s) {
            if (type != 1 || keyed) return;
            keyed = true;
            const Bytes clientNonce = LinkHelper::GenKeyExchangeNonceAndSetInOutSecurity(
                *link, Text("user"), Text("token"), s.UnmarshalBytes());
            Aio::OctetsStream reply;
            reply.MarshalBytes(Text("user")).MarshalBytes(clientNonce);
            EXPECT_EQ(link->SendProtocol(2, reply), 0);
            mode.hold(*link);
        };
        link->Connect();
        // Uses the normal budget even for the last mode, because with 0 the nonce frame would not
        // be dispatched and the exchange would never finish.
        ASSERT_TRUE(Pump(*link, [&] { return keyed; }));
        // The server floods once it has the reply and one more frame.
        ASSERT_EQ(link->SendProtocol(3, Payload(Text("go"))), 0);

        std::int64_t most = 0;
        // Pumps with the mode's own budget and notes the highest pending count on every round, so
        // a short overshoot between rounds is seen too.
        auto pumpHeld = [&](const std::function<bool()>& done) {
            return Pump(
                *link,
                [&] {
                    most = std::max(most, link->PendingByteCount());
                    return done();
                },
                10000, mode.budget);
        };
        ASSERT_TRUE(pumpHeld([&] { return link->PendingByteCount() >= kBound || !rec.errors.empty(); }));
        // Full: further calls read nothing more.
        for (int i = 0; i < 50; ++i) {
            link->Process(mode.budget);
            most = std::max(most, link->PendingByteCount());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(rec.errors.empty()) << rec.errors[0].message;
        EXPECT_LE(most, kBound + slack);
        // Well over half of the flood must still be outside the queue, so the link has really
        // stopped reading.
        EXPECT_LT(link->PendingProtocolCount(), kFrames / 2);
        // Only the nonce frame was dispatched; the held frames count as pending.
        EXPECT_EQ(rec.frames.size(), 1u);

        link->SetProcessAll();
        ASSERT_TRUE(Pump(
            *link, [&] { return rec.frames.size() == 1 + kFrames || !rec.errors.empty(); }, 20000));
        ASSERT_TRUE(rec.errors.empty()) << rec.errors[0].message;
        // The index inside each payload makes this a check for lost, doubled and swapped frames.
        // ASSERT stops at the first mismatch instead of reporting thousands.
        for (int i = 0; i < kFrames; ++i) {
            const auto& f = rec.frames[1 + static_cast<std::size_t>(i)];
            ASSERT_EQ(f.type, kType);
            ASSERT_EQ(f.payload, payloadOf(i)) << "frame " << i;
        }
    }
}
