#pragma once
// A small uncompressed block file for the path-finding demo: an L-shaped
// corridor three cells wide, up the x = 0..2 strip from z = 0 to z = 19 and
// then along z = 17..19 to x = 19. Cells are 1 unit; the ground top is 1.

#include <string>

#include "grid/files/BlockFile.h"
#include "tests/support/TempDir.h"

namespace pathdemotest {

inline Brisel::BlockFile::Map LMap() {
    auto map = Brisel::BlockFile::Map::Make(20, 20, 1.0f, 0.6f);
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z)
            if (x < 3 || z >= 17) map.Column(x, z).push_back({0, 1.0f, 0.0f, 1});
    return map;
}

inline std::string LMapBytes() {
    const auto bytes = Brisel::BlockFile::Write(LMap());
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace pathdemotest
