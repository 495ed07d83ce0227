// gridtool info FILE
// gridtool raycast FILE sx sy sz dx dy dz len
//
// FILE is a block file (a zip holding one entry named like the file). info
// prints what the loader read; raycast prints the camera cast of one ray
// over the static columns. --help tells the whole usage.

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "grid/files/GridLoader.h"
#include "grid/files/GridReport.h"
#include "grid/model/GridScene.h"

namespace {

constexpr const char* kUsage =
    "usage: gridtool info FILE\n"
    "       gridtool raycast FILE sx sy sz dx dy dz len\n";

int Usage() {
    std::fputs(kUsage, stderr);
    std::fputs("(see gridtool --help)\n", stderr);
    return 2;
}

int Help() {
    std::fputs(kUsage, stdout);
    std::fputs(
        "\n"
        "Reads a grid block file the way the host's grid loader does and reports\n"
        "on it.\n"
        "\n"
        "  info FILE      the header values, the counts, the height range and the\n"
        "                 slabs per terrain type\n"
        "  raycast FILE sx sy sz dx dy dz len\n"
        "                 the camera ray cast over the static columns from the start\n"
        "                 point (sx, sy, sz) along the direction (dx, dy, dz) for len\n"
        "                 world units, and what it hit\n"
        "  --help         show this text\n"
        "\n"
        "FILE is a zip archive holding one entry named like the file itself: its\n"
        "name without the folders, exactly (so blockcfg/town is read from its entry\n"
        "\"town\"). Exit codes: 0 done, 1 the file cannot be read as a block file,\n"
        "2 bad usage.\n",
        stdout);
    return 0;
}

bool ParseFloat(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) return Help();
    if (argc < 3) return Usage();
    const std::string_view command = argv[1];
    const std::string file = argv[2];
    try {
        if (command == "info" && argc == 3) {
            auto map = Brisel::GridLoader::ReadBlockFile(std::filesystem::path(file), {});
            std::fputs(Brisel::DescribeStaticMap(*map).c_str(), stdout);
            return 0;
        }
        if (command == "raycast" && argc == 10) {
            float v[7];
            for (int i = 0; i < 7; ++i)
                if (!ParseFloat(argv[3 + i], v[i])) {
                    std::fprintf(stderr, "gridtool: not a number: %s\n", argv[3 + i]);
                    return 2;
                }
            Brisel::GridScene scene(Brisel::GridLoader::ReadBlockFile(std::filesystem::path(file), {}));
            const std::string report = Brisel::DescribeCameraRaycast(scene, engine::Vec3(v[0], v[1], v[2]),
                                                                     engine::Vec3(v[3], v[4], v[5]), v[6]);
            std::fputs(report.c_str(), stdout);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gridtool: %s\n", e.what());
        return 1;
    }
    return Usage();
}
