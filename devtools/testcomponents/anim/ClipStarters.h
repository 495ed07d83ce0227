#pragma once
// Small clip and trigger starters of the animation test scenes.

#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"

// Keys J and K (on release) fire "die" and "behit" on the model's animator.
class TestAnimator : public engine::GameBehaviour {
public:
    engine::GameObject* Model = nullptr;   // The animated model; set in the scene.
    engine::Animator* animator = nullptr;  // The model's animator, taken at start.

    void Start() override;
    void Update() override;
};

// Plays one clip, then, once it has ended, a second clip once at four times its speed.
class TwoClipStarter : public engine::GameBehaviour {
public:
    engine::Animation* ani = nullptr;  // Animation on the same object, taken at start.
    bool isP = true;                   // The second clip is still due.

    void Start() override;
    void Update() override;

protected:
    TwoClipStarter(std::string first, std::string second) : first_(std::move(first)), second_(std::move(second)) {}

private:
    std::string first_;   // Clip played at start.
    std::string second_;  // Clip played after it.
};

class testanimation : public TwoClipStarter {
public:
    testanimation() : TwoClipStarter("Camera_Win", "Camera_Win2") {}
};

class testanimation1 : public TwoClipStarter {
public:
    testanimation1() : TwoClipStarter("Camera_Win_Target", "Camera_Win_Target2") {}
};

// Plays "Login" when it starts.
class aniController_Login : public engine::GameBehaviour {
public:
    engine::Animation* ani = nullptr;  // Set in the scene.

    void Start() override;
};

// Plays "UI_Win" when it starts and follows it with "UI_Win_Loop".
class aniController_Win : public engine::GameBehaviour {
public:
    engine::Animation* ani = nullptr;  // Set in the scene.

    void Start() override;
    void Update() override;
};
