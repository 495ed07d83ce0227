#pragma once
// What a dummy target carries once a target node has hit it: the hit
// effect shown on it, its knock-back along a skill.curve row and its hit
// reaction. The tool's editor side would fill them; the hit check adds the
// component with its initial values, so it does nothing until then.

#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"

namespace EffectorCfg::Skill {
class DataCurve;
}

namespace Effector {

class CurveController;

class HittedSfxHelper : public engine::GameBehaviour {
public:
    engine::Ref<engine::GameObject> m_hitEffect;                 // Hit effect on the dummy; none.
    const EffectorCfg::Skill::DataCurve* m_targetAction = nullptr;  // Knock-back row; none.
    float m_maxLifeTime = 0.0f;                                  // Seconds left.
    std::string m_trigger = "behit";                             // Animator trigger of the hit reaction.
    std::shared_ptr<CurveController> m_curveController;          // Knock-back in progress; none.

    // While life time is left it runs down by the frame time and the
    // knock-back advances; once it is out, a hit effect is destroyed at once
    // with this component.
    void Update() override;

    // Editor side: nothing here.
    void InitInfo(const EffectorCfg::Skill::DataCurve*) {}
    void SetCurveInfo(const EffectorCfg::Skill::DataCurve*) {}
    void SetHittedSound(const EffectorCfg::Skill::DataCurve*) {}
    void PlayHittedAnimSfx() {}
    engine::Vec3 GetBindPos(const EffectorCfg::Skill::DataCurve*) { return engine::Vec3(0.0f); }
};

}  // namespace Effector
