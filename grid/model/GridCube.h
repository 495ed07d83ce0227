#pragma once
// The cube kinds of the grid world. A cell holds a column of cubes (slabs),
// bottom-up; a character stands on a slab's top.

#include <cstdint>

namespace AStarPathfinding {
class AStarNode;
}

namespace Brisel {

class AbstractCube {
public:
    virtual ~AbstractCube() = default;
    virtual float TopY() const = 0;
    virtual float BottomY() const = 0;
    virtual int TerrainType() const = 0;
};

// A slab of the static map.
class GridCube final : public AbstractCube {
public:
    static constexpr std::uint8_t MASK_INVALID = 1;
    static constexpr std::uint8_t MASK_MAINLAND = 2;
    static constexpr std::uint8_t MASK_ALWAYS_HIT_BY_CLICK = 4;
    static constexpr std::uint8_t MASK_IGNORE_HIT = 8;
    static constexpr std::uint8_t MASK_TERRAIN_TYPE = 240;
    static constexpr int MASK_TERRAIN_TYPE_LIFT_SHIFT_BITS = 4;

    static constexpr int TERRAIN_TYPE_INVALID = -1;
    static constexpr int TERRAIN_TYPE_DYNAMIC = -2;
    static constexpr int TERRAIN_TYPE_GROUND = 0;
    static constexpr int TERRAIN_TYPE_BRIDGE = 1;
    static constexpr int TERRAIN_TYPE_WATER = 2;
    static constexpr int TERRAIN_TYPE_GARDEN = 3;
    static constexpr int TERRAIN_TYPE_WALL_OF_AIR = 4;
    static constexpr int TERRAIN_TYPE_ROAD = 5;
    static constexpr int TERRAIN_TYPE_GRASS = 6;

    static constexpr int CONNECTION_TYPE_WALK = 0;
    static constexpr int CONNECTION_TYPE_JUMP = 1;

    GridCube() = default;
    GridCube(std::uint8_t mask, std::uint16_t regionID, float topY, float bottomY, int gridX, int gridZ,
             std::uint8_t indexOfCubeArray);

    float TopY() const override { return topY; }
    float BottomY() const override { return bottomY; }
    int TerrainType() const override { return GetTerrainType(); }

    bool IsValid() const { return (mask & MASK_INVALID) == 0; }
    bool IsMainland() const { return (mask & MASK_MAINLAND) != 0; }
    bool HaveMask(std::uint8_t checkMask) const { return HaveMask(mask, checkMask); }
    static bool HaveMask(std::uint8_t mask, std::uint8_t checkMask) { return (mask & checkMask) != 0; }
    static std::uint8_t AddMask(std::uint8_t mask, std::uint8_t newMask) {
        return static_cast<std::uint8_t>(mask | newMask);
    }
    std::uint8_t GetTerrainType() const { return GetTerrainType(mask); }
    static std::uint8_t GetTerrainType(std::uint8_t mask) {
        return static_cast<std::uint8_t>((mask >> MASK_TERRAIN_TYPE_LIFT_SHIFT_BITS) & 15);
    }

    std::uint8_t mask = 0;                   // Flag bits (low nibble) and terrain type (high nibble).
    std::uint16_t regionID = 0;              // Walkable region; 1 is the largest.
    float topY = 0;                          // Top height (world).
    float bottomY = 0;                       // Bottom height (world).
    std::uint8_t indexOfCubeArray = 0;       // Index in its column, 0 = lowest.
    std::uint8_t neighbourWalkableMask = 0;  // One bit per walkable neighbour (path finder).
    std::uint16_t movementPenalty = 0;       // Path cost added on entering (path finder).
    AStarPathfinding::AStarNode* astarNode = nullptr;  // Node of the current path search.
};

// A slab of a dynamic shape, in the shape's own height frame.
class DynamicCube final : public AbstractCube {
public:
    DynamicCube() = default;
    DynamicCube(float top, float bottom) : topY(top), bottomY(bottom) {}

    float TopY() const override { return topY; }
    float BottomY() const override { return bottomY; }
    int TerrainType() const override { return GridCube::TERRAIN_TYPE_DYNAMIC; }

    float topY = 0;     // Top height in the shape's frame.
    float bottomY = 0;  // Bottom height in the shape's frame.
};

}  // namespace Brisel
