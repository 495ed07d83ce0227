/*
 * Replaces a file so that anyone opening its path finds the old contents or the new, not a
 * half-written mix. The bytes go to a temporary in the same folder, are flushed, and a rename then
 * puts them in place. A failure up to the rename throws, and TempFile removes the temporary on the
 * way out. Each write first sweeps up temporaries of the same file whose process has ended.
 */
#include "engine/io/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace engine {

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

[[noreturn]] void Fail(const std::filesystem::path& path, std::string_view what, int error) {
    throw FileWriteError(fmt::format("cannot write file \"{}\": {}: {}", path.string(), what, Reason(error)));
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

// The process id of a temporary's name "PID-N" (what follows ".tmp-"), or
// 0 when the rest is not of that form.
long PidOf(std::string_view rest) {
    long pid = 0;
    std::size_t i = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        if (pid > 1'000'000'000) return 0;
        pid = pid * 10 + (rest[i] - '0');
    }
    // Both numbers and the dash are required: "12-0" gives 12, while "12-", "-3" and "12-3x" give
    // 0.
    if (i == 0 || i + 1 >= rest.size() || rest[i] != '-') return 0;
    for (++i; i < rest.size(); ++i)
        if (rest[i] < '0' || rest[i] > '9') return 0;
    return pid;
}

// Signal 0 delivers nothing and only tests for the process. Other errors, such as lacking
// permission to signal it, do not show that it ended, so its file is kept.
bool ProcessGone(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

// The process id keeps processes apart and the counter keeps writes within one process apart.
// RemoveLeftoverTemporaries parses this pattern, so the two must change together.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    return path.parent_path() /
           fmt::format(".{}.tmp-{}-{}", path.filename().string(), static_cast<long>(::getpid()), counter++);
}

void RemoveLeftoverTemporaries(const std::filesystem::path& path) {
    const std::string prefix = "." + path.filename().string() + ".tmp-";
    const std::filesystem::path parent = path.parent_path();
    DIR* dir = ::opendir(parent.empty() ? "." : parent.c_str());
    if (!dir) return;
    // Names are gathered first and removed after the folder is closed, so it does not change while
    // being read.
    std::vector<std::string> gone;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        const long pid = PidOf(name.substr(prefix.size()));
        if (pid > 0 && pid != static_cast<long>(::getpid()) && ProcessGone(pid)) gone.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : gone) {
        std::error_code ec;
        std::filesystem::remove_all(parent / name, ec);
    }
}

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

    RemoveLeftoverTemporaries(path);
    TempFile temp{TemporaryPathFor(path)};
    // O_EXCL fails on a name that already exists instead of writing into that file.
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temp.fd < 0) {
        temp.keep = true;  // nothing was created
        Fail(path, "cannot create a temporary file", errno);
    }
    // The rename puts a new file in place of the old one, so the old permission bits are copied
    // over beforehand.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(temp.fd, existing.st_mode & 07777);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked: if 4096 of 10000 go through, the next call
        // starts at 4096 with 5904 left.
        const ssize_t n = ::write(temp.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(path, "write failed", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // Flushing must precede the rename, or a crash could leave the final name on data that never
    // reached the disk.
    if (::fsync(temp.fd) != 0) Fail(path, "flush failed", errno);
    const int fd = temp.fd;
    // Cleared before closing so that TempFile does not close the same number again, which might by
    // then belong to another file.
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
