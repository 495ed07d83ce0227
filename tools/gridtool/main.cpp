// gridtool info FILE
// gridtool raycast FILE sx sy sz dx dy dz len
//
// FILE is a block file (a zip holding one entry named like the file). info
// prints what the loader read; raycast prints the camera cast of one ray
// over the static columns.

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "grid/GridLoader.h"
#include "grid/GridReport.h"
#include "grid/GridScene.h"

namespace {

int Usage() {
    std::fputs(
        "usage: gridtool info FILE\n"
        "       gridtool raycast FILE sx sy sz dx dy dz len\n",
        stderr);
    return 2;
}

bool ParseFloat(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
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
