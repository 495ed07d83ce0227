#pragma once
// The collider archive of the shape bakers: a zip archive with one entry per
// shape, named by the shape, in ordinal name order. The record format is
// the grid's own (grid/files/ColliderFile). A save logs which shapes were
// added, changed or removed against the archive it replaces.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "grid/files/ByteReader.h"
#include "tools/world/dynamic/DynamicCollider.h"

namespace GridEditor {

class DynamicPersistenceUtils {
public:
    static constexpr int VERSION = 1;  // Not written anywhere: the archive has no version field.

    // Writes every shape to a new archive at savePath (under the project
    // folder). Every record is made first and the archive replaces the old
    // one in a single step, so a failure (a column of more than 255 cubes:
    // "cubeArrayLength != cubeArray.Length"; a shape name that is no plain
    // relative entry name, such as "../x", "/x", ".." or one with a line
    // feed or NUL, refused naming the shape) leaves the old archive whole.
    // An old archive that cannot be read is moved aside as NAME.damaged
    // with a warning. The change log follows once the archive is written.
    static void Save(const std::string& savePath, const ColliderMap& colliderMap);
    // The shapes of the archive at savePath; an empty map when there is no
    // file. Any failure raises an error naming the archive, and no map.
    static ColliderMap Read(const std::string& savePath);
    // The shapes of archive bytes held in memory.
    static ColliderMap ReadBytes(std::span<const std::uint8_t> zipBytes, const std::string& archiveName);

    static std::vector<std::uint8_t> Marshal(const DynamicCollider& collider);
    static DynamicCollider Unmarshal(Brisel::ByteReader& br, const std::string& name);
    // Upper-case hexadecimal MD5.
    static std::string toMd5(std::span<const std::uint8_t> data);
    static std::int16_t GetShortFromFloat(float value);
    static float GetFloatFromShort(std::int16_t value);
};

}  // namespace GridEditor
