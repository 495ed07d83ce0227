#pragma once
// The one way to replace a file: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary file is renamed over
// the target. A reader (or a crash) therefore sees either the old file or
// the whole new one, never a half-written file.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string_view>

namespace engine {

// Thrown when a file cannot be written; the message names the file and the
// reason reported by the system.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes bytes to path atomically, creating missing parent folders. An
// existing target keeps its permission bits. Throws FileWriteError; on
// failure the target is unchanged and no temporary file remains. Left-overs
// of earlier writes of the same path by processes that are gone (killed
// mid-write) are removed first.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
void WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// A temporary name beside path, ".NAME.tmp-PID-N", unique among the
// threads and processes writing at the same moment.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);
// Removes the temporaries of path (files or folders named as above) whose
// process no longer runs. Those of running processes, this one included,
// stay: they may be writing now. Failures are ignored.
void RemoveLeftoverTemporaries(const std::filesystem::path& path);

}  // namespace engine
