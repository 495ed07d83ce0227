/*
 * Rebuilds a six-number pose string in each update from the object's transform and the field of
 * view of a camera looked up once, at start.
 */
#include "devtools/overlays/CameraInfo.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/NumberText.h"

namespace DefaultNamespace {

void CameraInfo::Start() {
    _camera = GetComponent<engine::Camera>();
}

void CameraInfo::Update() {
    engine::Camera* camera = _camera.Get();
    if (camera == nullptr) return;
    const engine::Vec3 p = transform()->position();
    // Flooring goes toward negative infinity: 359.7 is written as 359, and -0.5 would become -1,
    // not 0.
    const engine::Vec3 e = transform()->eulerAngles();
    using engine::FloatText;
    // The position keeps its fractions; the angles are whole degrees, rounded down.
    data = FloatText(p.x) + ";" + FloatText(p.y) + ";" + FloatText(p.z) + ";" +
           FloatText(std::floor(camera->fieldOfView())) + ";" + FloatText(std::floor(e.x)) + ";" +
           FloatText(std::floor(e.y));
}

}  // namespace DefaultNamespace
