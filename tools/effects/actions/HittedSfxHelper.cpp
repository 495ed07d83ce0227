#include "tools/effects/actions/HittedSfxHelper.h"

#include "engine/scene/Time.h"

namespace Effector {

void HittedSfxHelper::Update() {
    if (m_maxLifeTime > 0.0f) {
        m_maxLifeTime -= engine::Time::deltaTime();
        return;
    }
    if (engine::GameObject* effect = m_hitEffect.Get()) {
        engine::Object::DestroyImmediate(effect);
        engine::Object::DestroyImmediate(this);
    }
}

}  // namespace Effector
