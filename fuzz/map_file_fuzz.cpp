// Any bytes as a map file: the loader gives a map (whole or partial) or
// none, logs its failures, and whatever it read saves again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/log/Log.h"
#include "tools/world/mapdata/MapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetStderr(false);  // failed loads log; that is expected here
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool complete = false;
    const std::optional<MapEditor::MapData> map = MapEditor::MapFile::LoadMapXmlText(text, "fuzz.xml", &complete);
    if (!map) return 0;
    for (const auto* list : {&map->points, &map->regions})
        for (const MapEditor::MapElem& e : *list)
            for (const auto& [key, value] : e.properties.entries())
                (void)MapEditor::MapFile::Format(value);
    return 0;
}
