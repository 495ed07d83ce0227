// devconsole: a client of the remote script console. Connects, sends the
// token (when given) and every line, then "quit", and prints each reply until
// the console closes the connection.
//
//   devconsole HOST PORT [--token T | --token-file FILE] [--timeout SECONDS] LINE...
// (--help tells the whole usage)

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/console/ConsoleText.h"
#include "engine/cli/CommandLine.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sends a batch of command lines to a script console over one TCP connection and turns the replies
// into printed text and an exit code. Talk drives it: it reads the options, connects, sends the
// token line, the commands and "quit" in one go, and only then starts to receive. The bytes pass
// through a FrameReader, which hands back whole replies; FailureWatch judges each one before Print
// shows it. The exit code is 0 only when "bye" came before the connection closed, no reply was
// left half received and none counted as a failure.
struct Options {
    std::string host;                  // Console host.
    std::string port;                  // Console port.
    std::optional<std::string> token;  // Sent as "auth <token>" first.
    double timeout = 10;               // Seconds for the whole exchange.
    std::vector<std::string> lines;    // Command lines, in order.
};

cli::Program CommandLine() {
    cli::Program p("devconsole", "HOST PORT LINE...",
                   "Sends each LINE to the remote script console (after \"auth T\" when a token is given),\n"
                   "then \"quit\", and prints the replies.");
    // HOST and PORT are the required two, which ReadOptions counts on when it indexes the
    // operands. With no LINE, just the token line, if any, and "quit" are sent.
    p.Operands(2, cli::kMany);
    p.Option("--token", "T", "the console's token, sent as \"auth T\" first", "none")
        .Option("--token-file", "FILE", "read the token from the file's first line, which keeps it\nout of the process list")
        .Option("--timeout", "SECONDS", "time for the whole exchange (up to 86400)", "10");
    p.Describe(
        "The console (the component ADebugger.ADebugServer, port 10080 by default)\n"
        "starts in the host only with --set devtools.console.enabled=true. A LINE that\n"
        "starts with \"-\" goes after \"--\".");
    p.Example("devconsole 127.0.0.1 10080 'dolua print(1)'");
    p.Example("devconsole 127.0.0.1 10080 --token-file ~/.console-token 'dolua print(1)'");
    p.ExitCodes("0 the console answered \"bye\" and no line failed, 1 a reply is a failure\n"
                "text (CompileError, ScriptError, FormatError, Not implemented, Not\n"
                "authorized) or an error with a traceback came back while a line ran, the\n"
                "connection failed, the console closed it or did not finish in time, or the\n"
                "token file cannot be read, 2 bad usage.");
    return p;
}

// Gives nullopt only when the file cannot be opened; an empty file gives an empty token, which is
// still sent.
std::optional<std::string> ReadTokenFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line);
    // getline has already dropped the LF, so this takes off the CR of a CR LF file: "abc\r"
    // becomes "abc".
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

Options ReadOptions(const cli::Args& args) {
    Options o;
    if (args.Has("--token") && args.Has("--token-file"))
        throw cli::UsageError("--token and --token-file: give one of them");
    if (const std::optional<std::string> token = args.Value("--token")) o.token = *token;
    if (const std::optional<std::string> file = args.Value("--token-file")) {
        cli::RequireFile(*file);
        o.token = ReadTokenFile(*file);
        if (!o.token) throw cli::FileError(*file, "cannot be read");
    }
    o.timeout = args.Number("--timeout", 10, 0, 86400, "a positive number of seconds up to 86400");
    // The range given to Number starts at 0, which is refused here; written as a negation, the
    // test refuses a NaN as well. The default 10 passes, so the value quoted in the message is one
    // the user gave.
    if (!(o.timeout > 0))
        throw cli::UsageError("--timeout needs a positive number of seconds up to 86400, got '" +
                              *args.Value("--timeout") + "'");
    const std::vector<std::string>& positional = args.operands();
    o.host = positional[0];
    o.port = positional[1];
    o.lines.assign(positional.begin() + 2, positional.end());
    return o;
}

// Returns a connected descriptor, which the caller must close, or -1. After a success, problem may
// still hold the error of an address tried earlier, so it counts only with -1.
int Connect(const Options& o, std::string& problem) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int rc = ::getaddrinfo(o.host.c_str(), o.port.c_str(), &hints, &found); rc != 0) {
        problem = "cannot resolve " + o.host + ":" + o.port + ": " + ::gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            problem = "cannot connect to " + o.host + ":" + o.port + ": " + std::strerror(errno);
            ::close(fd);
            // Back to -1 so that the loop goes on to the next address and a closed descriptor is
            // not returned.
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

bool SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes; the rest goes in the next round. Without
        // MSG_NOSIGNAL, a connection closed by the peer would raise SIGPIPE and end the process
        // before the error could be printed.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether the replies say a line failed: a failure text (a chunk that did
// not compile, undecodable Base64, a refused or unknown command), or an
// error with a traceback forwarded from the log while a line ran (between
// its echo and the next one).
class FailureWatch {
public:
    // Takes the replies in the order they arrive. An echo returns at once, so a command that
    // merely quotes "stack traceback:" is no failure. "Error: " counts only after an echo and
    // before "bye"; the kinds in the list count at any time.
    void See(std::string_view text) {
        if (text.starts_with("DoLua ") || text.starts_with("DoBase64Lua ")) {
            running_ = true;
            return;
        }
        if (text == "bye\r\n") {
            running_ = false;
            return;
        }
        for (std::string_view kind : {"CompileError: ", "ScriptError: ", "FormatError: ", "Not implemented ",
                                      "Not authorized"})
            if (text.starts_with(kind)) failed_ = true;
        if (running_ && (text.starts_with("Error: ") || text.find("stack traceback:") != std::string_view::npos))
            failed_ = true;
    }
    bool failed() const { return failed_; }

private:
    bool running_ = false;  // Between the echo of a run command and the next reply of ours.
    bool failed_ = false;
};

// The reply as a terminal shows it: CR LF line ends become LF.
void Print(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // A CR goes only when an LF follows it in the same text: "a\r\nb\rc" comes out as "a\nb\rc".
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

int Talk(const cli::Args& args) {
    const Options o = ReadOptions(args);
    std::string problem;
    const int fd = Connect(o, problem);
    if (fd < 0) {
        std::fprintf(stderr, "devconsole: %s\n", problem.c_str());
        return 1;
    }
    std::string request;
    if (o.token) request += "auth " + *o.token + "\n";
    for (const std::string& line : o.lines)
        request += line + "\n";
    request += "quit\n";
    if (!SendAll(fd, request)) {
        std::fprintf(stderr, "devconsole: sending failed: %s\n", std::strerror(errno));
        ::close(fd);
        return 1;
    }

    ADebugger::FrameReader reader;
    FailureWatch failures;
    bool bye = false;
    // Fixed once, so that a steady trickle of replies cannot extend the time.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.timeout));
    char buffer[64 * 1024];
    int code = 0;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            std::fprintf(stderr, "devconsole: the console did not finish within %g s\n", o.timeout);
            code = 1;
            break;
        }
        pollfd p{fd, POLLIN, 0};
        // The option's upper limit of 86400 s is 86,400,000 ms, which fits the int that poll
        // takes.
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // A time-out leads back to the deadline check above, which reports it and ends the loop.
        if (ready <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::fprintf(stderr, "devconsole: receiving failed: %s\n", std::strerror(errno));
            code = 1;
            break;
        }
        // The console closing its end is the normal way out, but only after "bye" and with no
        // partial reply in the reader.
        if (n == 0) {
            if (reader.Pending() != 0) {
                std::fputs("devconsole: the connection ended inside a reply\n", stderr);
                code = 1;
            } else if (!bye) {
                std::fputs("devconsole: the console closed the connection\n", stderr);
                code = 1;
            }
            break;
        }
        try {
            reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        } catch (const ADebugger::FrameError& e) {
            std::fprintf(stderr, "devconsole: %s\n", e.what());
            code = 1;
            break;
        }
        // One recv can bring several replies or only part of one, so every whole reply is taken
        // out before more is received.
        while (std::optional<std::string> text = reader.Next()) {
            if (*text == "bye\r\n") bye = true;
            failures.See(*text);
            Print(*text);
        }
    }
    ::close(fd);
    // Skipped when an error above was already reported, since the code is then 1 anyway.
    if (code == 0 && failures.failed()) {
        std::fputs("devconsole: the console reported a failure\n", stderr);
        code = 1;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    return CommandLine().Run(argc, argv, Talk);
}
