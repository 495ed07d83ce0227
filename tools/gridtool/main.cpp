// gridtool info FILE
// gridtool raycast FILE sx sy sz dx dy dz len
//
// FILE is a block file (a zip holding one entry named like the file). info
// prints what the loader read; raycast prints the camera cast of one ray
// over the static columns. --help tells the whole usage.

#include <cstdio>
#include <string>

#include "engine/cli/CommandLine.h"
#include "grid/files/GridLoader.h"
#include "grid/files/GridReport.h"
#include "grid/model/GridScene.h"

namespace {

cli::Program CommandLine() {
    cli::Program p("gridtool", "", "Reads a grid block file the way the host's grid loader does and reports\non it.");
    p.AddCommand("info", "FILE", "the header values, the counts, the height range and the\nslabs per terrain type")
        .Operands(1, 1)
        .Example("gridtool info Assets/StreamingAssets/blockcfg/town");
    p.AddCommand("raycast", "FILE sx sy sz dx dy dz len",
                 "the camera ray cast over the static columns from the start\n"
                 "point (sx, sy, sz) along the direction (dx, dy, dz) for len\n"
                 "world units, and what it hit")
        .Operands(8, 8)
        .Example("gridtool raycast blockcfg/town 2 10 2 0.5 -1 0.5 40");
    p.Describe(
        "FILE is a zip archive holding one entry named like the file itself: its\n"
        "name without the folders, exactly (so blockcfg/town is read from its entry\n"
        "\"town\"). Negative numbers are plain operands.");
    p.ExitCodes("0 done, 1 the file cannot be read as a block file, 2 bad usage.");
    return p;
}

int Run(const cli::Args& args) {
    const std::string& file = args.operands()[0];
    if (args.command() == "raycast") {
        static const char* const kNames[] = {"sx", "sy", "sz", "dx", "dy", "dz", "len"};
        float v[7];
        for (std::size_t i = 0; i < 7; ++i)
            v[i] = static_cast<float>(args.NumberAt(1 + i, kNames[i]));
        cli::RequireFile(file);
        Brisel::GridScene scene(Brisel::GridLoader::ReadBlockFile(std::filesystem::path(file), {}));
        const std::string report = Brisel::DescribeCameraRaycast(scene, engine::Vec3(v[0], v[1], v[2]),
                                                                 engine::Vec3(v[3], v[4], v[5]), v[6]);
        std::fputs(report.c_str(), stdout);
        return cli::kExitOk;
    }
    cli::RequireFile(file);
    auto map = Brisel::GridLoader::ReadBlockFile(std::filesystem::path(file), {});
    std::fputs(Brisel::DescribeStaticMap(*map).c_str(), stdout);
    return cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    return CommandLine().Run(argc, argv, Run);
}
