// Any bytes as the unique-point list (GBK, as it is stored): the rows of
// other maps come out, each with at least one cell, and none of map "m1".

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/text/Gbk.h"
#include "tools/world/mapdata/MapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& row : MapEditor::MapFile::OtherMapsRows(engine::GbkToUtf8(bytes), "m1"))
        if (row.empty() || row[0] == "m1") std::abort();
    return 0;
}
