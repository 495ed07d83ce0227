// Column sampling: box-overlap bisections that find the highest contact and
// the ground's height, the walk down a column in slices 0.1 high that turns
// runs of one dominant tag into slabs, and the edits of the slab list.
//
// Every box is axis-aligned, covers the whole cell in X and Z (half extents
// step / 2) and sees all layers; touching counts.

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "tools/world/static/GridCreator.h"

namespace GridEditor {

using engine::Collider;
using engine::Physics;
using engine::Vec3;

namespace {

constexpr float kNoContact = -1000.0f;
constexpr float kSlice = 0.1f;
// Heights above -0.005 store as 0 in hundredths.
constexpr float kZeroTolerance = 0.005f;

std::vector<Collider*> Box(float x, float y, float z, float radius, float halfHeight) {
    const Vec3 center(x, y, z), half(radius, halfHeight, radius);
    if (GridCreator::BoxQueryObserver) GridCreator::BoxQueryObserver(center, half);
    return Physics::OverlapBox(center, half);
}

bool IsLayerTag(std::string_view tag) {
    return tag == GridCreator::TAG_RoadWithoutCollider || tag == GridCreator::TAG_WaterWithoutCollider ||
           tag == GridCreator::TAG_GrassWithoutCollider;
}

}  // namespace

bool GridCreator::HaveGridMask(float centerfx, float centerfz, float maxfy, float raylen, float gridRadius) {
    const float half = raylen / 2.0f;
    return ContainTag(Box(centerfx, maxfy - half, centerfz, gridRadius, half + 0.001f), TAG_GridMask);
}

int GridCreator::GetTagPriority(std::string_view tag) {
    if (tag == TAG_OutDoorGround) return 100;
    if (tag == TAG_BottomIsGround) return 80;
    if (tag == TAG_WallOfAir || tag == TAG_Garden || tag == TAG_WaterCollider || tag == TAG_Bridge) return 50;
    if (IsLayerTag(tag)) return -100;
    if (tag == TAG_GridMask) return -200;
    if (tag.empty()) return 0;
    return 10;
}

std::string GridCreator::GetTag(const std::vector<Collider*>& colliders) {
    const Collider* best = nullptr;
    int bestPriority = 0;
    for (const Collider* c : colliders) {
        const int priority = GetTagPriority(c->gameObject()->tag());
        if (!best || priority > bestPriority) {
            best = c;
            bestPriority = priority;
        }
    }
    return best ? best->gameObject()->tag() : std::string();
}

bool GridCreator::ContainTag(const std::vector<Collider*>& colliders, std::string_view tag) {
    for (const Collider* c : colliders)
        if (c->gameObject()->CompareTag(tag)) return true;
    return false;
}

std::vector<Collider*> GridCreator::FindDownNeareastTouchByOverlapBox(float centerfx, float centerfz,
                                                                      float centerfy, float raylen,
                                                                      float& firstTouchFy, float gridRadius) {
    firstTouchFy = kNoContact;
    std::vector<Collider*> result;
    // An empty (or upside-down) range has nothing in it; the halving below
    // would otherwise turn it into boxes above the range.
    if (!(raylen > 0)) return result;
    float top = centerfy, len = raylen;
    do {
        len = len / 2.0f;
        const float h = len / 2.0f;
        std::vector<Collider*> hit = Box(centerfx, top - h, centerfz, gridRadius, h + 0.001f);
        if (hit.empty()) {
            top = top - len;
            hit = Box(centerfx, top - h, centerfz, gridRadius, h + 0.001f);
            if (hit.empty()) break;
        }
        result = std::move(hit);
        firstTouchFy = top - h;
    } while (static_cast<double>(len) > 0.005);
    return result;
}

float GridCreator::FindMainlandByOverlapBox(float centerfx, float centerfz, float maxY, float minY,
                                            float gridRadius) {
    float span = maxY - minY;
    float y = maxY;
    std::vector<Collider*> hit;
    do {
        span = span / 2.0f;
        const float h = span / 2.0f;
        y = maxY - h;
        hit = Box(centerfx, y, centerfz, gridRadius, h + 0.001f);
        if (!ContainTag(hit, TAG_OutDoorGround)) {
            maxY = maxY - span;
            y = maxY - h;
            hit = Box(centerfx, y, centerfz, gridRadius, h + 0.001f);
        }
    } while (static_cast<double>(span) > 0.005 && !hit.empty());
    return y;
}

std::vector<GridCreator::ColliderItem>& GridCreator::CollectColliders(
    float centerfx, float centerfz, float yStartTop, float yLen, float step,
    std::vector<ColliderItem>& colliderList) {
    const float r = step / 2.0f;
    const float floor = yStartTop - yLen;
    float contact = 0;
    std::vector<Collider*> colliders =
        FindDownNeareastTouchByOverlapBox(centerfx, centerfz, yStartTop, yLen, contact, r);
    for (;;) {
        // A run starts at the contact.
        if (colliders.empty() || contact < floor) return colliderList;
        std::string tag = GetTag(colliders);
        const float runTop = contact;
        if (ContainTag(colliders, TAG_OutDoorGround)) {
            colliderList.emplace_back(tag, contact, contact);
            return colliderList;
        }
        float y = contact;
        for (;;) {
            if (y <= floor) {
                colliderList.emplace_back(tag, runTop, y);
                return colliderList;
            }
            std::vector<Collider*> slice = Box(centerfx, y - kSlice / 2.0f, centerfz, r, kSlice / 2.0f);
            if (slice.empty()) {
                colliderList.emplace_back(tag, runTop, y);
                const float below = y - kSlice;
                colliders = FindDownNeareastTouchByOverlapBox(centerfx, centerfz, below,
                                                              yLen - (yStartTop - below), contact, r);
                break;
            }
            if (ContainTag(slice, TAG_OutDoorGround)) {
                const float ground = FindMainlandByOverlapBox(centerfx, centerfz, y, y - kSlice, r);
                colliderList.emplace_back(tag, runTop, ground);
                if (IsLayerTag(tag))
                    colliderList.emplace_back(std::string(TAG_OutDoorGround), ground, ground);
                return colliderList;
            }
            if (GetTag(slice) != tag) {
                colliderList.emplace_back(tag, runTop, y);
                colliders = std::move(slice);
                contact = y - kSlice;
                break;
            }
            y = y - kSlice;
        }
    }
}

std::vector<GridCreator::ColliderItem>& GridCreator::ProcessBottomIsGroundTag(
    std::vector<ColliderItem>& colliderList) {
    for (std::size_t i = colliderList.size(); i-- > 0;) {
        if (colliderList[i].Tag == TAG_BottomIsGround) {
            colliderList[i].Tag = std::string(TAG_OutDoorGround);
            colliderList.resize(i + 1);
            break;
        }
    }
    return colliderList;
}

std::vector<GridCreator::ColliderItem>& GridCreator::RemoveUnderZeroItem(
    std::vector<ColliderItem>& colliderList) {
    // Sampled heights lie up to 0.004 off the surface, so a surface at 0
    // can read as -0.002. A height counts as below 0 only when it is below 0
    // as stored (in hundredths, rounded), and the ground a column ends on is
    // not under 0 when it lies at 0: otherwise a ground at height 0 would be
    // dropped (or fail the bake) depending on how its search ended, and
    // water resting on it would lose the ground beneath it.
    auto atZero = [](ColliderItem& item) {
        if (item.TopY < -kZeroTolerance) return false;
        item.TopY = std::max(item.TopY, 0.0f);
        item.BottomY = std::max(item.BottomY, 0.0f);
        return true;
    };
    for (std::size_t i = 0; i < colliderList.size(); ++i) {
        ColliderItem& item = colliderList[i];
        if (item.TopY < -kZeroTolerance) {
            colliderList.resize(i);
            break;
        }
        if (item.BottomY <= 0) {
            item.BottomY = 0;
            item.TopY = std::max(item.TopY, 0.0f);
            std::size_t keep = i + 1;
            if (keep < colliderList.size() && colliderList[keep].Tag == TAG_OutDoorGround &&
                atZero(colliderList[keep]))
                ++keep;
            colliderList.resize(keep);
            break;
        }
    }
    return colliderList;
}

std::vector<GridCreator::GridCube>& GridCreator::RaycastCubeList(float centerfx, float centerfz,
                                                                 float yStartTop, float yLen,
                                                                 std::vector<ColliderItem>& colliderList,
                                                                 std::vector<GridCube>& cubeList) {
    colliderList.clear();
    cubeList.clear();
    CollectColliders(centerfx, centerfz, yStartTop, yLen, CreateConfig.Step, colliderList);
    ProcessBottomIsGroundTag(colliderList);
    RemoveUnderZeroItem(colliderList);
    CreateCubeListByDescendOrder(colliderList, cubeList, centerfx, centerfz);
    std::reverse(cubeList.begin(), cubeList.end());
    return cubeList;
}

}  // namespace GridEditor
