#pragma once
// The console's text rules, apart from its sockets: the reply framing, the
// trim and word split of command lines, the line scan of received bytes, and
// the client's frame reader.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ADebugger {

// One reply as it goes on the wire: every LF becomes CR LF, a final CR LF is
// added when missing, and the UTF-8 bytes (malformed ones replaced by U+FFFD)
// follow their decimal byte count and one space.
std::string FrameReply(std::string_view info);

// Removes Unicode white space at both ends of UTF-8 text.
std::string_view TrimWhiteSpace(std::string_view text);

// A command line split at its first space (U+0020 only: a tab does not
// split). Without a space the word is the whole line and the argument empty.
struct CommandLine {
    std::string_view word;      // As received, in its own case.
    std::string_view argument;  // Trimmed.
};
CommandLine SplitCommand(std::string_view line);

// Decodes the bytes of one received line as UTF-8 (malformed sequences become
// U+FFFD) and trims it.
std::string DecodeLine(std::span<const std::uint8_t> bytes);

// Offset of the first LF in bytes[from, end), or none.
std::optional<std::size_t> FindLineFeed(std::span<const std::uint8_t> bytes, std::size_t from);

// Compares a secret in time that does not depend on where the texts differ.
bool SameSecret(std::string_view given, std::string_view expected);

// Malformed console output: a frame header that is not digits and a space,
// or a frame longer than the reader accepts.
class FrameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Cuts the console's reply stream into texts, for clients.
class FrameReader {
public:
    static constexpr std::size_t kDefaultMaxFrame = 16u << 20;

    explicit FrameReader(std::size_t maxFrame = kDefaultMaxFrame) : maxFrame_(maxFrame) {}

    // Appends received bytes. Throws FrameError once the stream is malformed.
    void Feed(std::string_view bytes);
    // The next complete frame's text, in arrival order.
    std::optional<std::string> Next();
    // Bytes of an unfinished frame.
    std::size_t Pending() const { return buffer_.size(); }

private:
    std::size_t maxFrame_;            // Longest frame text accepted.
    std::string buffer_;              // Bytes not yet cut into frames.
    std::deque<std::string> frames_;  // Complete frames not yet taken.
};

}  // namespace ADebugger
