// Key exchange: HMAC-MD5, the key derivation, the client nonce, the time
// base, and keys that let a server-side pair talk to the client's transforms.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "net/link/LinkHelper.h"
#include "net/codec/Security.h"
#include "net/address/Utils.h"

using Aio::Bytes;
using Aio::LinkHelper;
using Aio::Octets;

namespace {

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
std::string Hex(const Bytes& b) {
    return Aio::Utils::BytesToHexString(b);
}

// Stands in for the link: remembers the keys and builds the transforms the
// link installs for them.
struct FakeLink : Aio::IKeyedLink {
    // The keys are kept as raw bytes next to the transforms built from them, so a test can compare
    // a key directly or run data through the matching transform.
    Bytes outKey, inKey;
    Aio::Arc4Security output;
    Aio::DecompressArc4Security input;
    void SetOutputSecurity(const Bytes& key) override {
        outKey = key;
        output.SetParameter(Octets(key));
    }
    void SetInputSecurity(const Bytes& key) override {
        inKey = key;
        input.SetParameter(Octets(key));
    }
};

}  // namespace

TEST(LinkHelper, HmacMd5MatchesRfc2202) {
    // The 80-byte keys exceed MD5's 64-byte block, so HMAC hashes them before padding, and the
    // last case's 73-byte message also spills past one block. The truncation case still expects
    // the full 16-byte MAC, written as 32 hex digits.
    const struct {
        Bytes key;
        Bytes data;
        const char* mac;
    } cases[] = {
        {Bytes(16, 0x0b), Text("Hi There"), "9294727a3638bb1c13f48ef8158bfc9d"},
        {Text("Jefe"), Text("what do ya want for nothing?"), "750c783e6ab0b503eaa86e310a5db738"},
        {Bytes(16, 0xaa), Bytes(50, 0xdd), "56be34521d144c88dbb8c733f0e8b3f6"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25},
         Bytes(50, 0xcd),
         "697eaf0aca3a3aea3a75164746ffaa79"},
        {Bytes(16, 0x0c), Text("Test With Truncation"), "56461ef2342edc00f9bab995690efd4c"},
        {Bytes(80, 0xaa), Text("Test Using Larger Than Block-Size Key - Hash Key First"),
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {Bytes(80, 0xaa), Text("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    for (const auto& c : cases) {
        // A failure report names the expected MAC, which tells which table row broke.
        SCOPED_TRACE(c.mac);
        // The message is identity followed by nonce, wherever it is split.
        for (std::size_t split : {std::size_t{0}, c.data.size() / 2, c.data.size()}) {
            // For the 8-byte "Hi There" the splits are 0, 4 and 8, so the first has an empty
            // identity and the last an empty nonce.
            const Bytes identity(c.data.begin(), c.data.begin() + split);
            const Bytes nonce(c.data.begin() + split, c.data.end());
            // The second argument is used as the HMAC key as it stands, which is why the published
            // vectors can be fed straight in.
            EXPECT_EQ(Hex(LinkHelper::GenerateKeyByPassword(identity, c.key, nonce)), c.mac);
        }
    }
    EXPECT_EQ(LinkHelper::Concat({1, 2}, {3}), (Bytes{1, 2, 3}));
    EXPECT_EQ(LinkHelper::Concat({}, {}), Bytes{});
}

TEST(LinkHelper, KeyExchangeDerivesTheKnownOutputKeyAndAFreshInputKey) {
    // A fixed nonce of bytes 0 to 15 makes the output key reproducible, so it can be checked
    // against a constant.
    Bytes serverNonce(16);
    for (int i = 0; i < 16; ++i)
        serverNonce[i] = static_cast<std::uint8_t>(i);
    const Bytes user = Text("user"), token = Text("token");

    FakeLink first, second;
    Bytes nonce1 = LinkHelper::GenKeyExchangeNonceAndSetInOutSecurity(first, user, token, serverNonce);
    const Bytes nonce2 = LinkHelper::GenKeyExchangeNonceAndSetInOutSecurity(second, user, token, serverNonce);

    EXPECT_EQ(Hex(first.outKey), "fcadd843ba6099b90041ddb1fd363392");
    EXPECT_EQ(first.outKey, second.outKey);
    // ASSERT rather than EXPECT stops the test on a wrong size, since nonce1[0] is written further
    // down.
    ASSERT_EQ(nonce1.size(), 16u);
    ASSERT_EQ(nonce2.size(), 16u);
    EXPECT_NE(nonce1, nonce2);
    // Both runs share the user, token and server nonce, so the input keys can differ only through
    // the client nonce.
    EXPECT_NE(first.inKey, second.inKey);

    // The input key is HMAC-MD5 keyed with MD5(user ‖ token) over user ‖ client nonce.
    const Bytes digest = Aio::Utils::HexStringToBytes("7b6e492f1a222026f8467ebeeaa3e559");
    EXPECT_EQ(first.inKey, LinkHelper::GenerateKeyByPassword(user, digest, nonce1));
    EXPECT_EQ(first.outKey, LinkHelper::GenerateKeyByPassword(user, digest, serverNonce));
    const Bytes before = first.inKey;
    // XOR with 0xFF flips all eight bits, so the byte is sure to change whatever it held, for
    // example 0x00 becomes 0xFF.
    nonce1[0] ^= 0xFF;  // the caller's copy is independent of the link's key
    EXPECT_EQ(first.inKey, before);
    EXPECT_EQ(first.inKey.size(), 16u);

    // Empty user name and token still give 16-byte keys (MD5 of nothing).
    FakeLink empty;
    LinkHelper::GenKeyExchangeNonceAndSetInOutSecurity(empty, {}, {}, serverNonce);
    // With an empty user the MAC covers the server nonce alone, so this key is as repeatable as
    // the one above.
    EXPECT_EQ(Hex(empty.outKey), "974743faa1d2feaab5e805633b3c6159");
    EXPECT_EQ(empty.inKey.size(), 16u);
}

TEST(LinkHelper, KeysFitAServerThatKnowsTheSameSecrets) {
    const Bytes user = Text("hero"), token = Text("t0k3n"), serverNonce = Text("0123456789abcdef");
    FakeLink client;
    const Bytes clientNonce =
        LinkHelper::GenKeyExchangeNonceAndSetInOutSecurity(client, user, token, serverNonce);

    // The server keys its pair with the client's output and input keys.
    Aio::CompressArc4Security serverOut;
    Aio::Arc4Security serverIn;
    // The directions cross over: what the client reads with, the server writes with. Swapping the
    // two keys would leave each side with a different RC4 keystream.
    serverOut.SetParameter(Octets(client.inKey));
    serverIn.SetParameter(Octets(client.outKey));

    Octets down(Text("welcome, hero; welcome, hero"));
    Octets wire(serverOut.Update(down));
    // The expected text is built afresh, so the check does not depend on what Update leaves in its
    // argument. Neither RC4 state has processed data before this, so both start at the same
    // keystream position.
    EXPECT_EQ(client.input.Update(wire).GetBytes(), Text("welcome, hero; welcome, hero"));

    // This direction uses the plain RC4 transform at both ends, with no compression step.
    Octets up(Text("move x=10 y=20"));
    Octets sent(client.output.Update(up));
    EXPECT_EQ(serverIn.Update(sent).GetBytes(), Text("move x=10 y=20"));
    EXPECT_EQ(clientNonce.size(), 16u);
}

TEST(LinkHelper, CurrentTimeMillisFollowsTheClockWithFractions) {
    const double now = LinkHelper::CurrentTimeMillis();
    // The cast drops the part below a millisecond, so this is only a coarse reference, and the
    // one-second tolerance also absorbs the delay between the two readings.
    const double wall = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
    EXPECT_NEAR(now, wall, 1000.0);
    bool fraction = false;
    double last = now;
    for (int i = 0; i < 20; ++i) {
        // Twenty sleeps of at least 300 microseconds add up to 6 ms or more, enough for the final
        // reading to pass the first.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        const double t = LinkHelper::CurrentTimeMillis();
        // Equal neighbours are accepted, but a backward step of the clock during the loop would
        // fail here.
        EXPECT_GE(t, last);
        // One fractional reading is enough, because a single sample may happen to fall on a whole
        // millisecond.
        fraction = fraction || t != std::floor(t);
        last = t;
    }
    EXPECT_TRUE(fraction);
    EXPECT_GT(last, now);
}

TEST(LinkHelper, SettingsStartWithTheirDefaults) {
    EXPECT_EQ(LinkHelper::linkPort, 10016);
    EXPECT_EQ(LinkHelper::userNamePrefix, "prefix");
    EXPECT_TRUE(LinkHelper::userNameOverride.empty());
    EXPECT_TRUE(LinkHelper::linkIpv6.empty());
    // Only the presence of a value is checked, so the default address can change without touching
    // this test.
    EXPECT_FALSE(LinkHelper::linkIp.empty());
}
