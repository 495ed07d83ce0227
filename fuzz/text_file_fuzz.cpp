// Any bytes as a text file read by the script file utilities: a UTF-8,
// UTF-16 or UTF-32 byte-order mark picks the decoding, anything else is
// UTF-8. The text is always valid UTF-8, at most three bytes for each byte
// read, and UTF-8 text with or without its mark reads as itself.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzInput.h"
#include "core/files/FileUtils.h"
#include "engine/text/Utf.h"

namespace {

// The file each input is written to, removed when the process ends.
struct Scratch {
    std::string path;
    Scratch() {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        path = (base / ("brisel-text-file-" + std::to_string(::getpid()) + ".txt")).string();
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const std::string& TextFile() {
    static const Scratch scratch;
    return scratch.path;
}

std::string Read(const std::string& bytes) {
    std::ofstream(TextFile(), std::ios::binary | std::ios::trunc) << bytes;
    return FileUtils::LoadObjectByTextFile(TextFile());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = Read(bytes);
    fuzz::Require(engine::SanitizeUtf8(text) == text);
    fuzz::Require(text.size() <= 3 * bytes.size());
    if (engine::SanitizeUtf8(bytes) == bytes && bytes.find('\0') == std::string::npos) {
        const bool marked = bytes.starts_with("\xEF\xBB\xBF");
        fuzz::Require(text == (marked ? bytes.substr(3) : bytes));
        if (!marked) fuzz::Require(Read("\xEF\xBB\xBF" + bytes) == bytes);
    }
    return 0;
}
