#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/net/UrlFetch.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

using namespace engine;
using namespace std::chrono_literals;
using testsupport::HttpFault;
using testsupport::HttpResponse;
using testsupport::HttpServer;

namespace {

class FetchTest : public ::testing::Test {
protected:
    FetchTest() : server(HttpServer::Options{dir.path() / "www", 20s, 200}) {
        dir.Write("www/hello.txt", "hello world");
        dir.Write("www/data/big.bin", std::string(4000, 'x'));
    }
    void SetUp() override { Settings::Clear(); }
    void TearDown() override {
        UrlFetch::AbortAll();
        UrlFetch::PollAll();
        Settings::Clear();
    }

    // Polls as the frame driver would, until the fetch is done or 10 s pass.
    static bool Wait(const UrlFetchHandle& fetch, std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!fetch->isDone() && std::chrono::steady_clock::now() < deadline) {
            UrlFetch::PollAll();
            std::this_thread::sleep_for(1ms);
        }
        return fetch->isDone();
    }

    testsupport::TempDir dir;
    HttpServer server;
};

}  // namespace

TEST_F(FetchTest, GetDeliversBodyHeadersAndProgressOnALaterPoll) {
    auto fetch = UrlFetch::Get(server.Url("/hello.txt"));
    int calls = 0;
    fetch->OnComplete([&] { ++calls; });
    EXPECT_FALSE(fetch->isDone());
    ASSERT_TRUE(Wait(fetch));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fetch->error(), "");
    EXPECT_EQ(fetch->responseCode(), 200);
    EXPECT_EQ(fetch->text(), "hello world");
    EXPECT_EQ(fetch->GetResponseHeader("content-length"), "11");
    EXPECT_EQ(fetch->GetResponseHeader("X-Absent"), "");
    EXPECT_EQ(fetch->downloadedBytes(), 11u);
    EXPECT_EQ(fetch->totalBytes(), 11u);
    EXPECT_EQ(fetch->progress(), 1.0f);

    // Added after completion: runs at once, and only once.
    bool late = false;
    fetch->OnComplete([&] { late = true; });
    EXPECT_TRUE(late);
    UrlFetch::PollAll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(UrlFetch::PendingCount(), 0u);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/hello.txt");
}

TEST_F(FetchTest, PostSendsAnEncodedFormBody) {
    server.Route("/log",
                 [](const testsupport::HttpRequest& r) { return HttpResponse(200, "got " + r.body); });
    auto fetch = UrlFetch::Post(server.Url("/log?x=1"), {{"data", "a+b&c=d%e 中"}, {"k", ""}});
    ASSERT_TRUE(Wait(fetch));
    EXPECT_EQ(fetch->error(), "");
    const std::string body = "data=a%2Bb%26c%3Dd%25e+%E4%B8%AD&k=";
    EXPECT_EQ(fetch->text(), "got " + body);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/log?x=1");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(FetchTest, ServerFaultsAndRefusalsEndWithAnErrorText) {
    server.Fault("/e404", HttpFault::WithStatus(404));
    server.Fault("/e500", HttpFault::WithStatus(500));
    server.Fault("/hello.txt", HttpFault::Truncated(4));
    server.Fault("/drop", HttpFault::Dropped());
    HttpServer stopped;
    const std::string refusedUrl = stopped.Url("/x");
    stopped.Stop();
    struct Case {
        std::string url;
        long code;
        std::string error;  // exact, or "*" for any non-empty text
        std::string body;
    };
    const Case cases[] = {
        {server.Url("/e404"), 404, "HTTP error 404", "fault 404"},
        {server.Url("/e500"), 500, "HTTP error 500", "fault 500"},
        {server.Url("/missing.txt"), 404, "HTTP error 404", "not found"},
        {server.Url("/hello.txt"), 200, "*", "hell"},
        {server.Url("/drop"), 0, "*", ""},
        {refusedUrl, 0, "*", ""},
        {"ftp://127.0.0.1/x", 0, "unsupported URL scheme in \"ftp://127.0.0.1/x\"", ""},
    };
    std::vector<UrlFetchHandle> fetches;
    for (const auto& c : cases)
        fetches.push_back(UrlFetch::Get(c.url));
    for (std::size_t i = 0; i < fetches.size(); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(Wait(fetches[i])) << c.url;
        EXPECT_EQ(fetches[i]->responseCode(), c.code) << c.url;
        if (c.error == "*") {
            EXPECT_NE(fetches[i]->error(), "") << c.url;
        } else {
            EXPECT_EQ(fetches[i]->error(), c.error) << c.url;
        }
        EXPECT_EQ(fetches[i]->text(), c.body) << c.url;
    }
}

TEST_F(FetchTest, SlowBodyShowsProgressAndCanBeAborted) {
    server.Fault("/data/big.bin", HttpFault::SlowBody(100, 20ms));
    auto fetch = UrlFetch::Get(server.Url("/data/big.bin"));
    bool completed = false;
    fetch->OnComplete([&] { completed = true; });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (fetch->downloadedBytes() < 200 && std::chrono::steady_clock::now() < deadline) {
        UrlFetch::PollAll();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GE(fetch->downloadedBytes(), 200u);
    EXPECT_EQ(fetch->totalBytes(), 4000u);
    EXPECT_GT(fetch->progress(), 0.0f);
    EXPECT_LT(fetch->progress(), 1.0f);

    fetch->Abort();
    EXPECT_FALSE(fetch->isDone());  // delivered by the next poll, not here
    EXPECT_FALSE(completed);
    UrlFetch::PollAll();
    EXPECT_TRUE(fetch->isDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(fetch->error(), "aborted");
    fetch->Abort();  // no effect once done
    EXPECT_EQ(fetch->error(), "aborted");
}

namespace {

// A listening socket on 127.0.0.1 and an ephemeral port, which `port` gets.
int ListenOnLoopback(int backlog, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(fd, backlog), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Answers one request on 127.0.0.1 with a body sent `piece` bytes every
// `pause`, `total` bytes in all, with or without a declared length. Stops
// when the client hangs up or the test ends.
class TrickleServer {
public:
    TrickleServer(std::size_t total, std::size_t piece, std::chrono::milliseconds pause, bool declared) {
        listen_ = ListenOnLoopback(1, port_);
        thread_ = std::thread([=, this] {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) return;
            char request[4096];
            ::recv(fd, request, sizeof request, 0);
            std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
            if (declared) head += "Content-Length: " + std::to_string(total) + "\r\n";
            head += "\r\n";
            bool ok = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) > 0;
            const std::string chunk(piece, 't');
            for (std::size_t sent = 0; ok && !stop_ && sent < total; sent += piece) {
                std::this_thread::sleep_for(pause);
                ok = ::send(fd, chunk.data(), std::min(piece, total - sent), MSG_NOSIGNAL) > 0;
            }
            ::close(fd);
        });
    }
    ~TrickleServer() {
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        thread_.join();
        ::close(listen_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

private:
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

TEST_F(FetchTest, TheTimeLimitCoversTheWholeTransferAndGrowsWithTheDeclaredSize) {
    EXPECT_EQ(UrlFetch::TimeLimitSeconds(std::nullopt), 120.0);
    EXPECT_EQ(UrlFetch::TimeLimitSeconds(std::uint64_t{1} << 20), 1024.0);  // at 1024 bytes a second
    Settings::Set("fetch.timeoutSeconds", 0.3);
    Settings::Set("fetch.lowSpeedBytesPerSecond", std::int64_t{1500});
    struct Case {
        const char* name;
        bool declared;
        std::chrono::milliseconds pause;  // between pieces of 150 bytes, 1500 in all
        const char* error;                // "" when the fetch succeeds
    };
    const Case cases[] = {
        {"no declared size", false, 60ms, "the transfer took longer than 0.3 seconds"},
        // 1500 bytes at the floor may take 1 s: 0.4 s is fine, 1.5 s is not.
        {"declared size, in time for it", true, 40ms, ""},
        {"declared size, too slow for it", true, 150ms, "the transfer took longer than 1 second"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TrickleServer trickle(1500, 150, k.pause, k.declared);
        const auto start = std::chrono::steady_clock::now();
        auto fetch = UrlFetch::Get(trickle.Url());
        ASSERT_TRUE(Wait(fetch, 5s));
        EXPECT_EQ(fetch->error(), k.error);
        EXPECT_EQ(fetch->bytes().size(), *k.error ? 0u : 1500u);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    }
    // 0 turns the limit off.
    Settings::Set("fetch.timeoutSeconds", 0);
    TrickleServer slow(400, 100, 100ms, false);
    auto fetch = UrlFetch::Get(slow.Url());
    ASSERT_TRUE(Wait(fetch, 5s));
    EXPECT_EQ(fetch->error(), "");
    EXPECT_EQ(fetch->text(), std::string(400, 't'));
}

TEST_F(FetchTest, RedirectsAreFollowedOnlyToWebUrls) {
    const std::string local = dir.Write("secret.txt", "secret").string();
    server.Route("/to-hello", [&](const testsupport::HttpRequest&) {
        return HttpResponse(302, "", {{"Location", "/hello.txt"}});
    });
    server.Route("/to-file", [&](const testsupport::HttpRequest&) {
        return HttpResponse(302, "", {{"Location", "file://" + local}});
    });
    auto good = UrlFetch::Get(server.Url("/to-hello"));
    auto bad = UrlFetch::Get(server.Url("/to-file"));
    ASSERT_TRUE(Wait(good));
    ASSERT_TRUE(Wait(bad));
    EXPECT_EQ(good->text(), "hello world");
    EXPECT_EQ(good->responseCode(), 200);
    EXPECT_NE(bad->error(), "");
    EXPECT_EQ(bad->text().find("secret"), std::string::npos);
}

TEST_F(FetchTest, CompletionsRunInStartOrderAndNeverInTheCallThatStartedThem) {
    const std::string file = "file://" + dir.Write("a.txt", "A").string();
    std::vector<std::string> order;
    UrlFetchHandle second;
    auto first = UrlFetch::Get(file);
    first->OnComplete([&] {
        order.push_back("first");
        second = UrlFetch::Get(file);  // started from a completion
        second->OnComplete([&] { order.push_back("second"); });
        throw std::runtime_error("boom");  // logged, the rest still run
    });
    first->OnComplete([&] { order.push_back("first again"); });
    LogCapture log;
    UrlFetch::PollAll();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "first again"}));
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isDone());
    EXPECT_TRUE(log.Contains("threw: boom"));
    UrlFetch::PollAll();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "first again", "second"}));
}

TEST_F(FetchTest, LocalPathsAndFileUrls) {
    const auto file = dir.Write("my dir/日志.bin", std::string("a\0b", 3));
    const std::string path = file.string();
    const std::string encoded =
        "file://" + (dir.path() / "my%20dir").string() + "/" + file.filename().string();
    struct Case {
        std::string url;
        bool ok;
    };
    const Case cases[] = {
        {path, true},    {"file://" + path, true},   {"file://localhost" + path, true},
        {encoded, true}, {path + ".missing", false}, {"file://" + dir.path().string(), false},  // a folder
        {"", false},
    };
    for (const auto& c : cases) {
        auto fetch = UrlFetch::Get(c.url);
        EXPECT_FALSE(fetch->isDone());
        UrlFetch::PollAll();
        ASSERT_TRUE(fetch->isDone()) << c.url;
        EXPECT_EQ(fetch->error().empty(), c.ok) << c.url << ": " << fetch->error();
        EXPECT_EQ(fetch->responseCode(), c.ok ? 200 : 0) << c.url;
        EXPECT_EQ(fetch->text(), c.ok ? std::string("a\0b", 3) : "") << c.url;

        std::string error;
        const auto bytes = UrlFetch::ReadBytesSync(c.url, &error);
        EXPECT_EQ(bytes.has_value(), c.ok) << c.url;
        EXPECT_EQ(error.empty(), c.ok) << c.url;
        if (bytes) {
            EXPECT_EQ(bytes->size(), 3u);
        }
    }
    std::string error;
    EXPECT_FALSE(UrlFetch::ReadBytesSync(server.Url("/hello.txt"), &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(server.RequestCount(), 0u);

    auto post = UrlFetch::Post("file://" + path, {{"a", "b"}});
    ASSERT_TRUE(Wait(post));
    EXPECT_NE(post->error(), "");
}

TEST(FormEncoding, EscapesEverythingButUnreservedCharacters) {
    struct Case {
        FormFields fields;
        std::string body;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"a", "1"}}, "a=1"},
        {{{"a b", "x y"}, {"c", "-_.*~"}}, "a+b=x+y&c=-_.*%7E"},
        {{{"data", "100% & +=?/"}}, "data=100%25+%26+%2B%3D%3F%2F"},
        {{{"k", std::string("\0\n", 2)}}, "k=%00%0A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlFetch::EncodeForm(c.fields), c.body);
}

TEST(LoopbackServer, StopsItselfAfterItsRequestAndTimeLimits) {
    HttpServer limited(HttpServer::Options{{}, 20s, 2});
    limited.Route("/ok", [](const testsupport::HttpRequest&) { return HttpResponse(200, "ok"); });
    limited.Fault("/ok", HttpFault::WithStatus(503).Times(1));
    std::vector<long> codes;
    for (int i = 0; i < 3; ++i) {
        auto fetch = UrlFetch::Get(limited.Url("/ok"));
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!fetch->isDone() && std::chrono::steady_clock::now() < deadline) {
            UrlFetch::PollAll();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(fetch->isDone());
        codes.push_back(fetch->responseCode());
    }
    EXPECT_EQ(codes, (std::vector<long>{503, 200, 0}));  // the fault once, then the route, then refused
    EXPECT_EQ(limited.RequestCount(), 2u);
    EXPECT_FALSE(limited.running());

    HttpServer brief(HttpServer::Options{{}, 100ms, 100});
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (brief.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(brief.running());
}

TEST(FetchTls, CertificatesAreAlwaysVerified) {
    testsupport::TempDir dir;
    dir.Write("www/hello.txt", "over tls");
    HttpServer trusted(HttpServer::Options{dir.path() / "www", 20s, 20, true, "IP:127.0.0.1"});
    HttpServer misnamed(HttpServer::Options{dir.path() / "www", 20s, 20, true, "DNS:other.test"});
    const auto trustedCa = dir.Write("trusted.pem", trusted.certificatePem());
    const auto misnamedCa = dir.Write("misnamed.pem", misnamed.certificatePem());
    struct Case {
        HttpServer* server;
        std::string caFile;  // "" leaves the system's CA bundle
        bool ok;
    };
    const Case cases[] = {
        {&trusted, trustedCa.string(), true},
        {&trusted, "", false},                    // self-signed, unknown to the system
        {&trusted, misnamedCa.string(), false},   // signed by someone else
        {&misnamed, misnamedCa.string(), false},  // trusted, but not for 127.0.0.1
        {&trusted, (dir.path() / "absent.pem").string(), false},
    };
    for (const auto& c : cases) {
        Settings::Clear();
        if (!c.caFile.empty()) Settings::Set("fetch.caFile", c.caFile);
        const std::size_t before = c.server->RequestCount();
        auto fetch = UrlFetch::Get(c.server->Url("/hello.txt"));
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!fetch->isDone() && std::chrono::steady_clock::now() < deadline) {
            UrlFetch::PollAll();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(fetch->isDone()) << c.caFile;
        EXPECT_EQ(fetch->error().empty(), c.ok) << c.caFile << ": " << fetch->error();
        if (!c.ok) {
            EXPECT_NE(fetch->error().find("certificate"), std::string::npos) << fetch->error();
        }
        EXPECT_EQ(fetch->text(), c.ok ? "over tls" : "") << c.caFile;
        // A refused server never sees the request.
        EXPECT_EQ(c.server->RequestCount() - before, c.ok ? 1u : 0u) << c.caFile;
    }
    Settings::Clear();
}

TEST_F(FetchTest, BodiesPastTheirCapFailAndKeepNothing) {
    dir.Write("www/large.bin", std::string(3000, 'y'));
    // A body of unknown length (chunked) can only be stopped as it arrives.
    server.Route("/endless", [](const testsupport::HttpRequest&) {
        return HttpResponse(200, std::string(5000, 'z'), {{"Transfer-Encoding", "identity"}});
    });
    struct Case {
        std::string path;
        std::uint64_t cap;  // 0: the setting
        const char* error;  // "" for success
    };
    Settings::Set("fetch.maxBodyBytes", std::int64_t{2000});
    const Case cases[] = {
        {"/large.bin", 2999, "the body is larger than 2999 bytes"},
        {"/large.bin", 3000, ""},
        {"/large.bin", 0, "the body is larger than 2000 bytes"},
        {"/endless", 4096, "the body is larger than 4096 bytes"},
    };
    for (const auto& c : cases) {
        auto fetch = UrlFetch::Get(server.Url(c.path), c.cap);
        ASSERT_TRUE(Wait(fetch)) << c.path;
        EXPECT_EQ(fetch->error(), c.error) << c.path << " cap " << c.cap;
        if (*c.error) {
            EXPECT_TRUE(fetch->bytes().empty());
        }
    }
    // Local files obey the same cap.
    auto local = UrlFetch::Get((dir.path() / "www/large.bin").string(), 100);
    ASSERT_TRUE(Wait(local));
    EXPECT_NE(local->error().find("the body is larger than 100 bytes"), std::string::npos) << local->error();
    EXPECT_EQ(UrlFetch::ManifestCap(), UrlFetch::kDefaultMaxManifestBytes);
}

TEST_F(FetchTest, AServerThatNeverAnswersOrTricklesFailsByTheLowSpeedLimit) {
    Settings::Set("fetch.lowSpeedSeconds", std::int64_t{1});
    Settings::Set("fetch.lowSpeedBytesPerSecond", std::int64_t{1000});
    // Accepted by the kernel, never answered.
    int port = 0;
    const int silent = ListenOnLoopback(4, port);
    server.Fault("/data/big.bin", HttpFault::SlowBody(10, 100ms));
    const std::string urls[] = {"http://127.0.0.1:" + std::to_string(port) + "/x",
                                server.Url("/data/big.bin")};
    for (const auto& url : urls) {
        const auto start = std::chrono::steady_clock::now();
        auto fetch = UrlFetch::Get(url);
        ASSERT_TRUE(Wait(fetch, 8s)) << url;
        EXPECT_NE(fetch->error().find("too slow"), std::string::npos) << url << ": " << fetch->error();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_TRUE(fetch->bytes().empty());
    }
    ::close(silent);
}

TEST(FetchRedaction, PasswordsInUrlsAreHidden) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://user:pw@host/a", "http://user:***@host/a"},
        {"https://user:p%40ss:x@cdn.example:8080/x?y=1@2", "https://user:***@cdn.example:8080/x?y=1@2"},
        {"http://user@host/", "http://user@host/"},
        {"http://host/path@x", "http://host/path@x"},
        {"http://u:pw@host", "http://u:***@host"},
        {"file:///tmp/a", "file:///tmp/a"},
        {"no scheme:pw@x", "no scheme:pw@x"},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(UrlFetch::Redacted(url), shown) << url;
}
