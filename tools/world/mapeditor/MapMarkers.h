#pragma once
// Components of the map editor's hierarchy. Most only tell the parser and
// the editor side what an object stands for; Point keeps a point's display
// parts in place (and optionally the point on the ground) and
// StayOnSurface keeps any object on the ground. Their per-frame work runs
// from the frame driver, which stands in for the editor's edit-mode updates.

#include <cstdint>

#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace MapEditor {

class Region : public engine::GameBehaviour {};
class Cube : public Region {};      // A box region.
class Cylinder : public Region {};  // An upright cylinder region.
class Group : public engine::GameBehaviour {};

enum class RegionType : std::int32_t { Cube = 0, Cylinder = 1 };

class Point : public engine::GameBehaviour {
public:
    static const engine::Quat arrowRotation;  // Euler (0, 0, 0).
    static const engine::Quat facetRotation;  // Euler (90, 0, 0).

    engine::Transform* arrow = nullptr;  // The "arrow" child, found when it starts.
    engine::Transform* facet = nullptr;  // The "facet" child, found when it starts.
    bool stayOnGround = false;           // Keep the point on what lies below it.

    void Start() override;
    void Update() override;
};

class StayOnSurface : public engine::GameBehaviour {
public:
    void Update() override;
};

class AddPoint : public engine::GameBehaviour {
public:
    bool canAddPoint = true;   // Hidden from the inspector.
    bool AutoSelected = true;  // Hidden from the inspector.
};

class AddRegion : public engine::GameBehaviour {
public:
    RegionType type = RegionType::Cube;  // Hidden from the inspector.
};

class AddPath : public engine::GameBehaviour {};
class AddCamera : public engine::GameBehaviour {};

class PrintSamplePoints : public engine::GameBehaviour {
public:
    engine::GameObject* worldSample1 = nullptr;  // Set in the editor.
    engine::Transform* Image_Point1 = nullptr;   // UI rectangle, set in the editor.
    engine::GameObject* worldSample2 = nullptr;  // Set in the editor.
    engine::Transform* Image_Point2 = nullptr;   // UI rectangle, set in the editor.
};

// Shows one block of a random-map set at a time.
class RandomMapEditor : public engine::GameBehaviour {
public:
    static inline engine::Transform* currentBlock = nullptr;  // The block shown; none by default.

    bool IsMine(const engine::Transform* t) const;
    static void SetSelected(engine::Transform* t) { currentBlock = t; }
    void UpdateDisplay();
};

class MapEditorMath {};

}  // namespace MapEditor
