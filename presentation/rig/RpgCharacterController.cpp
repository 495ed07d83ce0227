/*
 * Turns joystick events into character movement. Start subscribes to the joystick; OnDrag and
 * OnDragEnd only record direction and state and switch the animation, while Update does the
 * turning and walking each frame from what they recorded. A finger held still therefore keeps the
 * character moving until DragEnd arrives. The subscription ends in OnDestroy.
 */
#include "presentation/rig/RpgCharacterController.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "presentation/rig/RpgJoystick.h"

using engine::Vec2;
using engine::Vec3;

// The subscription members are left out on purpose: with copied ids, destroying the copy would
// remove the original's listeners.
RpgCharacterController::RpgCharacterController(const RpgCharacterController& other)
    : engine::GameBehaviour(other),
      AttachedCamera(other.AttachedCamera),
      Player(other.Player),
      Joystick(other.Joystick),
      MoveSpeed(other.MoveSpeed),
      UseWASD(other.UseWASD),
      IsMoving(other.IsMoving),
      JoystickDir(other.JoystickDir),
      RunAnimName(other.RunAnimName),
      StandAnimName(other.StandAnimName),
      RunStateName(other.RunStateName),
      RunTriggerName(other.RunTriggerName),
      StandTriggerName(other.StandTriggerName),
      AngleDeltaThreshold(other.AngleDeltaThreshold) {}

// Points the copy at its own camera, player and joystick where the map has counterparts. It must
// happen before Start, which subscribes to whatever Joystick then refers to.
void RpgCharacterController::RemapAfterClone(const engine::CloneMap& map) {
    AttachedCamera = map.Remap(AttachedCamera);
    Player = map.Remap(Player);
    Joystick = map.Remap(Joystick);
}

void RpgCharacterController::Start() {
    JoystickDir = Vec3(0.0f);
    RpgJoystick* joystick = Joystick.Get();
    if (!joystick) return;
    // The joystick may outlive this component: the handlers check that it
    // is still there, and OnDestroy takes them off again.
    engine::Ref<RpgCharacterController> self(this);
    // Remembered apart from Joystick, so Unsubscribe reaches the right object even if that field
    // is reassigned later.
    subscribed_ = joystick;
    dragSub_ = joystick->Drag.AddListener([self](Vec2 dir) {
        if (self) self->OnDrag(dir);
    });
    dragEndSub_ = joystick->DragEnd.AddListener([self] {
        if (self) self->OnDragEnd();
    });
}

void RpgCharacterController::Unsubscribe() {
    if (RpgJoystick* joystick = subscribed_.Get()) {
        joystick->Drag.RemoveListener(dragSub_);
        joystick->DragEnd.RemoveListener(dragEndSub_);
    }
    // Makes a second call do nothing.
    subscribed_.Reset();
}

void RpgCharacterController::OnDestroy() {
    Unsubscribe();
}

void RpgCharacterController::OnDrag(const Vec2& normalizedDir) {
    engine::Transform* player = Player.Get();
    if (!player || !AttachedCamera) return;
    IsMoving = true;
    JoystickDir = Vec3(normalizedDir.x, 0.0f, normalizedDir.y);
    if (auto* animator = player->GetComponent<engine::Animator>()) {
        // Drag events keep coming during a drag; the state test avoids setting the trigger again
        // once the run state is active.
        if (animator->currentState() != RunStateName) {
            animator->StopPlayback();
            animator->SetTrigger(RunTriggerName);
        }
    } else if (auto* animation = player->GetComponent<engine::Animation>()) {
        if (animation->GetClip(RunAnimName) && !animation->IsPlaying(RunAnimName)) animation->Play(RunAnimName);
    }
}

void RpgCharacterController::OnDragEnd() {
    engine::Transform* player = Player.Get();
    if (!player || !AttachedCamera) return;
    IsMoving = false;
    JoystickDir = Vec3(0.0f);
    if (auto* animator = player->GetComponent<engine::Animator>()) {
        // Tested against the run clip's name, not RunStateName; with the
        // default names both are "run".
        if (animator->currentState() == RunAnimName) {
            animator->StopPlayback();
            animator->SetTrigger(StandTriggerName);
        }
    } else if (auto* animation = player->GetComponent<engine::Animation>()) {
        if (animation->GetClip(StandAnimName) && !animation->IsPlaying(StandAnimName))
            animation->Play(StandAnimName);
    }
}

void RpgCharacterController::Update() {
    engine::Transform* player = Player.Get();
    engine::Camera* camera = AttachedCamera.Get();
    if (!player || !IsMoving) return;
    if (camera) {
        Vec3 heading = camera->transform()->forward();
        // Flattened so that the camera's downward tilt does not tip the walking direction into the
        // ground.
        heading.y = 0.0f;
        // Joystick up is (0, 0, 1), which becomes the camera's heading: with a camera facing +x
        // the character is to walk along +x.
        const Vec3 wanted = engine::LookRotation(heading) * JoystickDir;
        // A zero vector has no direction to face, so it is excluded before the angle is measured.
        if (wanted != Vec3(0.0f) && engine::Angle(player->forward(), wanted) >= AngleDeltaThreshold)
            player->SetRotation(engine::LookRotation(wanted));
    }
    // Uses the facing, not the wanted direction, so a difference below the threshold leaves the
    // path unchanged. At speed 4 a frame of 0.02 seconds moves 0.08 units. Without a camera the
    // character walks straight on.
    player->SetPosition(player->position() + player->forward() * (MoveSpeed * engine::Time::deltaTime()));
}
