#pragma once
// Animation nodes. PlayAnim bakes an animation of the attacker ahead of time
// (it records the animator stepping through the clip) and then scrubs the
// recording with the timeline; PlayAnimFrozen slows the whole effect down
// while its window is open.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/effects/tree/EffectorAction.h"

namespace engine {
class Animator;
}

namespace Effector {

// The animator trigger names used for player models.
enum class AnimType : std::int32_t { entryloop = 0, entry = 1 };

// The type's name; the reader also takes "animend" (entry) and "animloop"
// (entryloop); none for anything else.
const char* AnimTypeName(AnimType type);
std::optional<AnimType> ParseAnimType(std::string_view text);

// "Anim".
class PlayAnim : public EffectorAction {
public:
    // The step of a recording: 1/30 s as a float.
    static constexpr float kFrameStep = 1.0f / 30.0f;

    std::string animname;           // The animator trigger to fire.
    AnimType animtype = AnimType::entry;  // The trigger of a player model.
    float orianimlength = 0.0f;     // Seconds to record (set by the editor side).
    bool hasbaked = false;          // A recording exists for the current window.

    void Trigger(engine::GameObject* actor) override;
    // Plays the recording back at its start time + t, wrapped into [0, orianimlength].
    void UpdateTime(engine::GameObject* actor, float runningTime, float deltaTime) override;
    void End(engine::GameObject* actor) override;
    void Stop(engine::GameObject* actor) override;
    void ReverseTrigger(engine::GameObject* actor) override;
    void ReverseEnd(engine::GameObject* actor) override;
    void SetTime(engine::GameObject* actor, float time, float deltaTime) override;
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;

    // Stops the actor's playback, records "stand" once, then the node's own
    // trigger; baked when the second recording was made.
    void bakeAnimator(engine::GameObject* actor);
    // One recording on the context source's animator: fire the trigger (the
    // type's name for a player model, else animname), record an advance of
    // 0 s and then truncate(orianimlength × 30) + 1 steps of 1/30 s. False
    // without a source, an animator or animname, or when already baked.
    bool updateTrigger();
    // The context source's controller has a clip "entryloop".
    bool isPlayerModel();
    void stopAnimator(engine::GameObject* actor);
    // Empty here: the editor side fills orianimlength.
    float GetAnimTime() { return 0.0f; }
    bool RefreshAnimClip() { return true; }

private:
    engine::Animator* SourceAnimator();
};

// "AnimFrozen": multiplies the cutscene's playback speed by `speed` while
// its window is open. Overlapping windows multiply; the speed from before
// the first comes back when the last one closes, in whatever order they
// close. A window also closes when the node is stopped or destroyed.
class PlayAnimFrozen : public EffectorAction {
public:
    float speed = 0.1f;    // Factor on the playback speed.
    float oriSpeed = 1.0f;  // The playback speed found at the trigger.

    void Trigger(engine::GameObject* actor) override;
    void End(engine::GameObject* actor) override;
    void Stop(engine::GameObject* actor) override;
    void ReverseTrigger(engine::GameObject* actor) override;
    void ReverseEnd(engine::GameObject* actor) override;
    void OnDestroy() override;
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;

private:
    void Close();
};

}  // namespace Effector
