/*
 * Counts a lifetime down in scaled time and joins consecutive points with line segments.
 */
#include "devtools/overlays/DebugLine.h"

#include "engine/scene/Time.h"

void DebugLine::Update() {
    DestroyTime -= engine::Time::deltaTime();
    if (DestroyTime < 0) Destroy(this);
}

void DebugLine::OnDrawGizmos() {
    // Starting at 1 keeps i - 1 valid; zero or one point draws nothing.
    for (std::size_t i = 1; i < Vector3List.size(); ++i)
        engine::Gizmos::DrawLine(Vector3List[i - 1], Vector3List[i]);
}
