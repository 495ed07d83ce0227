// The link end to end against the loopback test server: connecting, frame
// cutting across receives, dispatch modes and budget, send results, closing
// with reasons, stale connect results and the frame-length guard.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "engine/app/Settings.h"
#include "net/address/NameResolver.h"
#include "tests/net/link_fixture.h"

using namespace linktest;
using Aio::ConnectState;
using Aio::Link;

namespace {

// Restores the system resolver after a test replaced it.
struct ResolverGuard {
    ~ResolverGuard() { Aio::NameResolver::SetResolver({}); }
};

// A loopback port with a bound socket that does not listen: connecting to it
// is refused, and nothing else can take the port while the test runs.
struct RefusingPort {
    int fd = -1;
    int port = 0;
    RefusingPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~RefusingPort() { ::close(fd); }
};

// Descriptors this process holds open; the link's sockets and the test
// server's accepted ones are among them.
int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

Server::Options Script(std::vector<Server::Step> steps) {
    Server::Options o;
    o.steps = std::move(steps);
    o.timeLimitMs = 15000;
    return o;
}

}  // namespace

TEST(Link, ConnectedCallbackComesFromTheNextProcess) {
    Server server;
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    EXPECT_EQ(link->GetConnectState(), ConnectState::Unconnected);
    link->Connect();
    EXPECT_EQ(link->GetConnectState(), ConnectState::Connecting);
    EXPECT_EQ(link->SendProtocol(1, Payload(Text("x"))), 1);  // nothing queued before the connection
    ASSERT_TRUE(server.WaitForConnections(1, 5000));
    EXPECT_EQ(rec.connected, 0);  // only Process raises it
    ASSERT_TRUE(Pump(*link, [&] { return rec.connected == 1; }));
    EXPECT_EQ(link->GetConnectState(), ConnectState::Connected);
    EXPECT_TRUE(rec.errors.empty());
}

TEST(Link, EchoSendsTheWholeBufferWhateverTheReadPosition) {
    Server server;
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.connected == 1; }));

    auto stream = Payload(Text("hello world"));
    stream.SetPosition(6);
    EXPECT_EQ(link->SendProtocol(300, stream), 0);
    EXPECT_EQ(link->SendProtocol(0, Payload({})), 0);
    EXPECT_EQ(link->SendProtocol(0x12345678, Payload(Text("big type"))), 0);
    ASSERT_TRUE(Pump(*link, [&] { return rec.frames.size() == 3; }));
    EXPECT_EQ(rec.frames[0].type, 300);
    EXPECT_EQ(rec.frames[0].payload, Text("hello world"));
    EXPECT_EQ(rec.frames[1].type, 0);
    EXPECT_TRUE(rec.frames[1].payload.empty());
    EXPECT_EQ(rec.frames[2].type, 0x12345678);
    EXPECT_EQ(server.Received().size(), 3u);
}

TEST(Link, LateProcessWritesTheOutputAlone) {
    Server server(Script({Server::ReadFrames(1)}));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.connected == 1; }));
    ASSERT_EQ(link->SendProtocol(4, Payload(Text("late"))), 0);
    EXPECT_GT(link->OutputBufferCount(), 0);
    link->LateProcess();
    EXPECT_EQ(link->OutputBufferCount(), 0);
    ASSERT_TRUE(server.WaitForReceived(1, 5000));
    EXPECT_EQ(server.Received()[0].payload, Text("late"));
}

// Frames cut at a chosen point: the first piece is delivered and looked at
// before the server sends the rest (it waits for a frame from the client).
TEST(Link, FramesSplitAndMergedAcrossReceives) {
    const Bytes a = Frame(1, Text("first"));
    const Bytes b = Frame(2, Bytes(200, 'b'));    // two-byte compact length
    const Bytes c = Frame(3, Bytes(20000, 'c'));  // four-byte compact length, more than one receive
    const Bytes all = Join({a, b, c});
    struct Case {
        const char* name;
        std::size_t cut;          // bytes in the first piece
        std::size_t framesFirst;  // frames complete after the first piece
    };
    const Case cases[] = {
        {"two frames and half of a third", a.size() + b.size() + 10, 2},
        {"cut after the type", 1, 0},
        {"cut inside a two-byte length", a.size() + 2, 1},
        {"cut inside a four-byte length", a.size() + b.size() + 3, 2},
        {"cut right after a header", a.size() + 3, 1},
        {"cut at a frame boundary", a.size(), 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Bytes first(all.begin(), all.begin() + static_cast<long>(k.cut));
        const Bytes rest(all.begin() + static_cast<long>(k.cut), all.end());
        Server server(
            Script({Server::SendRaw(first), Server::ReadFrames(1), Server::SendRaw(rest, {1, 2, 3, 700})}));
        auto link = MakeLink(server.Port());
        Recorder rec;
        rec.Attach(*link);
        link->Connect();
        ASSERT_TRUE(Pump(*link, [&] { return rec.connected == 1; }));
        const std::size_t partial = k.cut - (k.framesFirst == 0   ? 0
                                             : k.framesFirst == 1 ? a.size()
                                                                  : a.size() + b.size());
        ASSERT_TRUE(Pump(*link, [&] {
            return rec.frames.size() == k.framesFirst &&
                   link->InputBufferCount() == static_cast<int>(partial);
        }));
        // The incomplete rest waits at the front of the buffer, not lost.
        ASSERT_EQ(link->SendProtocol(9, Payload(Text("go"))), 0);
        ASSERT_TRUE(Pump(*link, [&] { return rec.frames.size() == 3; }));
        EXPECT_EQ(rec.frames[0].payload, Text("first"));
        EXPECT_EQ(rec.frames[1].type, 2);
        EXPECT_EQ(rec.frames[1].payload, Bytes(200, 'b'));
        EXPECT_EQ(rec.frames[2].type, 3);
        EXPECT_EQ(rec.frames[2].payload, Bytes(20000, 'c'));
        EXPECT_EQ(link->InputBufferCount(), 0);
        EXPECT_TRUE(rec.errors.empty());
    }
}

TEST(Link, ManySmallFramesInOneReceiveComeOutInOrder) {
    Bytes stream;
    for (int i = 0; i < 500; ++i) {
        const Bytes f = Frame(i, Bytes(static_cast<std::size_t>(i % 7), static_cast<std::uint8_t>(i)));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    Server server(Script({Server::SendRaw(stream)}));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.frames.size() == 500; }));
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(rec.frames[static_cast<std::size_t>(i)].type, i);
        ASSERT_EQ(rec.frames[static_cast<std::size_t>(i)].payload.size(), static_cast<std::size_t>(i % 7));
    }
}

TEST(Link, ProcessOnlyPauseAndAllChooseWhatIsDispatched) {
    Server server(Script({Server::SendFrame(3, Text("three")), Server::SendFrame(7, Text("seven")),
                          Server::SendFrame(5, Text("five"))}));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->SetProcessOnly(7);  // the mode survives connecting
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.frames.size() == 1 && link->PendingProtocolCount() == 2; }));
    EXPECT_EQ(rec.frames[0].type, 7);

    link->SetProcessPause();
    for (int i = 0; i < 5; ++i)
        link->Process(100);
    EXPECT_EQ(rec.frames.size(), 1u);
    EXPECT_FALSE(link->FetchOne().has_value());

    link->SetProcessAll();
    link->Process(100);
    ASSERT_EQ(rec.frames.size(), 3u);
    EXPECT_EQ(rec.frames[1].type, 3);
    EXPECT_EQ(rec.frames[2].type, 5);
}

TEST(Link, BudgetOfZeroDoesSocketWorkButDispatchesNothing) {
    Server server(Script({Server::SendFrame(1, Text("a")), Server::SendFrame(2, Text("b"))}));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    ASSERT_TRUE(Pump(
        *link, [&] { return link->PendingProtocolCount() == 2; }, 5000, 0));
    EXPECT_TRUE(rec.frames.empty());
    link->Process(-5);
    EXPECT_TRUE(rec.frames.empty());
    link->Process(1);  // any positive budget dispatches at least one
    EXPECT_GE(rec.frames.size(), 1u);
}

TEST(Link, TheBudgetBoundsTheTimeSpentInCallbacks) {
    Server server(Script({Server::SendFrame(1, {}), Server::SendFrame(1, {}), Server::SendFrame(1, {}),
                          Server::SendFrame(1, {})}));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->SetProcessPause();
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return link->PendingProtocolCount() == 4; }));
    rec.onFrame = [](int, Aio::OctetsStream&) { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    link->SetProcessAll();
    link->Process(20);
    EXPECT_EQ(rec.frames.size(), 1u);  // the first one used the whole budget
    EXPECT_EQ(link->PendingProtocolCount(), 3);
}

TEST(Link, SendResultsAtTheOutputLimit) {
    struct Case {
        int pending;  // bytes left in the output buffer by a first frame
        int expected;
    };
    for (const Case k : {Case{8191, 0}, Case{8192, 2}}) {
        SCOPED_TRACE(k.pending);
        Server server(Script({Server::StopReading()}));
        auto link = MakeLink(server.Port(), 8192);
        Recorder rec;
        rec.Attach(*link);
        link->Connect();
        ASSERT_TRUE(Pump(*link, [&] { return rec.connected == 1; }));
        // One byte of type, two of length: the frame is exactly `pending` long.
        ASSERT_EQ(link->SendProtocol(1, Payload(Bytes(static_cast<std::size_t>(k.pending - 3), 'p'))), 0);
        ASSERT_EQ(link->OutputBufferCount(), k.pending);
        EXPECT_EQ(link->SendProtocol(1, Payload(Text("next"))), k.expected);
    }
}

TEST(Link, OutputThatCannotDrainClosesTheLink) {
    Server::Options o = Script({Server::StopReading()});
    o.receiveBufferSize = 4096;
    Server server(o);
    Aio::Link link("127.0.0.1", server.Port(), 4096, 4096, 65536);
    Recorder rec;
    rec.Attach(link);
    link.Connect();
    ASSERT_TRUE(Pump(link, [&] { return rec.connected == 1; }));
    const Bytes block(16384, 'o');
    // Until the socket stops taking bytes, the output step drains the
    // buffer; Process never blocks although the peer does not read.
    for (int i = 0; i < 10000 && link.OutputBufferCount() < 40000; ++i) {
        ASSERT_EQ(link.SendProtocol(1, Payload(block)), 0);
        link.Process(0);
    }
    ASSERT_TRUE(rec.errors.empty());
    int result = 0;
    for (int i = 0; i < 10 && result == 0; ++i)
        result = link.SendProtocol(1, Payload(block));
    ASSERT_EQ(result, 2);
    ASSERT_GT(link.OutputBufferCount(), 65536);
    link.Process(0);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_TRUE(std::regex_match(rec.errors[0].message,
                                 std::regex("Exceed OutputBufferSize\\. curr = \\d+, max = 65536")))
        << rec.errors[0].message;
    EXPECT_EQ(rec.errors[0].detail, "ExceptionOnUpdate");
    EXPECT_EQ(link.GetConnectState(), ConnectState::Unconnected);
    EXPECT_EQ(link.OutputBufferCount(), 0);
}

TEST(Link, PeerCloseEndsTheLinkOnceWithTheAvailableCount) {
    Server server(Script({Server::SendFrame(1, Text("bye")), Server::Close()}));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return !rec.errors.empty(); }));
    for (int i = 0; i < 5; ++i)
        link->Process(100);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].message, "Socket.Available = 0");
    EXPECT_EQ(rec.errors[0].detail, "ExceptionOnUpdate");
    EXPECT_EQ(link->GetConnectState(), ConnectState::Unconnected);
    ASSERT_EQ(rec.frames.size(), 1u);              // what came before the close was delivered
    EXPECT_TRUE(link->OnNetException != nullptr);  // callbacks stay installed
}

TEST(Link, PeerCloseWithoutAHandlerRaisesNothing) {
    Server server(Script({Server::Close()}));
    auto link = MakeLink(server.Port());
    int connected = 0;
    link->OnConnected = [&] { ++connected; };
    link->Connect();
    ASSERT_TRUE(
        Pump(*link, [&] { return connected == 1 && link->GetConnectState() == ConnectState::Unconnected; }));
}

TEST(Link, ConnectFailuresCloseWithConnectFailed) {
    ResolverGuard guard;
    RefusingPort refusing;
    struct Case {
        const char* name;
        std::string host;
        Aio::NameResolver::Function resolver;
        bool synchronous;  // reported inside Connect itself
        std::string message;
    };
    const Case cases[] = {
        {"refused", "127.0.0.1", {}, false, "Connection refused"},
        {"name without addresses", "game.example",
         [](const std::string&) { return std::vector<IPAddress>{}; }, true,
         "can not get ipaddress by host, host is game.example"},
        {"failed look-up", "game.example",
         [](const std::string&) -> std::vector<IPAddress> {
             throw Aio::ResolveException("No such host is known");
         },
         true, "No such host is known"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Aio::NameResolver::SetResolver(k.resolver);
        Aio::Link link(k.host, refusing.port, 0, 0, 8192);
        Recorder rec;
        rec.Attach(link);
        link.Connect();
        if (k.synchronous) {
            EXPECT_EQ(rec.errors.size(), 1u);
        } else {
            ASSERT_TRUE(Pump(link, [&] { return !rec.errors.empty(); }));
        }
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].message, k.message);
        EXPECT_EQ(rec.errors[0].detail, "ConnectFailed");
        EXPECT_EQ(link.GetConnectState(), ConnectState::Unconnected);
        EXPECT_EQ(rec.connected, 0);
    }
}

TEST(Link, AddressFormNeedsNoLookUp) {
    ResolverGuard guard;
    Aio::NameResolver::SetResolver([](const std::string&) -> std::vector<IPAddress> {
        throw Aio::ResolveException("no look-up expected");
    });
    Server server;
    Aio::Link link(IPAddress::Loopback(), server.Port(), 0, 0, 8192);
    EXPECT_EQ(link.Host, "127.0.0.1");
    ASSERT_TRUE(link.HostAddress().has_value());
    Recorder rec;
    rec.Attach(link);
    link.Connect();
    ASSERT_TRUE(Pump(link, [&] { return rec.connected == 1; }));
    EXPECT_TRUE(rec.errors.empty());
}

TEST(Link, OnlyTheLastConnectReachesTheCallbacks) {
    Server server;
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.connected == 1; }));
    // Give the stale connection's result every chance to show up (the first
    // socket may or may not have reached the server before it was dropped).
    for (int i = 0; i < 20; ++i) {
        link->Process(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(rec.connected, 1);
    EXPECT_TRUE(rec.errors.empty());
    ASSERT_EQ(link->SendProtocol(1, Payload(Text("ping"))), 0);
    ASSERT_TRUE(Pump(*link, [&] { return rec.frames.size() == 1; }));
    EXPECT_EQ(rec.frames[0].payload, Text("ping"));
}

TEST(Link, CloseRaisesNoCallbackAndIsIdempotent) {
    Server server(Script({Server::SendFrame(1, Text("x")), Server::StopReading()}));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    ASSERT_TRUE(Pump(
        *link, [&] { return rec.connected == 1 && link->PendingProtocolCount() + rec.frames.size() == 1; },
        5000, 0));
    ASSERT_EQ(link->SendProtocol(1, Payload(Text("unsent"))), 0);
    link->Close();
    link->Close();
    EXPECT_EQ(link->GetConnectState(), ConnectState::Unconnected);
    EXPECT_EQ(link->PendingProtocolCount(), 0);
    EXPECT_EQ(link->OutputBufferCount(), 0);
    EXPECT_EQ(link->InputBufferCount(), 0);
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_TRUE(server.WaitForFinished(1, 5000));  // the peer saw the close
}

TEST(Link, ClosingWhileConnectingDropsTheResult) {
    Server server;
    for (int i = 0; i < 20; ++i) {
        auto link = MakeLink(server.Port());
        Recorder rec;
        rec.Attach(*link);
        link->Connect();
        link->Close();
        for (int j = 0; j < 5; ++j)
            link->Process(10);
        EXPECT_EQ(rec.connected, 0);
        EXPECT_TRUE(rec.errors.empty());
        // Dropped while its connect thread may still run: the thread owns
        // what it touches.
    }
}

TEST(Link, ASocketThatConnectsAfterCloseIsLetGoByTheNextProcess) {
    // Close cannot stop a connect already under way; the socket it yields
    // must not stay open (and hold a connection on the server) until some
    // later Connect or the link's end.
    Server server;
    const int before = OpenDescriptors();
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    link->Close();
    EXPECT_TRUE(Pump(*link, [&] { return OpenDescriptors() == before; }));
    EXPECT_EQ(rec.connected, 0);
    EXPECT_TRUE(rec.errors.empty());
}

TEST(Link, ErrorInACallbackClosesWithExceptionOnUpdate) {
    Server server(Script({Server::SendFrame(1, Text("x"))}));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    rec.onFrame = [](int, Aio::OctetsStream& s) { s.UnmarshalInt(); };  // payload too short
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return !rec.errors.empty(); }));
    EXPECT_EQ(rec.errors[0].message, "Exception of type 'Aio.MarshalException' was thrown.");
    EXPECT_EQ(rec.errors[0].detail, "ExceptionOnUpdate");
}

TEST(Link, FrameLengthGuard) {
    EXPECT_EQ(MakeLink(1)->MaxFrameLength, 64 * 1024 * 1024);
    engine::Settings::Set("net.maxFrameLength", 4096);
    EXPECT_EQ(MakeLink(1)->MaxFrameLength, 4096);
    engine::Settings::Remove("net.maxFrameLength");
    struct Case {
        const char* name;
        Bytes header;  // type and length as sent
        int limit;
        bool closes;
    };
    const Case cases[] = {
        {"at the limit", {0x01, 0x83, 0xE8}, 1000, false},             // length 1000
        {"one above", {0x01, 0x83, 0xE9}, 1000, true},                 // length 1001
        {"far above", {0x01, 0xDF, 0xFF, 0xFF, 0xFF}, 1 << 20, true},  // 512 MiB - 1
        {"negative five-byte form", {0x01, 0xE0, 0xFF, 0xFF, 0xFF, 0xFE}, 1 << 20, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Only the header: the payload never comes.
        Server server(Script({Server::SendRaw(k.header), Server::StopReading()}));
        auto link = MakeLink(server.Port());
        link->MaxFrameLength = k.limit;
        Recorder rec;
        rec.Attach(*link);
        link->Connect();
        if (k.closes) {
            ASSERT_TRUE(Pump(*link, [&] { return !rec.errors.empty(); }));
            EXPECT_NE(rec.errors[0].message.find("MaxFrameLength"), std::string::npos)
                << rec.errors[0].message;
            EXPECT_EQ(rec.errors[0].detail, "ExceptionOnUpdate");
        } else {
            ASSERT_TRUE(
                Pump(*link, [&] { return link->InputBufferCount() == static_cast<int>(k.header.size()); }));
            EXPECT_TRUE(rec.errors.empty());
        }
        EXPECT_LE(link->InputBufferCapacity(), Link::ReserveInputBufSize);
    }
}

TEST(Link, FramesWaitingInProcessOnlyKeepTheirBytesAndOrder) {
    // Many awaited frames taken out from between waiting ones: the waiting
    // frames' payloads must survive whatever the link does with its storage.
    auto body = [](int i) {
        Bytes b(1024);
        for (std::size_t j = 0; j < b.size(); ++j)
            b[j] = static_cast<std::uint8_t>(i * 31 + static_cast<int>(j));
        return b;
    };
    std::vector<Server::Step> steps;
    for (int i = 0; i < 150; ++i)
        steps.push_back(Server::SendFrame(i % 3 == 2 ? 3 : 7, body(i)));
    Server server(Script(steps));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->SetProcessOnly(7);
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.frames.size() == 100 && link->PendingProtocolCount() == 50; }));
    link->SetProcessAll();
    link->Process(1000);
    ASSERT_EQ(rec.frames.size(), 150u);
    for (int k = 0; k < 50; ++k) {
        const auto& f = rec.frames[static_cast<std::size_t>(100 + k)];
        EXPECT_EQ(f.type, 3);
        EXPECT_EQ(f.payload, body(3 * k + 2)) << "waiting frame " << k;
    }
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ(rec.frames[static_cast<std::size_t>(k)].payload, body(k / 2 * 3 + k % 2));
}

TEST(Link, AStreamKeptByTheCallbackIsNotReusedAndCountsUntilLetGo) {
    Server server(Script({Server::SendFrame(1, Text("first")), Server::SendFrame(2, Bytes(5000, 's')),
                          Server::SendFrame(3, Text("read and dropped"))}));
    auto link = MakeLink(server.Port());
    std::vector<Aio::OctetsStream> kept;
    std::shared_ptr<Aio::Octets> buffer;
    int frames = 0;
    link->OnRecvProtocol = [&](int type, Aio::OctetsStream& s) {
        ++frames;
        if (type == 1) kept.push_back(s);
        if (type == 2) buffer = s.Data();  // the buffer alone, without a stream
    };
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return frames == 3; }));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Data()->GetBytes(), Text("first"));
    EXPECT_EQ(buffer->GetBytes(), Bytes(5000, 's'));
    const std::int64_t both = link->DeliveredByteCount();
    EXPECT_GE(both, 5000 + 5);
    EXPECT_LE(both, 16384);
    kept.clear();
    EXPECT_LT(link->DeliveredByteCount(), both);
    // Counted for as long as it lives, also once the link is gone.
    link.reset();
    buffer.reset();
}

TEST(Link, KeptPayloadsHoldReadingBackUntilTheyAreLetGo) {
    constexpr int kFrames = 300;
    constexpr std::int64_t kBound = 64 * 1024;
    Server server(Script({Server::Flood(kFrames, 7, Bytes(4096, 'k'))}));
    auto link = MakeLink(server.Port());
    link->MaxPendingBytes = kBound;
    std::vector<Aio::OctetsStream> kept;
    std::vector<int> order;
    std::int64_t mostHeld = 0;
    int asked = 0;
    link->OnRecvProtocol = [&](int, Aio::OctetsStream& s) {
        order.push_back(s.UnmarshalInt());
        kept.push_back(s);
    };
    // Asked when the kept payloads are what holds the link back; letting go
    // of them is what lets it read on.
    link->CollectDelivered = [&] {
        ++asked;
        mostHeld = std::max(mostHeld, link->DeliveredByteCount() + link->PendingByteCount());
        kept.clear();
    };
    link->Connect();
    ASSERT_TRUE(Pump(
        *link, [&] { return order.size() == kFrames; }, 10000));
    EXPECT_GE(asked, 2);
    // The bound, plus what one receive can add before reading stops.
    EXPECT_LE(mostHeld, kBound + 2 * Link::InputSize + 4096);
    for (int i = 0; i < kFrames; ++i)
        ASSERT_EQ(order[static_cast<std::size_t>(i)], i);

    // Without anyone letting go the link stops reading and stays open.
    Server second(Script({Server::Flood(kFrames, 7, Bytes(4096, 'k'))}));
    auto held = MakeLink(second.Port());
    held->MaxPendingBytes = kBound;
    kept.clear();
    int got = 0;
    held->OnRecvProtocol = [&](int, Aio::OctetsStream& s) {
        ++got;
        kept.push_back(s);
    };
    held->Connect();
    Pump(
        *held, [] { return false; }, 300);
    EXPECT_GT(got, 0);
    EXPECT_LT(got, kFrames / 2);
    EXPECT_EQ(held->GetConnectState(), ConnectState::Connected);
    kept.clear();
    EXPECT_EQ(held->DeliveredByteCount(), 0);
    ASSERT_TRUE(Pump(
        *held,
        [&] {
            if (kept.size() > 4) kept.clear();
            return got == kFrames;
        },
        10000));
}

TEST(Link, WritingToAClosedPeerClosesWithoutASignal) {
    // The server hangs up only after the link is connected and has written.
    Server server(Script({Server::ReadFrames(1), Server::Close()}));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.connected == 1; }));
    ASSERT_EQ(link->SendProtocol(1, Payload(Text("last"))), 0);
    link->LateProcess();
    ASSERT_TRUE(server.WaitForFinished(1, 5000));
    // Only the output step runs in LateProcess: the first write draws the
    // peer's reset, a later one fails. The process must not get SIGPIPE.
    for (int i = 0; i < 200 && rec.errors.empty(); ++i) {
        link->SendProtocol(1, Payload(Bytes(1000, 'w')));
        link->LateProcess();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].detail, "ExceptionOnLateUpdate");
    EXPECT_TRUE(rec.errors[0].message == "Broken pipe" || rec.errors[0].message == "Connection reset by peer")
        << rec.errors[0].message;
}

TEST(Link, ProcessCalledFromACallbackKeepsEveryPayloadIntact) {
    Server server(Script(
        {Server::SendRaw(Join({Frame(1, Text("one")), Frame(2, Text("two")), Frame(3, Text("three"))}))}));
    auto link = MakeLink(server.Port());
    std::vector<std::pair<int, Bytes>> seen;
    link->OnRecvProtocol = [&](int type, Aio::OctetsStream& s) {
        if (type == 1) link->Process(100);  // dispatches the rest from inside
        // Read after the nested call: this frame's stream must be unchanged.
        seen.emplace_back(type, s.UnmarshalFixedSizeBytes(s.Remaining()));
    };
    link->SetProcessPause();
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return link->PendingProtocolCount() == 3; }));
    link->SetProcessAll();
    link->Process(100);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(2, Text("two")));
    EXPECT_EQ(seen[1], std::make_pair(3, Text("three")));
    EXPECT_EQ(seen[2], std::make_pair(1, Text("one")));
}

TEST(Link, ACallbackReplacedWhileItRunsTakesEffectAtTheNextFrame) {
    Server server(Script({Server::SendRaw(
        Join({Frame(1, Text("a")), Frame(2, Text("b")), Frame(3, Text("c")), Frame(4, Text("d"))}))}));
    auto link = MakeLink(server.Port());
    std::vector<std::string> seen;
    // Each callback owns state on the heap, so running one after it was
    // replaced (and destroyed) would be caught by the address sanitizer.
    auto second = [&seen, &link, tag = std::make_shared<std::string>("second")](int type,
                                                                                Aio::OctetsStream&) {
        seen.push_back(*tag + ":" + std::to_string(type));
        if (type == 3) link->OnRecvProtocol = nullptr;  // the rest is dropped
    };
    link->OnRecvProtocol = [&seen, &link, second, tag = std::make_shared<std::string>("first")](
                               int type, Aio::OctetsStream&) {
        seen.push_back(*tag + ":" + std::to_string(type));
        link->OnRecvProtocol = second;
        seen.push_back(*tag + " still alive");
    };
    link->SetProcessPause();
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return link->PendingProtocolCount() == 4; }));
    link->SetProcessAll();
    link->Process(100);
    EXPECT_EQ(seen, (std::vector<std::string>{"first:1", "first still alive", "second:2", "second:3"}));
    EXPECT_EQ(link->PendingProtocolCount(), 0);
}

TEST(Link, PendingBoundComesFromTheSettings) {
    EXPECT_EQ(MakeLink(1)->MaxPendingBytes, 64 * 1024 * 1024);
    engine::Settings::Set("net.maxPendingBytes", 65536);
    EXPECT_EQ(MakeLink(1)->MaxPendingBytes, 65536);
    engine::Settings::Remove("net.maxPendingBytes");
}

TEST(Link, FramesBeforeABadHeaderAreDispatchedBeforeTheClose) {
    struct Case {
        const char* name;
        Bytes header;  // the bad frame's type and length
        const char* message;
    };
    const Case cases[] = {
        {"negative type", {0xE0, 0x80, 0x00, 0x00, 0x00, 0x01}, "Frame type -2147483648 is negative"},
        {"length past the guard",
         {0x01, 0x83, 0xE9},
         "Frame length 1001 is outside 0..MaxFrameLength (1000)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Two good frames and the bad header in one piece; the bad frame's
        // payload byte follows, and nothing after the header is read.
        Server server(
            Script({Server::SendRaw(Join({Frame(1, Text("one")), Frame(2, Text("two")), k.header, {0x41}})),
                    Server::StopReading()}));
        auto link = MakeLink(server.Port());
        link->MaxFrameLength = 1000;
        std::vector<std::string> seen;
        link->OnNetException = [&](const std::string& m, const std::string& d) {
            seen.push_back(d + ": " + m);
        };
        link->OnRecvProtocol = [&](int type, Aio::OctetsStream& s) {
            seen.push_back(std::to_string(type) + ":" +
                           std::string(s.Data()->Valid().begin(), s.Data()->Valid().end()));
            std::this_thread::sleep_for(std::chrono::milliseconds(3));  // past the budget: one frame a call
        };
        link->Connect();
        ASSERT_TRUE(Pump(
            *link, [&] { return link->GetConnectState() == ConnectState::Unconnected; }, 5000, 1));
        EXPECT_EQ(seen, (std::vector<std::string>{"1:one", "2:two",
                                                  std::string("ExceptionOnUpdate: ") + k.message}));
    }
}

TEST(Link, AFrameLongerThanThePendingBoundStillCompletes) {
    // Nothing else waits, so the link reads on until the frame is whole.
    Bytes big(200000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7);
    Server server(Script({Server::SendFrame(4, big), Server::SendFrame(5, Text("after"))}));
    auto link = MakeLink(server.Port());
    link->MaxPendingBytes = 16384;
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return rec.frames.size() == 2 || !rec.errors.empty(); }));
    ASSERT_TRUE(rec.errors.empty());
    EXPECT_EQ(rec.frames[0].payload, big);
    EXPECT_EQ(rec.frames[1].payload, Text("after"));
}

TEST(Link, LargeFramesKeepOrderAndBytesAmongSmallOnesInEveryMode) {
    // Payloads on both sides of the length a frame is received on in a
    // buffer of its own, between small ones, in pieces that split headers
    // and payloads.
    const std::size_t sizes[] = {16384, 5, 16383, 70000, 0, 40000, 3, 16384, 16384, 200, 90000};
    struct Sent {
        int type;
        Bytes payload;
    };
    std::vector<Sent> sent;
    Bytes stream;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        Bytes b(sizes[i]);
        for (std::size_t j = 0; j < b.size(); ++j)
            b[j] = static_cast<std::uint8_t>(i * 31 + j * 7 + j / 251);
        sent.push_back({20 + static_cast<int>(i % 3), b});
        const Bytes f = Frame(sent.back().type, b);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    constexpr int kOnly = 21;  // the type ProcessOnly waits for
    enum class Drive { All, PausedThenAll, OnlyThenAll, FetchEach, NestedFromLarge, KeepLarge };
    struct Case {
        const char* name;
        Drive drive;
        std::vector<int> chunks;
    };
    const Case cases[] = {
        {"dispatched as it comes", Drive::All, {1, 2, 9000, 16387, 3, 30000}},
        {"all in while paused", Drive::PausedThenAll, {}},
        {"the others wait in ProcessOnly", Drive::OnlyThenAll, {100, 20000, 16500}},
        {"fetched one by one", Drive::FetchEach, {7, 16384, 40000}},
        {"Process called from a large frame's callback", Drive::NestedFromLarge, {}},
        {"kept large payloads", Drive::KeepLarge, {5000, 17000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server server(Script({Server::SendRaw(stream, c.chunks), Server::StopReading()}));
        auto link = MakeLink(server.Port());
        Recorder rec;
        rec.Attach(*link);
        std::vector<Sent> got;
        std::vector<Aio::OctetsStream> kept;
        bool nestedDone = false;
        link->OnRecvProtocol = [&](int type, Aio::OctetsStream& s) {
            const std::size_t at = got.size();
            got.push_back({type, {}});
            if (c.drive == Drive::NestedFromLarge && !nestedDone && s.Data()->Count() == 70000) {
                nestedDone = true;
                link->Process(100);  // dispatches every later frame from inside
            }
            // Read after any nested call: this frame's stream is unchanged.
            got[at].payload = s.Data()->GetBytes();
            if (c.drive == Drive::KeepLarge && s.Data()->Count() >= Link::DirectFrameBytes) kept.push_back(s);
        };
        auto all = [&] { return got.size() == sent.size() || !rec.errors.empty(); };
        std::vector<std::size_t> order(sent.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        switch (c.drive) {
            case Drive::All:
            case Drive::KeepLarge:
                link->Connect();
                ASSERT_TRUE(Pump(*link, all));
                break;
            case Drive::PausedThenAll:
            case Drive::NestedFromLarge:
                link->SetProcessPause();
                link->Connect();
                ASSERT_TRUE(Pump(
                    *link, [&] { return link->PendingProtocolCount() == static_cast<int>(sent.size()); }));
                link->SetProcessAll();
                ASSERT_TRUE(Pump(*link, all));
                break;
            case Drive::OnlyThenAll: {
                std::stable_partition(order.begin(), order.end(),
                                      [&](std::size_t i) { return sent[i].type == kOnly; });
                const auto only = static_cast<std::size_t>(
                    std::count_if(sent.begin(), sent.end(), [](const Sent& s) { return s.type == kOnly; }));
                link->SetProcessOnly(kOnly);
                link->Connect();
                ASSERT_TRUE(Pump(*link, [&] {
                    return got.size() == only &&
                           link->PendingProtocolCount() == static_cast<int>(sent.size() - only);
                }));
                link->SetProcessAll();
                ASSERT_TRUE(Pump(*link, all));
                break;
            }
            case Drive::FetchEach:
                // A budget of 0 dispatches nothing: every frame is fetched.
                link->Connect();
                ASSERT_TRUE(Pump(
                    *link,
                    [&] {
                        while (auto f = link->FetchOne())
                            got.push_back({f->Type, f->Data});
                        return all();
                    },
                    5000, 0));
                break;
        }
        ASSERT_TRUE(rec.errors.empty()) << rec.errors[0].message;
        for (std::size_t k = 0; k < order.size(); ++k) {
            ASSERT_EQ(got[k].type, sent[order[k]].type) << "position " << k;
            ASSERT_EQ(got[k].payload, sent[order[k]].payload) << "position " << k;
        }
        if (c.drive == Drive::KeepLarge) {
            ASSERT_EQ(kept.size(), 6u);
            std::int64_t bytes = 0;
            for (std::size_t i = 0, k = 0; i < sent.size(); ++i) {
                if (sent[i].payload.size() < Link::DirectFrameBytes) continue;
                EXPECT_EQ(kept[k++].Data()->GetBytes(), sent[i].payload) << "frame " << i;
                bytes += static_cast<std::int64_t>(sent[i].payload.size());
            }
            EXPECT_GE(link->DeliveredByteCount(), bytes);
        }
        EXPECT_EQ(link->PendingProtocolCount(), 0);
        EXPECT_EQ(link->InputBufferCount(), 0);
        // Idle again, the input buffer is back to its reserve size.
        link->Process(0);
        link->Process(0);
        EXPECT_LE(link->InputBufferCapacity(), Link::ReserveInputBufSize);
        EXPECT_EQ(link->GetConnectState(), ConnectState::Connected);
    }
}

TEST(Link, ALoweredFrameBoundStopsAFrameStillComing) {
    // The header was within the bound when it came; the payload never ends.
    // The bound is looked at again when more of it comes.
    Server server(Script({Server::SendRaw(Join({Bytes{0x01, 0xC0, 0x01, 0x86, 0xA0}, Bytes(60000, 'p')}),
                                          {5 + 20000, 10000, 10000}, 100),
                          Server::StopReading()}));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    link->Connect();
    ASSERT_TRUE(Pump(*link, [&] { return link->InputBufferCount() == 5 + 20000; }));  // 100000 announced
    link->MaxFrameLength = 50000;
    ASSERT_TRUE(Pump(*link, [&] { return !rec.errors.empty(); }));
    EXPECT_NE(rec.errors[0].message.find("MaxFrameLength"), std::string::npos) << rec.errors[0].message;
    EXPECT_EQ(rec.errors[0].detail, "ExceptionOnUpdate");
}

TEST(Link, FramesKeepOrderAndBytesAcrossBudgetFetchOneModesAndNewArrivals) {
    // Payloads of 0 to 69 bytes, so both sides of the small-copy size and
    // one- and two-byte lengths are crossed, at every offset in the buffer.
    auto typeOf = [](int i) { return 10 + i % 5; };
    auto body = [](int i) {
        Bytes b(static_cast<std::size_t>(i * 7 % 70));
        for (std::size_t j = 0; j < b.size(); ++j)
            b[j] = static_cast<std::uint8_t>(i * 13 + static_cast<int>(j));
        return b;
    };
    auto batch = [&](int from, int to) {
        Bytes out;
        for (int i = from; i < to; ++i) {
            const Bytes f = Frame(typeOf(i), body(i));
            out.insert(out.end(), f.begin(), f.end());
        }
        return out;
    };
    constexpr int kHalf = 40;
    constexpr int kFrames = 80;
    Server server(Script({Server::SendRaw(batch(0, kHalf), {7, 100, 333}), Server::ReadFrames(1),
                          Server::SendRaw(batch(kHalf, kFrames), {1, 2, 500})}));
    auto link = MakeLink(server.Port());
    Recorder rec;
    rec.Attach(*link);
    auto seen = [&] { return static_cast<int>(rec.frames.size()) + link->PendingProtocolCount(); };

    // A slow callback and a 1 ms budget: one frame per call, while the rest
    // of the first half arrives behind the frames left waiting.
    bool slow = true;
    rec.onFrame = [&](int, Aio::OctetsStream&) {
        if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    link->Connect();
    ASSERT_TRUE(Pump(
        *link, [&] { return rec.frames.size() == 5; }, 5000, 1));
    slow = false;
    ASSERT_TRUE(Pump(
        *link, [&] { return link->PendingProtocolCount() > 0; }, 5000, 0));
    const auto fetched = link->FetchOne();
    ASSERT_TRUE(fetched.has_value());
    link->SetProcessOnly(12);
    ASSERT_TRUE(Pump(*link, [&] { return seen() + 1 == kHalf; }));
    link->Process(100);  // the whole first half is in: every frame of type 12 goes now
    // The second half arrives while nothing is dispatched: it waits behind
    // the frames that ProcessOnly left.
    link->SetProcessPause();
    ASSERT_EQ(link->SendProtocol(1, Payload(Text("go"))), 0);
    ASSERT_TRUE(Pump(*link, [&] { return seen() + 1 == kFrames; }));
    slow = true;
    link->SetProcessAll();
    link->Process(1);
    slow = false;
    link->Process(1000);

    std::vector<int> order{0, 1, 2, 3, 4};
    for (int i = 6; i < kHalf; ++i)
        if (typeOf(i) == 12) order.push_back(i);
    for (int i = 6; i < kFrames; ++i)
        if (i >= kHalf || typeOf(i) != 12) order.push_back(i);
    EXPECT_EQ(fetched->Type, typeOf(5));
    EXPECT_EQ(fetched->Data, body(5));
    ASSERT_EQ(rec.frames.size(), order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        ASSERT_EQ(rec.frames[k].type, typeOf(order[k])) << "position " << k;
        ASSERT_EQ(rec.frames[k].payload, body(order[k])) << "position " << k;
    }
    EXPECT_EQ(link->PendingProtocolCount(), 0);
    EXPECT_EQ(link->InputBufferCount(), 0);
    EXPECT_TRUE(rec.errors.empty());
}
