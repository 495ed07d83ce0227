#pragma once
// One GUI button that switches the bloom effect of its object on and off;
// the first click switches it on.

#include "engine/gui/GuiPass.h"
#include "engine/scene/GameBehaviour.h"

class testButton : public engine::GameBehaviour, public engine::GuiDrawer {
public:
    bool test = false;  // The state last switched to.

    void OnGUI() override;
};
