// Loopback content server for the demo and script-level tests: serves a
// folder over HTTP on 127.0.0.1, prints one line per request and stops by
// itself after a time limit or a number of requests.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "engine/cli/CommandLine.h"
#include "tests/support/HttpServer.h"

namespace fs = std::filesystem;

namespace {

cli::Program CommandLine() {
    cli::Program p("content_server", "",
                   "Serves the files under DIR over HTTP on 127.0.0.1 (GET only; a missing file answers 404).\n"
                   "Prints \"listening on 127.0.0.1:PORT\" once ready, then one line per request:\n"
                   "  \"GET /path?query -> 200 (N bytes)\" or \"GET /path -> 404\".");
    p.Required("--root", "DIR", "folder to serve")
        .Option("--port-file", "FILE", "also write the port to FILE (written whole, then renamed into place)")
        .Option("--time-limit", "S", "stop after S seconds (at most 86400)", "60")
        .Option("--request-limit", "N", "stop after N requests (at most 1000000)", "1000");
    p.Describe("The port is always an ephemeral one chosen by the system. SIGINT and SIGTERM stop the\n"
               "server cleanly.");
    p.Example("content_server --root sample --port-file /tmp/port --time-limit 300");
    p.ExitCodes("0 stopped by a signal or its limits, 1 the folder or the port file cannot\nbe used, 2 bad usage.");
    return p;
}

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

// What the server answered a logged GET: the file's size, or none for a 404.
std::optional<std::uintmax_t> ServedSize(const testsupport::HttpServer& server,
                                         const testsupport::HttpRequest& request) {
    const auto file = server.FileFor(request);
    if (!file) return std::nullopt;
    std::error_code ec;
    const auto size = fs::file_size(*file, ec);
    if (ec) return std::nullopt;
    return size;
}

// Prints the requests logged since the last call; `printed` counts them.
void PrintNewRequests(const testsupport::HttpServer& server, std::size_t& printed) {
    if (server.RequestCount() == printed) return;
    const auto requests = server.Requests();
    for (; printed < requests.size(); ++printed) {
        const auto& r = requests[printed];
        if (auto size = ServedSize(server, r))
            std::printf("%s %s -> 200 (%ju bytes)\n", r.method.c_str(), r.target.c_str(), *size);
        else
            std::printf("%s %s -> 404\n", r.method.c_str(), r.target.c_str());
    }
    std::fflush(stdout);
}

// After a limit the server accepts nothing more, but Stop closes the
// connections still being answered. Answers are files sent right after the
// request is logged, so a quiet moment in the log means they are out; the
// wait is bounded by the server's own socket time-out.
void LetAnswersFinish(const testsupport::HttpServer& server) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(3500);
    std::size_t seen = server.RequestCount();
    auto quietSince = Clock::now();
    while (Clock::now() < deadline && Clock::now() - quietSince < std::chrono::milliseconds(300)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (const std::size_t now = server.RequestCount(); now != seen) {
            seen = now;
            quietSince = Clock::now();
        }
    }
}

bool WritePortFile(const fs::path& file, int port, std::string& error) {
    fs::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        out << port << "\n";
        out.close();
        if (!out) {
            error = "cannot write " + part.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        error = "cannot rename " + part.string() + " to " + file.string();
        return false;
    }
    return true;
}

int Serve(const cli::Args& args) {
    testsupport::HttpServer::Options options;
    options.timeLimit = std::chrono::seconds(args.Integer("--time-limit", 60, 1, 86400));
    options.requestLimit = static_cast<int>(args.Integer("--request-limit", 1000, 1, 1000000));
    options.root = fs::path(*args.Value("--root"));
    cli::RequireFolder(options.root);
    const fs::path portFile = args.Value("--port-file", "");
    if (!portFile.empty()) cli::RequireWritableFile(portFile);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    try {
        testsupport::HttpServer server(options);
        if (!portFile.empty()) {
            std::string error;
            if (!WritePortFile(portFile, server.port(), error)) {
                std::fprintf(stderr, "content_server: %s\n", error.c_str());
                return 1;
            }
        }
        std::printf("listening on 127.0.0.1:%d\n", server.port());
        std::fflush(stdout);
        std::size_t printed = 0;
        while (server.running() && !g_stop) {
            PrintNewRequests(server, printed);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!g_stop) LetAnswersFinish(server);
        server.Stop();
        PrintNewRequests(server, printed);
        if (g_stop)
            std::printf("stopped after %zu requests\n", printed);
        else
            std::printf("stopped by its limits after %zu requests\n", printed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content_server: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return CommandLine().Run(argc, argv, Serve);
}
