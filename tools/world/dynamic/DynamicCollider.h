#pragma once
// A dynamic shape as the shape bakers make it: a small grid of cube columns
// anchored at the object it was baked from, and its cube, whose heights are
// signed hundredths (-327.68 to 327.67).

#include <cstdint>
#include <map>
#include <string>

#include "tools/world/common/AbstractCube.h"
#include "tools/world/common/CubeGrid.h"

namespace GridEditor {

class DynamicCube final : public AbstractCube {
public:
    DynamicCube() = default;
    // Both heights through the height rule; a height outside -327.68 to
    // 327.67 (or not a number) raises std::invalid_argument. No check that
    // the top lies above the bottom.
    DynamicCube(float topY, float bottomY);
    // The stored values as they are.
    static DynamicCube FromRead(std::int16_t topY, std::int16_t bottomY);

    float TopY() const override { return static_cast<float>(_ShortTopY) / 100.0f; }
    void SetTopY(float value) override;
    float BottomY() const override { return static_cast<float>(_ShortBottomY) / 100.0f; }
    void SetBottomY(float value) override;
    // The other cube's stored bottom, exactly.
    void CopyBottomFrom(const DynamicCube& other) { _ShortBottomY = other._ShortBottomY; }

    std::int16_t _ShortTopY = 0;     // Top in hundredths.
    std::int16_t _ShortBottomY = 0;  // Bottom in hundredths.
    bool involvedSampling = false;   // Used by the piece baker; never stored.
};

class DynamicCollider {
public:
    DynamicCollider() = default;
    DynamicCollider(std::string name, float step, std::int16_t originOffsetIndexX,
                    std::int16_t originOffsetIndexZ, float originOffsetY, CubeGrid<DynamicCube> cubeArrayMap)
        : Name(std::move(name)),
          Step(step),
          OriginOffsetIndexX(originOffsetIndexX),
          OriginOffsetIndexZ(originOffsetIndexZ),
          OriginOffsetY(originOffsetY),
          CubeArrayMap(std::move(cubeArrayMap)) {}

    std::string Name;                     // Name of the object it was baked from.
    float Step = 0.5f;                    // Cell size.
    std::int16_t OriginOffsetIndexX = 0;  // Array column centred on the object, X.
    std::int16_t OriginOffsetIndexZ = 0;  // The same in Z.
    float OriginOffsetY = 0;              // The object's local Y when baked.
    CubeGrid<DynamicCube> CubeArrayMap;   // Columns, index 0 the lowest cube.
};

// Shapes by name, in ordinal name order.
using ColliderMap = std::map<std::string, DynamicCollider>;

}  // namespace GridEditor
