/*
 * Builds a file's record from the file itself, asking the kernel for its times through statx and
 * failing with an exception when that is impossible.
 */
#include "core/files/FileAttr.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

const Utils::DateTime FileAttr::UNIX_TIME{};

namespace {

// Keeps fractions of a millisecond: 1 s and 500000000 ns give 1500.0.
double Ms(const struct statx_timestamp& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double CreationMs(const std::filesystem::path& file) {
    struct statx info {};
    if (::statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
        throw std::filesystem::filesystem_error("cannot read the times of", file,
                                                std::error_code(errno, std::generic_category()));
    // The mask says which times were filled in; a birth time not flagged there must not be used.
    return (info.stx_mask & STATX_BTIME) ? Ms(info.stx_btime) : Ms(info.stx_mtime);
}

}  // namespace

FileAttr::FileAttr(std::string name, std::string path, double time)
    : fileName(std::move(name)), filePath(std::move(path)), createTime(time) {}

FileAttr::FileAttr(const std::filesystem::path& file)
    : fileName(file.filename().string()),
      filePath(std::filesystem::absolute(file).lexically_normal().string()),
      createTime(CreationMs(file)) {}
