// Collider archive entries read as dynamic shapes: the read either fails
// with GridLoadError or gives a shape whose columns lie inside it and whose
// slabs were all read from the input; nothing is allocated far beyond the
// input's size.

#include "fuzz/FuzzInput.h"
#include "grid/files/ByteReader.h"
#include "grid/model/DynamicCollider.h"
#include "grid/files/GridLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    std::shared_ptr<Brisel::DynamicCollider> collider;
    Brisel::ByteReader br(std::span<const std::uint8_t>(data, size), "fuzz.bytes");
    try {
        collider = Brisel::GridLoader::readDynamicCollider(br, "fuzz");
    } catch (const Brisel::GridLoadError&) {
        return 0;
    }
    fuzz::Require(collider != nullptr);
    const auto& shape = collider->collider;
    std::size_t slabs = 0;
    for (int x = 0; x < shape.gridCountX; ++x)
        for (int z = 0; z < shape.gridCountZ; ++z)
            slabs += shape.GetCubeArray(x, z).size();
    fuzz::Require(slabs * 4 <= size);
    return 0;
}
