#pragma once
// Debug markers: small cubes that mark points of one kind while that kind
// is being debugged. Exactly one kind is selected at a time (none at
// first); calls for other kinds do nothing, so they can stay in the code.
// Every marker is in one list and they are destroyed together.

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

namespace Utils {

class DrawCurveUtils {
public:
    enum class EDrawPointType {
        None = 0,
        Jump = 1,
        PathFinding = 2,
        ClickGround = 3,
        RaycastByCamera = 4,
        RaycastBySkill = 5,
        RaycastByArrange = 6,
    };

    static inline EDrawPointType DrawPointType = EDrawPointType::None;          // Selected kind.
    static inline std::vector<engine::Ref<engine::GameObject>> GameObjectList;  // Markers in creation order.

    static bool IsEnabled(EDrawPointType type);
    // Selects `type`; the markers of the previous kind go first when it differs.
    static void SetEnabled(EDrawPointType type);
    // A cube named "Cube_" + namePostfix at the world position, with that
    // colour and local scale, when the kind is selected.
    static void Add(EDrawPointType type, const std::string& namePostfix, const engine::Vec3& pos,
                    const engine::Color& color, const engine::Vec3& scale);
    static void Add(EDrawPointType type, const std::string& namePostfix, const engine::Vec3& pos,
                    const engine::Color& color);  // scale 0.1
    static void Add(EDrawPointType type, const std::string& namePostfix, const engine::Vec3& pos);  // blue
    // Destroys every marker at once, when the kind is selected.
    static void Clear(EDrawPointType type);
    // Clear, then one blue marker.
    static void Start(EDrawPointType type, const std::string& namePostfix, const engine::Vec3& pos);

private:
    static void DestroyAll();
};

}  // namespace Utils
