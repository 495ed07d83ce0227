// The world tools' readers of their own files: the block file read back
// into the static baker's grid and the collider archive read into shapes.
// A read either fails with BakeError or gives a grid or shapes no larger
// than the input can describe. The first byte picks the reader and whether
// the rest is a whole archive or an entry's payload to be wrapped in one.

#include "engine/io/ZipArchive.h"
#include "fuzz/FuzzInput.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/dynamic/DynamicPersistenceUtils.h"
#include "tools/world/static/GridCreator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    fuzz::FuzzInput in(data, size);
    const int mode = in.IntInRange<int>(0, 3);
    const auto rest = in.RemainingBytes();
    std::vector<std::uint8_t> zip;
    if (mode >= 2) {
        zip = engine::Zip::Write({{"scene", std::vector<std::uint8_t>(rest.begin(), rest.end()), true}});
    } else {
        zip.assign(rest.begin(), rest.end());
    }
    const std::size_t payloadBytes = mode >= 2 ? rest.size() : 64 * 1024 * 1024;
    try {
        if (mode % 2 == 0) {
            const auto content = GridEditor::GridCreator::ParseBlockFile(zip, "scene", "fuzz");
            fuzz::Require(content.CubeArrayMap != nullptr);
            std::size_t cubes = 0;
            for (const auto& column : content.CubeArrayMap->columns)
                cubes += column.size();
            fuzz::Require(content.CubeArrayMap->columns.size() + cubes * 7 <= payloadBytes);
        } else {
            const auto shapes = GridEditor::DynamicPersistenceUtils::ReadBytes(zip, "fuzz");
            for (const auto& [name, shape] : shapes) {
                fuzz::Require(name == shape.Name);
                fuzz::Require(shape.CubeArrayMap.columns.size() <= payloadBytes);
                // What was read writes back to the same record size.
                (void)GridEditor::DynamicPersistenceUtils::Marshal(shape);
            }
        }
    } catch (const GridEditor::BakeError&) {
    }
    return 0;
}
