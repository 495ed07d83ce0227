// Any bytes as the two lists the world tools read back: the unique-point
// list of the map editor (GBK text, CSV with quoting) and the joint list of
// the random-map piece baker. Each reads or fails with its own error; the
// unique-point rows kept are another map's, and a joint list that reads
// saves and reads back to the same pieces, modes and joint counts.
//
// Input: one byte picks the list, the rest is the file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzInput.h"
#include "engine/log/Log.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/common/ProjectFolder.h"
#include "tools/world/mapdata/MapFile.h"
#include "tools/world/randommap/RandomMapCreator.h"

namespace {

// A project folder of its own, where both lists resolve (they lie outside
// the project, beside it); in memory where the machine has /dev/shm.
// Removed with everything in it when the process ends.
struct Scratch {
    std::filesystem::path root, project;
    Scratch() {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        root = base / ("brisel-world-lists-" + std::to_string(::getpid()));
        project = root / "a" / "b" / "project";
        std::filesystem::create_directories(project);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

const std::filesystem::path& Project() {
    static const Scratch scratch;
    GridEditor::ProjectFolder::Set(scratch.project);
    return scratch.project;
}

void Put(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetStderr(false);
    Project();
    fuzz::FuzzInput in(data, size);
    const bool joints = in.Bool();
    const std::string bytes = in.RemainingText();
    if (!joints) {
        Put(MapEditor::MapFile::GetMapCsvPath(), bytes);
        try {
            for (const auto& row : MapEditor::MapFile::LoadFromCsv("m"))
                fuzz::Require(!row.empty() && row[0] != "m");
        } catch (const MapEditor::MapFileError&) {
        }
        return 0;
    }
    Put(GridEditor::RandomMapCreator::GetPartialJointListPath(), bytes);
    GridEditor::JointMap map;
    try {
        map = GridEditor::RandomMapCreator::Read();
    } catch (const GridEditor::BakeError&) {
        return 0;
    }
    try {
        GridEditor::RandomMapCreator::Save(map);
    } catch (const GridEditor::BakeError&) {
        return 0;  // more joints than a row has room for
    }
    const GridEditor::JointMap back = GridEditor::RandomMapCreator::Read();
    std::size_t kept = 0;
    for (const auto& [name, list] : map) {
        if (list.empty()) continue;
        ++kept;
        const auto it = back.find(name);
        fuzz::Require(it != back.end() && it->second.size() == list.size());
        for (std::size_t k = 0; k < list.size(); ++k)
            fuzz::Require(it->second[k].SupportJointMode == list[k].SupportJointMode);
    }
    fuzz::Require(back.size() == kept);
    return 0;
}
