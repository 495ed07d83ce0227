#pragma once
// Shows a logo one second after its screen starts.

#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/tasks/Task.h"

class InstantiateLOGO : public engine::GameBehaviour {
public:
    engine::Ref<engine::GameObject> logo;  // The logo object.

    void Start() override;

private:
    engine::Task ShowLater();
};
