#pragma once
// What the scripts learn about one file: its name, full path and creation time.

#include <filesystem>
#include <string>

#include "core/text/TimeUtils.h"

class FileAttr {
public:
    static const Utils::DateTime UNIX_TIME;  // 1970-01-01 00:00:00 UTC

    std::string fileName;   // Name with extension.
    std::string filePath;   // Full path.
    double createTime = 0;  // Milliseconds from UNIX_TIME to the creation time (UTC).

    FileAttr() = default;
    FileAttr(std::string name, std::string path, double time);
    // From the file itself. The creation time is the file's birth time where
    // the file system keeps one, else its last modification time.
    explicit FileAttr(const std::filesystem::path& file);
};
