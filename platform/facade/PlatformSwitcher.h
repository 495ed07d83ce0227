#pragma once
// Attaches the facade's back-end when the "Platform" object is created.
// This build always attaches the Android back-end.

#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Object.h"
#include "platform/facade/PlatformHelper.h"

class PlatformSwitcher : public engine::GameBehaviour {
public:
    engine::Ref<Platform::PlatformHelper> helper;  // The attached facade.

    void Awake() override;
};
