// The column builder: the tagged slabs of one column, top-down, become
// cubes. Slabs less than 2 apart fuse into one cube; a column that reaches
// the ground ends in a mainland cube, or in one cube down to the ground when
// its lowest slab hangs less than 2 above it. A without-collider layer is
// not solid: it gives the cube beneath it its terrain type, and where it is
// deeper than 1.6 that cube's top lies 1.5 below the layer's surface.

#include "engine/log/Log.h"
#include "tools/world/common/Text.h"
#include "tools/world/static/GridCreator.h"

namespace GridEditor {

namespace {

enum class Kind { Ground, Layer, Solid };

Kind KindOf(const GridCreator::ColliderItem& item) {
    if (item.Tag == GridCreator::TAG_OutDoorGround) return Kind::Ground;
    if (item.Tag == GridCreator::TAG_RoadWithoutCollider ||
        item.Tag == GridCreator::TAG_WaterWithoutCollider ||
        item.Tag == GridCreator::TAG_GrassWithoutCollider)
        return Kind::Layer;
    return Kind::Solid;
}

// A layer deeper than this puts the cube's top 1.5 below its surface.
constexpr float kDeepLayer = 1.6f;
constexpr float kLayerSink = 1.5f;
// Slabs closer than this fuse into one cube.
constexpr float kFuseGap = 2.0f;
// A fused cube reaching less than this above the ground is a mainland cube.
constexpr float kLowSlab = 0.5f;

}  // namespace

std::vector<GridCreator::GridCube>& GridCreator::CreateCubeListByDescendOrder(
    const std::vector<ColliderItem>& colliderList, std::vector<GridCube>& cubeList, float centerfx,
    float centerfz) {
    using State = ColliderState;
    State state = State::NotBegin;
    float top = 0, bottom = 0;
    const ColliderItem* topItem = nullptr;  // decides the slab's terrain type
    const ColliderItem* cover = nullptr;    // the without-collider layer over the slab

    auto emit = [&](float t, float b) {
        cubeList.push_back(
            std::move(GridCube::Create(t, b).CoveredByWithoutCollider(cover).WithTopCollider(topItem)));
    };
    auto mainland = [&](float t, const ColliderItem* coveredBy, const ColliderItem* decidedBy) {
        cubeList.push_back(std::move(
            GridCube::CreateMainLand(t).CoveredByWithoutCollider(coveredBy).WithTopCollider(decidedBy)));
    };

    for (const ColliderItem& item : colliderList) {
        const Kind kind = KindOf(item);
        switch (state) {
            case State::NotBegin:
                if (kind == Kind::Ground) {
                    mainland(item.TopY, nullptr, &item);
                    return cubeList;
                }
                top = item.TopY;
                bottom = item.BottomY;
                if (kind == Kind::Layer) {
                    cover = &item;
                    state = State::WithoutCollider;
                } else {
                    topItem = &item;
                    state = State::Ground;
                }
                break;

            case State::WithoutCollider:
                if (kind == Kind::Ground) {
                    if (cover->TopY - bottom > kDeepLayer) {
                        topItem = cover;
                        emit(cover->TopY - kLayerSink, item.TopY);
                    } else {
                        mainland(item.TopY, cover, &item);
                    }
                    return cubeList;
                }
                if (kind == Kind::Solid) {
                    if (cover->TopY - bottom > kDeepLayer) {
                        top = cover->TopY - kLayerSink;
                        topItem = cover;
                    } else {
                        top = item.TopY;
                        topItem = &item;
                    }
                    bottom = item.BottomY;
                    state = State::Ground;
                } else if (item.Tag == cover->Tag) {
                    bottom = item.BottomY;
                } else {
                    top = item.TopY;
                    bottom = item.BottomY;
                    cover = &item;
                }
                break;

            case State::Ground: {
                const float gap = bottom - item.TopY;
                if (kind == Kind::Ground) {
                    if (gap < kFuseGap) {
                        if (top - item.TopY < kLowSlab)
                            mainland(top, cover, topItem);
                        else
                            emit(top, item.TopY);
                    } else {
                        emit(top, bottom);
                        mainland(item.TopY, nullptr, &item);
                    }
                    return cubeList;
                }
                if (gap < kFuseGap) {
                    bottom = item.BottomY;
                    break;
                }
                emit(top, bottom);
                top = item.TopY;
                bottom = item.BottomY;
                cover = nullptr;
                if (kind == Kind::Solid) {
                    topItem = &item;
                } else {
                    cover = &item;
                    state = State::WithoutCollider;
                }
                break;
            }
        }
    }

    if (state == State::Ground) {
        emit(top, bottom);
    } else if (state == State::WithoutCollider && cubeList.empty() && isFirstError) {
        isFirstError = false;
        engine::Log::Warning("[xxx]WithoutCollider下面没有碰撞，可能是非法地形，坐标=(" + Number(centerfx) +
                             " , " + Number(bottom) + " , " + Number(centerfz) + ")");
    }
    return cubeList;
}

}  // namespace GridEditor
