// The key exchange on a live link: the test server's exchange, then ciphered
// and compressed echo of payloads around every size class of the codecs;
// corrupt input after the exchange; transforms restored by every close.

#include <random>

#include "net/LinkHelper.h"
#include "tests/net/link_fixture.h"

using namespace linktest;
using Aio::LinkHelper;

namespace {

// Answers the server's nonce frame (type 1) as the scripts do: keys the link
// and replies with type 2 carrying the user name and the client nonce.
void AnswerKeyExchange(Aio::Link& link, Recorder& rec, const std::string& user = "user",
                       const std::string& token = "token") {
    rec.onFrame = [&link, &rec, user, token](int type, Aio::OctetsStream& s) {
        if (type != 1) return;
        const Bytes serverNonce = s.UnmarshalBytes();
        const Bytes clientNonce =
            LinkHelper::GenKeyExchangeNonceAndSetInOutSecurity(link, Text(user), Text(token), serverNonce);
        Aio::OctetsStream reply;
        reply.MarshalBytes(Text(user)).MarshalBytes(clientNonce);
        EXPECT_EQ(link.SendProtocol(2, reply), 0);
        rec.onFrame = nullptr;
    };
}

Bytes Compressible(std::size_t n) {
    static const std::string text = "role_move x=120 y=35 z=-7 speed=4.5; chat channel=world msg=hello; ";
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(text[i % text.size()]);
    return b;
}

Bytes Random(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& c : b)
        c = static_cast<std::uint8_t>(rng());
    return b;
}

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
    ASSERT_TRUE(Pump(*link, [&] { return server.Received().size() == 1; }));
    ASSERT_EQ(server.Received()[0].type, 2);

    const std::size_t sizes[] = {0, 1, 127, 128, 8191, 8192, 8193, 65536, 262144};
    std::vector<Bytes> sent;
    for (std::size_t n : sizes) {
        sent.push_back(Compressible(n));
        sent.push_back(Random(n, static_cast<unsigned>(n)));
    }
    for (std::size_t i = 0; i < sent.size(); ++i)
        ASSERT_EQ(link->SendProtocol(100 + static_cast<int>(i), Payload(sent[i])), 0);
    ASSERT_TRUE(Pump(
        *link, [&] { return rec.frames.size() == 1 + sent.size() || !rec.errors.empty(); }, 20000));
    ASSERT_TRUE(rec.errors.empty()) << rec.errors[0].message;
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
    for (int i = 0; i < 10; ++i) {
        link->Process(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].detail, "ExceptionOnUpdate");
    EXPECT_FALSE(rec.errors[0].message.empty());
    EXPECT_EQ(link->GetConnectState(), Aio::ConnectState::Unconnected);
}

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
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.connected == 2; }));
    ASSERT_EQ(link->SendProtocol(1, Payload(Text("again"))), 0);
    ASSERT_TRUE(Pump(*link, [&] { return rec.frames.size() == 2; }));
    EXPECT_EQ(rec.frames[1].payload, Text("again"));
    EXPECT_TRUE(rec.errors.empty());
}

TEST(LinkSecurity, AFrameQueuedBeforeKeyingStaysPlain) {
    // The server reads one plain frame before it starts the exchange.
    Server::Options o;
    o.steps = {Server::ReadFrames(1), Server::KeyExchange(), Server::Echo()};
    Server server(o);
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.connected == 1; }));
    ASSERT_EQ(link->SendProtocol(5, Payload(Text("before"))), 0);
    AnswerKeyExchange(*link, rec);
    ASSERT_TRUE(Pump(*link, [&] { return server.Received().size() == 2; }));
    ASSERT_EQ(link->SendProtocol(6, Payload(Text("after"))), 0);
    ASSERT_TRUE(Pump(*link, [&] { return rec.frames.size() == 2; }));
    EXPECT_EQ(server.Received()[0].payload, Text("before"));
    EXPECT_EQ(server.Received()[2].payload, Text("after"));
    EXPECT_EQ(rec.frames[1].payload, Text("after"));
}
