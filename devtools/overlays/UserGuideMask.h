#pragma once
// Logs, at each press of the primary pointer (mouse button 0 or the first
// touch), the name of the object holding the current UI event system and
// whether the pointer is over an object that the event system hits.

#include "engine/scene/GameBehaviour.h"

class UserGuideMask : public engine::GameBehaviour {
public:
    static constexpr const char* kOverMask = "当前触摸在Mask上";
    static constexpr const char* kNotOverMask = "当前没有触摸在Mask上";

    void Update() override;
};
