// Loopback content server for the demo and script-level tests: serves a
// folder over HTTP on 127.0.0.1, prints one line per request and stops by
// itself after a time limit or a number of requests.

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "tests/support/HttpServer.h"

namespace fs = std::filesystem;

namespace {

const char* const kHelp =
    "Usage: content_server --root DIR [options]\n"
    "\n"
    "Serves the files under DIR over HTTP on 127.0.0.1 (GET only; a missing file answers 404).\n"
    "Prints \"listening on 127.0.0.1:PORT\" once ready, then one line per request:\n"
    "  \"GET /path?query -> 200 (N bytes)\" or \"GET /path -> 404\".\n"
    "\n"
    "Options:\n"
    "  --root DIR          folder to serve (required)\n"
    "  --port-file FILE    also write the port to FILE (written whole, then renamed into place)\n"
    "  --time-limit S      stop after S seconds (default 60, at most 86400)\n"
    "  --request-limit N   stop after N requests (default 1000)\n"
    "  --help              this text\n"
    "\n"
    "The port is always an ephemeral one chosen by the system. SIGINT and SIGTERM stop the\n"
    "server cleanly.\n";

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

bool ToInt(std::string_view text, long long& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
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

}  // namespace

int main(int argc, char** argv) {
    testsupport::HttpServer::Options options;
    options.timeLimit = std::chrono::seconds(60);
    options.requestLimit = 1000;
    fs::path portFile;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "content_server: %s needs a value (see --help)\n", argv[i]);
            return 2;
        }
        const std::string_view value = argv[++i];
        long long n = 0;
        const bool numeric = ToInt(value, n);
        if (arg == "--root" && !value.empty()) {
            options.root = fs::path(value);
        } else if (arg == "--port-file" && !value.empty()) {
            portFile = fs::path(value);
        } else if (arg == "--time-limit" && numeric && n > 0 && n <= 86400) {
            options.timeLimit = std::chrono::seconds(n);
        } else if (arg == "--request-limit" && numeric && n > 0 && n <= 1000000) {
            options.requestLimit = static_cast<int>(n);
        } else {
            std::fprintf(stderr, "content_server: bad option or value: %s %s (see --help)\n", argv[i - 1],
                         argv[i]);
            return 2;
        }
    }
    std::error_code ec;
    if (options.root.empty()) {
        std::fputs("content_server: --root DIR is required (see --help)\n", stderr);
        return 2;
    }
    if (!fs::is_directory(options.root, ec)) {
        std::fprintf(stderr, "content_server: %s is not a folder\n", options.root.string().c_str());
        return 2;
    }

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
