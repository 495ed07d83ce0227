#pragma once
// "Missile": an effect object that flies. Its copy (PlaySfx::sfxObject) is
// also the context source of every node whose grandparent it is, and a
// target directly below it lasts as long as the missile.
//
// Motions, with t the running time of the window and "source" the
// missile's context source (the attacker):
//   Line, Chase, Trap  source.forward × (speed·t + acc·t²/2) + offset, as a
//                      world position (the source's position is not added)
//   Manned             stays where the trigger placed it
//   Chase_Curve        turns towards an aim point `distance` ahead of the
//                      source, bending by up to curveAngle, and moves along
//                      its own forward
//   Drag_Curve         a thrown arc from initPos + offset at dragAngleTest
//                      degrees with speedMax, accHori and accVert; every
//                      update drops a trail marker (a small sphere)
// The missile's end destroys its copy (the next trigger makes a new one),
// shows dieSfx where it stopped for 8 s and leaves the trail for 10 s.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/effects/actions/SfxActions.h"

namespace Effector {

enum class MissileType : std::int32_t { Line = 0, Chase = 1, Manned = 2, Chase_Curve = 3, Drag_Curve = 4, Trap = 5 };

// The type's name ("Line" ... "Trap"); exact names only when reading.
const char* MissileTypeName(MissileType type);
std::optional<MissileType> ParseMissileType(std::string_view text);

class PlayMissile : public PlaySfx {
public:
    // Seconds a copy of dieSfx and a trail marker stay after the end.
    static constexpr float kDieSfxLife = 8.0f;
    static constexpr float kTrailLife = 10.0f;
    // "curveAngle" is written clamped to this range.
    static constexpr float kCurveAngleMin = -45.0f;
    static constexpr float kCurveAngleMax = 60.0f;

    MissileType type = MissileType::Line;  // Missile kind.
    float speed = 1.0f;                    // Start speed, units per second.
    float acc = 0.2f;                      // Acceleration.
    std::int32_t hitCount = 1;             // For the game.
    float curveAngle = 30.0f;              // Turning angle of Chase_Curve, degrees.
    float distance = 15.0f;                // Preview distance of the Chase_Curve aim point (not saved).
    bool hitDieImmediate = false;          // For the game.
    engine::Ref<engine::GameObject> dieSfx;  // Shown where the missile ends.
    std::string dieSfxPath;                // Stored path of dieSfx kept as read when it did not load.
    bool canRepeatHitToSingleTarget = false;  // For the game.
    std::int32_t dragAngleMax = 65;        // For the game.
    std::int32_t dragAngleMin = -90;       // For the game.
    float speedMax = 12.0f;                // Launch speed of Drag_Curve.
    float accHori = 0.0f;                  // Horizontal acceleration of Drag_Curve.
    float accVert = -9.8f;                 // Vertical acceleration of Drag_Curve.
    bool bDragTrail = true;                // For the game (the preview always leaves a trail).
    float speedHori = 8.0f;                // Preview values of the editor side (neither saved nor used).
    float speedVert = 11.0f;
    std::int32_t dragAngleTest = 45;       // Launch angle of the Drag_Curve preview, degrees (not saved).
    std::int32_t triggerEffectBuffSlot = -1;  // Trap only, for the game.
    bool isRepeatHitTrap = false;          // Trap only, for the game.
    bool isVisibleTrap = false;            // Trap only, for the game.
    bool bPosInit = false;                 // A Drag_Curve flight is under way.
    std::int32_t tmpindex = 1;             // Number of the next trail marker.
    engine::Vec3 initPos{0.0f};            // The node object's world position when it started.
    float hv = 0.0f;                       // Drag_Curve launch speeds: horizontal,
    float vv = 0.0f;                       // and vertical.
    std::vector<engine::Ref<engine::GameObject>> tempList;  // Trail markers of the current flight.
    engine::Ref<engine::GameObject> insGO;  // The marker sphere the markers are copied from.

    // ---- the effect tree
    // The copy is the context source of the missile's grandchildren.
    bool LendsObjectToGrandchildren() const override { return true; }
    engine::GameObject* LentObject() const override { return sfxObject(); }
    // The first actor of the track group when it has one, else the general rule.
    engine::GameObject* GetContextSource() override;

    // ---- the sequencer
    void Start() override;  // initPos
    // PlaySfx's trigger, keeping the duration the window had (recorded as
    // the authored one).
    void Trigger(engine::GameObject* actor) override;
    // Moves the copy (updateMissilePos), then PlaySfx's update.
    void UpdateTime(engine::GameObject* actor, float runningTime, float deltaTime) override;
    // Ends the flight: the trail and dieSfx stay for a while, the copy goes.
    void End(engine::GameObject* actor) override;
    // The trail and the marker sphere go with the node.
    void OnDestroy() override;

    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;

    // Where the missile's object is (for traces of a preview); none while
    // it has no object.
    std::optional<engine::Vec3> missilePosition() const;

    // One step of the motion of `go` at running time t after a frame of dt.
    void updateMissilePos(engine::GameObject& go, float t, float dt);
    // A new trail marker: a copy of the marker sphere (made on first use).
    engine::GameObject* getInstiateGO();

private:
    void DragCurveStep(engine::GameObject& go, engine::GameObject& source, float t);
    void ChaseCurveStep(engine::GameObject& go, engine::GameObject& source, float t, float dt);
};

}  // namespace Effector
