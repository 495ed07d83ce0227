#pragma once
// Marker: an object carrying it stays off the shadow layer when the shadow
// layers are assigned (Utils::TransformUtils::SetLayerExceptIgnoreShadow).

#include "engine/scene/GameBehaviour.h"

class IgnoreShadow : public engine::GameBehaviour {
public:
    IgnoreShadow() = default;
    IgnoreShadow(const IgnoreShadow&) = default;
};

// Registers "IgnoreShadow" by name. Safe to call more than once.
void RegisterIgnoreShadowType();
