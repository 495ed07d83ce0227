/*
 * Converts between raw bytes and the texts of the console protocol, in both directions. A received
 * line is delimited with FindLineFeed, cleaned by DecodeLine and divided by SplitCommand; a reply
 * is wrapped by FrameReply and cut out again by FrameReader, which leaves the added CR LF in the
 * text. Only FrameReader keeps state between calls; the views returned by the trim and split
 * functions point into the caller's text.
 */
#include "devtools/console/ConsoleText.h"

#include <cstring>
#include <string>

#include "engine/text/Utf.h"

namespace ADebugger {

namespace {

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Longest header accepted: ten digits cover every 32-bit byte count.
constexpr std::size_t kMaxDigits = 10;

}  // namespace

std::string FrameReply(std::string_view info) {
    const std::string text = engine::SanitizeUtf8(info);
    std::string body;
    body.reserve(text.size() + 8);
    for (char c : text) {
        // Lengthens the text, so the byte count is taken from the finished body: "a\nb" goes out
        // as "6 a\r\nb\r\n", and an empty reply as "2 \r\n".
        if (c == '\n') body += '\r';
        body += c;
    }
    if (body.size() < 2 || body.compare(body.size() - 2, 2, "\r\n") != 0) body += "\r\n";
    std::string frame = std::to_string(body.size());
    frame += ' ';
    frame += body;
    return frame;
}

std::string_view TrimWhiteSpace(std::string_view text) {
    // begin at text.size() means that no visible character has been seen yet; text of white space
    // alone leaves it there and gives an empty view.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        // DecodeUtf8 moves i past the character, so its start is kept here for begin, while end
        // takes the position after it.
        const std::size_t at = i;
        if (!IsWhiteSpace(engine::DecodeUtf8(text, i))) {
            if (begin == text.size()) begin = at;
            end = i;
        }
    }
    if (begin == text.size()) return {};
    return text.substr(begin, end - begin);
}

CommandLine SplitCommand(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return {TrimWhiteSpace(line), {}};
    // The word is not trimmed here, so a line that starts with a space has an empty word.
    return {line.substr(0, space), TrimWhiteSpace(line.substr(space + 1))};
}

std::string DecodeLine(std::span<const std::uint8_t> bytes) {
    const std::string text =
        engine::SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Copied, because the trimmed view points into a local string.
    return std::string(TrimWhiteSpace(text));
}

std::optional<std::size_t> FindLineFeed(std::span<const std::uint8_t> bytes, std::size_t from) {
    if (from >= bytes.size()) return std::nullopt;
    const void* hit = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
    if (!hit) return std::nullopt;
    return static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - bytes.data());
}

bool SameSecret(std::string_view given, std::string_view expected) {
    // Every byte of the longer text is looked at, so the time taken tells
    // nothing about the position of the first difference.
    const std::size_t n = given.size() > expected.size() ? given.size() : expected.size();
    // Different lengths must count by themselves: the shorter text is padded with zeros below,
    // which would match trailing zero bytes in the longer one.
    unsigned diff = given.size() == expected.size() ? 0u : 1u;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned a = i < given.size() ? static_cast<unsigned char>(given[i]) : 0u;
        const unsigned b = i < expected.size() ? static_cast<unsigned char>(expected[i]) : 0u;
        diff |= a ^ b;
    }
    return diff == 0;
}

void FrameReader::Feed(std::string_view bytes) {
    buffer_.append(bytes);
    std::size_t at = 0;  // Start of the first frame not yet cut.
    for (;;) {
        const std::string_view rest = std::string_view(buffer_).substr(at);
        const std::size_t space = rest.find(' ');
        const std::size_t digits = space == std::string_view::npos ? rest.size() : space;
        // A header still without its space passes while it is at most ten digits, since the rest
        // may arrive later; a space with no digits before it fails.
        bool framed = digits <= kMaxDigits && (space == std::string_view::npos || digits > 0);
        for (std::size_t i = 0; framed && i < digits && i <= kMaxDigits; ++i)
            framed = rest[i] >= '0' && rest[i] <= '9';
        if (!framed) throw FrameError("console output is not framed");
        if (space == std::string_view::npos) break;
        std::uint64_t length = 0;
        for (std::size_t i = 0; i < digits; ++i)
            length = length * 10 + static_cast<unsigned>(rest[i] - '0');
        // Tested before the body is waited for, so an oversized frame is refused on its header
        // alone.
        if (length > maxFrame_)
            throw FrameError("console frame of " + std::to_string(length) + " bytes is longer than " +
                             std::to_string(maxFrame_));
        // Waits for the rest of the body. After "5 hello3 ab" the text "hello" is cut, at is 7,
        // and the four bytes "3 ab" stay pending.
        if (rest.size() - space - 1 < length) break;
        frames_.emplace_back(rest.substr(space + 1, static_cast<std::size_t>(length)));
        at += space + 1 + static_cast<std::size_t>(length);
    }
    buffer_.erase(0, at);
}

std::optional<std::string> FrameReader::Next() {
    if (frames_.empty()) return std::nullopt;
    std::string out = std::move(frames_.front());
    frames_.pop_front();
    return out;
}

}  // namespace ADebugger
