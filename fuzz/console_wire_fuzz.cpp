// The remote console's handling of client bytes and its reply framing, from
// arbitrary input: the bytes arrive in random chunks and are cut into lines
// as the console does (LF-ended, bounded, decoded and trimmed), each line is
// split into word and argument, Base64 arguments are decoded strictly, and
// every line framed as a reply must read back through the client's frame
// reader. A frame reader fed the raw bytes either cuts frames or refuses
// them, and never reads past them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text/Base64.h"
#include "devtools/console/ConsoleText.h"
#include "engine/text/Utf.h"
#include "fuzz/FuzzInput.h"

namespace {

constexpr std::size_t MaxInput = 64 * 1024;
constexpr std::size_t MaxLine = 4096;

// What FrameReply must turn a text into, said the slow way.
std::string CrLf(const std::string& text) {
    std::string out;
    for (char c : engine::SanitizeUtf8(text)) {
        if (c == '\n') out += '\r';
        out += c;
    }
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out;
}

void HandleLine(const std::string& line) {
    const ADebugger::CommandLine command = ADebugger::SplitCommand(line);
    fuzz::Require(command.word.size() + command.argument.size() <= line.size());
    if (command.word == "dobase64lua") {
        try {
            const std::string text = engine::SanitizeUtf8(Utils::FromBase64(command.argument));
            fuzz::Require(engine::Utf8ToUtf16(text).size() <= text.size());
        } catch (const Utils::Base64Error&) {
        }
    }
    ADebugger::FrameReader reader;
    reader.Feed(ADebugger::FrameReply(line));
    const auto frame = reader.Next();
    fuzz::Require(frame && *frame == CrLf(line) && !reader.Next() && reader.Pending() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) return 0;
    fuzz::FuzzInput in(data, size);
    std::string pending;
    std::size_t scanned = 0;
    while (in.remaining() > 0) {
        const std::vector<std::uint8_t> bytesIn = in.Bytes(in.IntInRange<std::size_t>(0, 4096));
        const std::string chunk(bytesIn.begin(), bytesIn.end());
        pending += chunk;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(pending.data());
        std::size_t consumed = 0;
        bool closed = false;
        while (auto lf = ADebugger::FindLineFeed({bytes, pending.size()}, std::max(consumed, scanned))) {
            fuzz::Require(pending[*lf] == '\n' && *lf >= consumed);
            if (*lf - consumed > MaxLine) {
                closed = true;
                break;
            }
            const std::string line = ADebugger::DecodeLine({bytes + consumed, *lf - consumed});
            fuzz::Require(ADebugger::TrimWhiteSpace(line) == line);
            HandleLine(line);
            consumed = *lf + 1;
        }
        if (closed || pending.size() - consumed > MaxLine) break;
        pending.erase(0, consumed);
        scanned = pending.size();
    }

    ADebugger::FrameReader raw(1024);
    try {
        raw.Feed(std::string_view(reinterpret_cast<const char*>(data), size));
        std::size_t taken = 0;
        while (auto frame = raw.Next())
            taken += frame->size();
        fuzz::Require(taken + raw.Pending() <= size);
    } catch (const ADebugger::FrameError&) {
    }
    return 0;
}
