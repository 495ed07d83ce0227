#pragma once
// Why a path given by a user cannot serve as what the caller expects, in the
// words a command line shows after the path: "does not exist", "is a
// folder", "is not a folder", "cannot be read: permission denied". Empty when
// the path can be used. One check for every program, so a folder handed over
// as a file never ends in a stream library's or the file system's own text.

#include <filesystem>
#include <string>

namespace engine {

// A file to read: it exists, is no folder and opens for reading.
std::string ReadableFileProblem(const std::filesystem::path& path);

// A folder to read: it exists, is a folder and can be listed.
std::string ReadableFolderProblem(const std::filesystem::path& path);

// A file to (over)write: no folder stands at the path and its folder exists.
std::string WritableFileProblem(const std::filesystem::path& path);

// An error code as the tail of such a line: "permission denied".
std::string ReasonText(const std::error_code& ec);

}  // namespace engine
