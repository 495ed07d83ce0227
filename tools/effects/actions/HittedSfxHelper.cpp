/*
 * Runs down a hit dummy's life time while driving its knock-back, then removes the hit effect and
 * this component.
 */
#include "tools/effects/actions/HittedSfxHelper.h"

#include "engine/scene/Time.h"
#include "tools/effects/actions/CurveController.h"

namespace Effector {

void HittedSfxHelper::Update() {
    if (m_maxLifeTime > 0.0f) {
        const float dt = engine::Time::deltaTime();
        m_maxLifeTime -= dt;
        if (m_curveController) m_curveController->Update(dt);
        return;
    }
    // Without a hit effect the component stays and does nothing.
    if (engine::GameObject* effect = m_hitEffect.Get()) {
        engine::Object::DestroyImmediate(effect);
        engine::Object::DestroyImmediate(this);
    }
}

}  // namespace Effector
