#pragma once
// The start-up objects' marker: a component that keeps its scene object
// alive across scene loads from the moment it is created. It is core's
// KeepOnSceneLoad under the name the start-up scenes and scripts use.

#include "core/scene/SmallComponents.h"

class SurviveSceneLoad : public KeepOnSceneLoad {
public:
    // Marks the object to survive scene loads (KeepOnSceneLoad's behaviour).
    void Awake() override;
};

namespace boot {
// Makes "SurviveSceneLoad" known to AddComponent by name. Safe to call more
// than once.
void RegisterSurviveSceneLoadType();
}  // namespace boot
