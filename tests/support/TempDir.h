#pragma once
// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes away.

#include <filesystem>
#include <string_view>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file (creating folders) under the folder; returns its path.
    std::filesystem::path Write(std::string_view relative, std::string_view bytes) const;
    // The whole file, or "" when it cannot be read.
    static std::string Read(const std::filesystem::path& file);

private:
    std::filesystem::path path_;  // The folder.
};

}  // namespace testsupport
