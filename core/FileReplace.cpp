/*
 * Replaces a file by writing a complete new one beside it and renaming that over the target. The
 * steps run strictly in order: create, write, flush, close, rename. A failure at any of them
 * removes the temporary file and throws, with the target untouched.
 */
#include "core/FileReplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace Utils::detail {

namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

}  // namespace

void ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path dir =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // O_EXCL with a fresh random name instead of mkstemp, so the new file
    // gets the usual permissions (0666 less the umask) rather than 0600.
    std::random_device random;
    std::string temp;
    int fd = -1;
    // Only a name collision is worth another try with a new number; other errors, such as a
    // missing folder, would repeat, so they end the loop at once. errno still holds the last
    // open's error when Fail reads it.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = (dir / ("." + path.filename().string() + "." + std::to_string(random()) + ".tmp")).string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) Fail("cannot create a temporary file beside", path, errno);
    const auto abandon = [&](const char* what) {
        // errno is saved first because close and unlink may overwrite it. Fail does not return, so
        // code after a call to abandon is not reached.
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(what, path, error);
    };
    std::size_t done = 0;
    // A write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at
    // offset 4 with 6 left. Empty input skips the loop and produces an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon("cannot write the temporary file for");
        }
        done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so the target's name does not come to stand for data that has not
    // reached the disk.
    if (::fsync(fd) != 0) abandon("cannot flush the temporary file for");
    // abandon is not used from here on, since it would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Fail("cannot close the temporary file for", path, error);
    }
    // Both names lie in one folder, so the rename stays within a file system and swaps the file in
    // a single step.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Fail("cannot replace", path, error);
    }
}

}  // namespace Utils::detail
