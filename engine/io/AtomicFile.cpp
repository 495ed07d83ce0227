#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fmt/format.h>

namespace engine {

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

[[noreturn]] void Fail(const std::filesystem::path& path, std::string_view what, int error) {
    throw FileWriteError(fmt::format("cannot write file \"{}\": {}: {}", path.string(), what, Reason(error)));
}

// A name no other writer (thread or process) picks at the same moment.
std::filesystem::path TempPathFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    return path.parent_path() /
           fmt::format(".{}.tmp-{}-{}", path.filename().string(), static_cast<long>(::getpid()), counter++);
}

// Closes the descriptor and removes the temporary file unless released.
struct TempFile {
    std::filesystem::path path;
    int fd = -1;
    bool keep = false;
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!keep) ::unlink(path.c_str());
    }
};

}  // namespace

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    if (path.filename().empty() || path.filename() == "." || path.filename() == "..") {
        throw FileWriteError(fmt::format("cannot write file \"{}\": the path names no file", path.string()));
    }
    const std::filesystem::path parent = path.parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) Fail(path, "cannot create its folder", ec.value());
    }

    TempFile temp{TempPathFor(path)};
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temp.fd < 0) {
        temp.keep = true;  // nothing was created
        Fail(path, "cannot create a temporary file", errno);
    }
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(temp.fd, existing.st_mode & 07777);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(temp.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(path, "write failed", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(temp.fd) != 0) Fail(path, "flush failed", errno);
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0) Fail(path, "close failed", errno);
    if (::rename(temp.path.c_str(), path.c_str()) != 0) Fail(path, "cannot replace it", errno);
    temp.keep = true;

    // Make the rename itself durable; failing here loses nothing already
    // visible, so it is not an error.
    const int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace engine
