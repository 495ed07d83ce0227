// Loopback game server for script-level tests and the demo. Listens on
// 127.0.0.1 only, prints the port, runs one script per connection and stops
// by itself after a time limit and a frame limit.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/FakeGameServer.h"

namespace {

const char* const kHelp =
    "Usage: fake_game_server [options]\n"
    "\n"
    "A test game server on 127.0.0.1. It prints \"listening on 127.0.0.1:PORT\" once ready and\n"
    "speaks frames of [compact type][compact length][payload].\n"
    "\n"
    "Options:\n"
    "  --port N          port to listen on (default 0: an ephemeral port)\n"
    "  --mode MODE       echo          echo every frame back (default)\n"
    "                    keyexchange   key exchange first, then echo\n"
    "                    flood         key exchange first, then type-7 frames of --frame-bytes\n"
    "                                  zeros (after a 4-byte sequence number) as fast as the\n"
    "                                  client takes them, until a limit stops the server\n"
    "  --frame-bytes N   payload size of the flood's frames (default 1048576)\n"
    "  --close-after N   close the connection after echoing N frames\n"
    "  --token TEXT      key-exchange token (default \"token\")\n"
    "  --user NAME       user name the client presents in the exchange (default \"user\")\n"
    "  --time-limit S    stop after S seconds (default 60)\n"
    "  --frame-limit N   stop after N frames in and out (default 1000000)\n"
    "  --help            this text\n"
    "\n"
    "Key exchange:\n"
    "  server -> client  type 1, MarshalBytes(serverNonce16) in plain (nonce 00..0F)\n"
    "  client -> server  type 2, MarshalBytes(userName) MarshalBytes(clientNonce16),\n"
    "                    RC4-ciphered with the client's output key\n"
    "  keys: digest = MD5(user + token); output key = HMAC-MD5(digest, user + serverNonce);\n"
    "        input key = HMAC-MD5(digest, user + clientNonce)\n"
    "  right after reading type 2 the server sends every frame through MPPC compression\n"
    "  and RC4 with the input key, and keeps reading through RC4 with the output key.\n";

bool ToInt(std::string_view text, long long& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    testsupport::FakeGameServer::Options options;
    options.timeLimitMs = 60000;
    std::string mode = "echo";
    long long closeAfter = -1;
    long long frameBytes = 1 << 20;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "fake_game_server: %s needs a value (see --help)\n", argv[i]);
            return 2;
        }
        const std::string_view value = argv[++i];
        long long n = 0;
        const bool numeric = ToInt(value, n);
        if (arg == "--mode" && (value == "echo" || value == "keyexchange" || value == "flood")) {
            mode = value;
        } else if (arg == "--token") {
            options.token = value;
        } else if (arg == "--user") {
            options.userName = value;
        } else if (arg == "--port" && numeric && n >= 0 && n <= 65535) {
            options.port = static_cast<int>(n);
        } else if (arg == "--close-after" && numeric && n >= 0) {
            closeAfter = n;
        } else if (arg == "--time-limit" && numeric && n > 0 && n <= 86400) {
            options.timeLimitMs = static_cast<int>(n * 1000);
        } else if (arg == "--frame-bytes" && numeric && n >= 0 && n <= (64 << 20)) {
            frameBytes = n;
        } else if (arg == "--frame-limit" && numeric && n > 0) {
            options.frameLimit = n;
        } else {
            std::fprintf(stderr, "fake_game_server: bad option or value: %s %s (see --help)\n", argv[i - 1],
                         argv[i]);
            return 2;
        }
    }
    using Server = testsupport::FakeGameServer;
    options.steps.clear();
    if (mode != "echo") options.steps.push_back(Server::KeyExchange());
    if (mode == "flood")
        options.steps.push_back(Server::Flood(std::numeric_limits<int>::max(), 7,
                                              Aio::Bytes(static_cast<std::size_t>(frameBytes), 0)));
    options.steps.push_back(Server::Echo(static_cast<int>(closeAfter)));
    if (closeAfter >= 0) options.steps.push_back(Server::Close());
    try {
        Server server(options);
        std::printf("listening on 127.0.0.1:%d\n", server.Port());
        std::fflush(stdout);
        while (!server.Stopped())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!server.LastError().empty())
            std::fprintf(stderr, "last connection: %s\n", server.LastError().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fake_game_server: %s\n", e.what());
        return 1;
    }
    return 0;
}
