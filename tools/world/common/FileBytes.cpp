/*
 * Takes a whole file into memory in one read; type and size are checked first, so the buffer is
 * never allocated for a size over the limit.
 */
#include "tools/world/common/FileBytes.h"

#include <fstream>
#include <system_error>

#include "tools/world/common/BakeError.h"

namespace GridEditor {

std::vector<std::uint8_t> ReadToolFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw BakeError(name + ": no such file");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw BakeError(name + ": " + ec.message());
    if (size > kMaxToolFileBytes)
        throw BakeError(name + ": " + std::to_string(size) + " bytes is more than a tool file may hold");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BakeError(name + ": cannot be opened");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and returns an empty vector; a file that shrank since it was
    // measured fails here as a short read.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        throw BakeError(name + ": cannot be read");
    return bytes;
}

}  // namespace GridEditor
