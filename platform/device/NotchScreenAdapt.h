#pragma once
// Which side of the screen a display notch is on, for the scripts' layout.
// The host only stores it.

#include "engine/scene/GameBehaviour.h"

class NotchScreenAdapt : public engine::GameBehaviour {
public:
    enum class ScrceenSide { NoAdapt = 0, Auto = 1, Left = 2, Right = 3 };

    ScrceenSide screenSide = ScrceenSide::Auto;  // Set by the scripts.
};
