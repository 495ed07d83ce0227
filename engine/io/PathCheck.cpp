/*
 * Tests a path by asking the system and returns the first obstacle as a phrase. The two read
 * checks share StatusProblem and then really open the file or folder, which also brings permission
 * problems to light. The write check looks only at file types and opens nothing, so a missing
 * permission shows up at the write itself.
 */
#include "engine/io/PathCheck.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string ReasonText(const std::error_code& ec) {
    std::string text = ec.message();
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

namespace {

std::string StatusProblem(const fs::path& path, fs::file_status& status) {
    std::error_code ec;
    status = fs::status(path, ec);
    // Tested before ec, which may be set for a missing path too.
    if (status.type() == fs::file_type::not_found) return "does not exist";
    if (ec) return "cannot be read: " + ReasonText(ec);
    return {};
}

// Call it right after the failed system call, before anything else can change errno.
std::string Errno() {
    return "cannot be read: " + ReasonText(std::error_code(errno, std::generic_category()));
}

}  // namespace

std::string ReadableFileProblem(const fs::path& path) {
    if (path.empty()) return "is an empty path";
    fs::file_status status;
    if (std::string problem = StatusProblem(path, status); !problem.empty()) return problem;
    if (fs::is_directory(status)) return "is a folder";
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Errno();
    ::close(fd);
    return {};
}

std::string ReadableFolderProblem(const fs::path& path) {
    if (path.empty()) return "is an empty path";
    fs::file_status status;
    if (std::string problem = StatusProblem(path, status); !problem.empty()) return problem;
    if (!fs::is_directory(status)) return "is not a folder";
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return Errno();
    ::closedir(dir);
    return {};
}

std::string WritableFileProblem(const fs::path& path) {
    if (path.empty()) return "is an empty path";
    std::error_code ec;
    if (fs::is_directory(path, ec)) return "is a folder";
    const fs::path parent = path.parent_path();
    // A bare file name has no parent part and lies in the current folder.
    if (parent.empty()) return {};
    const fs::file_status status = fs::status(parent, ec);
    if (status.type() == fs::file_type::not_found) return "cannot be written: its folder does not exist";
    if (!fs::is_directory(status)) return "cannot be written: " + parent.string() + " is not a folder";
    return {};
}

}  // namespace engine
