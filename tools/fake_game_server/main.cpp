// Loopback game server for script-level tests and the demo. Listens on
// 127.0.0.1 only, prints the port, runs one script per connection and stops
// by itself after a time limit and a frame limit.

#include <chrono>
#include <cstdio>
#include <string>
#include <limits>
#include <thread>

#include "engine/cli/CommandLine.h"
#include "tests/support/FakeGameServer.h"

namespace {

// Declares the options and the help text only. The last argument of an option is prose for the
// reader ("never" is one), so Serve supplies the real fallback values itself, and a changed
// default has to be edited in both places.
cli::Program CommandLine() {
    cli::Program p("fake_game_server", "",
                   "A test game server on 127.0.0.1. It prints \"listening on 127.0.0.1:PORT\" once ready and\n"
                   "speaks frames of [compact type][compact length][payload].");
    p.Option("--port", "N", "port to listen on (0 to 65535; 0: an ephemeral port)", "0")
        .Option("--mode", "MODE",
                "echo: echo every frame back; keyexchange: key exchange first,\nthen echo; flood: key exchange "
                "first, then type-7 frames of\n--frame-bytes zeros (after a 4-byte sequence number) as fast\nas "
                "the client takes them, until a limit stops the server",
                "echo")
        .Option("--frame-bytes", "N", "payload size of the flood's frames (at most 64 MiB)", "1048576")
        .Option("--close-after", "N", "close the connection after echoing N frames", "never")
        .Option("--token", "TEXT", "key-exchange token", "\"token\"")
        .Option("--user", "NAME", "user name the client presents in the exchange", "\"user\"")
        .Option("--time-limit", "S", "stop after S seconds (at most 86400)", "60")
        .Option("--frame-limit", "N", "stop after N frames in and out", "1000000");
    p.Describe(
        "Key exchange:\n"
        "  server -> client  type 1, MarshalBytes(serverNonce16) in plain (nonce 00..0F)\n"
        "  client -> server  type 2, MarshalBytes(userName) MarshalBytes(clientNonce16),\n"
        "                    RC4-ciphered with the client's output key\n"
        "  keys: digest = MD5(user + token); output key = HMAC-MD5(digest, user + serverNonce);\n"
        "        input key = HMAC-MD5(digest, user + clientNonce)\n"
        "  right after reading type 2 the server sends every frame through MPPC compression\n"
        "  and RC4 with the input key, and keeps reading through RC4 with the output key.");
    p.Example("fake_game_server --mode keyexchange --time-limit 300");
    p.ExitCodes("0 stopped by its limits, 1 the server could not start, 2 bad usage.");
    return p;
}

// Turns the arguments into a list of steps, then starts the server and waits for it to stop. The
// arguments are read before the try block, so a bad value leaves as a usage error and is not
// reported as a server that could not start.
int Serve(const cli::Args& args) {
    testsupport::FakeGameServer::Options options;
    const std::string mode = args.Value("--mode", "echo");
    if (mode != "echo" && mode != "keyexchange" && mode != "flood")
        throw cli::UsageError("--mode needs echo, keyexchange or flood, got '" + mode + "'");
    // The fallback 1 << 20 is the 1048576 of the help text, and 64 << 20 is 67108864 bytes. The
    // value is read in every mode, though only the flood uses it.
    const long long frameBytes = args.Integer("--frame-bytes", 1 << 20, 0, 64 << 20);
    options.token = args.Value("--token", options.token);
    options.userName = args.Value("--user", options.userName);
    options.port = static_cast<int>(args.Integer("--port", 0, 0, 65535));
    // The fallback -1 lies outside the accepted range, so it can only mean that the option was not
    // given; 0 is a real value. The upper bound keeps the later cast to int exact.
    const long long closeAfter = args.Integer("--close-after", -1, 0, std::numeric_limits<int>::max());
    // The largest value, 86400 s, gives 86400000 ms, which still fits an int.
    options.timeLimitMs = static_cast<int>(args.Integer("--time-limit", 60, 1, 86400) * 1000);
    options.frameLimit = args.Integer("--frame-limit", options.frameLimit, 1, std::numeric_limits<long long>::max());
    using Server = testsupport::FakeGameServer;
    // Drops any steps the options start out with, so the script holds just those added below, in
    // that order: flood with --close-after 3 gives KeyExchange, Flood, Echo(3), Close.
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
        // Piped output is normally block-buffered; without the flush, a parent process waiting for
        // the port would not see this line while the server runs.
        std::fflush(stdout);
        // This thread only polls, so a stop is noticed up to about 50 ms late.
        while (!server.Stopped())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A connection error is reported but leaves the exit code at 0.
        if (!server.LastError().empty())
            std::fprintf(stderr, "last connection: %s\n", server.LastError().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fake_game_server: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return CommandLine().Run(argc, argv, Serve);
}
