#pragma once
// Marker: an object carrying it stays off the shadow layer when the shadow
// layers are assigned (Utils::TransformUtils::SetLayerExceptIgnoreShadow).

#include "engine/scene/Component.h"

class IgnoreShadow : public engine::Component {
public:
    IgnoreShadow() = default;
    IgnoreShadow(const IgnoreShadow&) = default;
};

// Registers "IgnoreShadow" by name. Safe to call more than once.
void RegisterIgnoreShadowType();
