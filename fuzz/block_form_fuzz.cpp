// The path-finding demo's reading of a block file in either form: the
// bytes are taken as they come (a zip container or raw block data) and the
// read either fails with BlockFileFormError or gives raw data that the
// static map loader reads without running past its end.

#include <array>

#include "devtools/testcomponents/pathfinding/BlockFileForm.h"
#include "fuzz/FuzzInput.h"
#include "grid/files/ByteReader.h"
#include "grid/files/StaticMapLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    std::vector<std::uint8_t> raw;
    try {
        raw = AStarPathfinding::RawBlockData(std::span(data, size), "blockcfg/fuzz");
    } catch (const AStarPathfinding::BlockFileFormError&) {
        return 0;
    }
    const std::array<int, 16> hitTypes{};
    Brisel::StaticMapLoader loader(0);
    try {
        fuzz::Require(loader.LoadNow(Brisel::ByteReader(raw, "fuzz"), hitTypes) != nullptr);
    } catch (const Brisel::GridLoadError&) {
        fuzz::Require(false);  // accepted data must read
    }
    return 0;
}
