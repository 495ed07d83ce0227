// Block files read into a static map: the read either fails with
// GridLoadError or gives a map whose columns all lie inside it and whose
// slabs were all read from the input; nothing is allocated far beyond the
// input's size.

#include "fuzz/FuzzInput.h"
#include "grid/files/ByteReader.h"
#include "grid/files/StaticMapLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    fuzz::FuzzInput in(data, size);
    std::array<int, 16> hitTypes{};
    for (int& h : hitTypes)
        h = in.IntInRange<int>(0, 255);
    const auto bytes = in.RemainingBytes();
    Brisel::StaticMapLoader loader(in.IntInRange<int>(1, 8));
    std::unique_ptr<Brisel::StaticMap> map;
    try {
        map = loader.LoadNow(Brisel::ByteReader(bytes, "fuzz.bytes"), hitTypes);
    } catch (const Brisel::GridLoadError&) {
        return 0;
    }
    fuzz::Require(map != nullptr);
    std::size_t slabs = 0;
    for (int x = 0; x < map->collider.gridCountX; ++x)
        for (int z = 0; z < map->collider.gridCountZ; ++z)
            slabs += map->GetCubeArray(x, z).size();
    fuzz::Require(slabs * 4 <= bytes.size());
    fuzz::Require(map->GetCubeArray(-1, 0).empty() && map->GetCubeArray(map->collider.gridCountX, 0).empty());
    return 0;
}
