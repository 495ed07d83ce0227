// devconsole: a client of the remote script console. Connects, sends the
// token (when given) and every line, then "quit", and prints each reply until
// the console closes the connection.
//
//   devconsole HOST PORT [--token T | --token-file FILE] [--timeout SECONDS] LINE...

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

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string host;                  // Console host.
    std::string port;                  // Console port.
    std::optional<std::string> token;  // Sent as "auth <token>" first.
    double timeout = 10;               // Seconds for the whole exchange.
    std::vector<std::string> lines;    // Command lines, in order.
};

const char* kUsage =
    "usage: devconsole HOST PORT [--token T | --token-file FILE] [--timeout SECONDS] LINE...\n"
    "Sends each LINE to the remote script console (after \"auth T\" when a token is given),\n"
    "then \"quit\", and prints the replies. --token-file reads the token from the file's\n"
    "first line, which keeps it out of the process list. Exit code 0 when the console\n"
    "answered \"bye\" and no line failed; 1 when a reply is a failure text (CompileError,\n"
    "ScriptError, FormatError, Not implemented, Not authorized) or an error with a\n"
    "traceback came back while a line ran, or the console could not be reached.\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "devconsole: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

std::optional<std::string> ReadTokenFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

std::optional<Options> Parse(int argc, char** argv, std::string& problem) {
    Options o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                problem = std::string("option ") + name + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (a == "--token") {
            auto v = value("--token");
            if (!v) return std::nullopt;
            o.token = *v;
        } else if (a == "--token-file") {
            auto v = value("--token-file");
            if (!v) return std::nullopt;
            o.token = ReadTokenFile(*v);
            if (!o.token) {
                problem = "cannot read the token file '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--timeout") {
            auto v = value("--timeout");
            if (!v) return std::nullopt;
            char* end = nullptr;
            o.timeout = std::strtod(v->c_str(), &end);
            if (end == v->c_str() || *end != '\0' || !(o.timeout > 0)) {
                problem = "--timeout needs a positive number of seconds";
                return std::nullopt;
            }
        } else if (a == "--help" || a == "-h") {
            problem = "help";
            return std::nullopt;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() < 2) {
        problem = "HOST and PORT are needed";
        return std::nullopt;
    }
    o.host = positional[0];
    o.port = positional[1];
    o.lines.assign(positional.begin() + 2, positional.end());
    return o;
}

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
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

bool SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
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
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::string problem;
    const std::optional<Options> parsed = Parse(argc, argv, problem);
    if (!parsed) {
        if (problem == "help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        return Usage(problem);
    }
    const Options& o = *parsed;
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
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::fprintf(stderr, "devconsole: receiving failed: %s\n", std::strerror(errno));
            code = 1;
            break;
        }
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
        while (std::optional<std::string> text = reader.Next()) {
            if (*text == "bye\r\n") bye = true;
            failures.See(*text);
            Print(*text);
        }
    }
    ::close(fd);
    if (code == 0 && failures.failed()) {
        std::fputs("devconsole: the console reported a failure\n", stderr);
        code = 1;
    }
    return code;
}
