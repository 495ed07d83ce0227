/*
 * Flies an effect object in the preview and reads and writes the missile's settings. PlaySfx's
 * trigger starts the window, each UpdateTime moves the copy according to the missile type, and End
 * turns the copy into its closing effect and destroys it. Start has to record initPos before a
 * drag flight, whose arc begins there. That flight also keeps its launch speeds, flag and trail
 * markers between updates; End resets the flag and hands the markers to a timed removal.
 */
#include "tools/effects/actions/MissileAction.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/Primitive.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/text/NumberText.h"
#include "tools/effects/codec/Attrs.h"

namespace Effector {
namespace {

// Indexed by the enum's value in both directions, so the order must stay that of MissileType.
constexpr const char* kTypeNames[] = {"Line", "Chase", "Manned", "Chase_Curve", "Drag_Curve", "Trap"};

// Degrees to radians as the drag curve has always done it.
constexpr float kDragPi = 3.1415925f;

}  // namespace

const char* MissileTypeName(MissileType type) {
    const auto i = static_cast<std::size_t>(type);
    // A value outside the table is named "Line" instead of reading past its end.
    return i < std::size(kTypeNames) ? kTypeNames[i] : "Line";
}

// The match is exact, so "line" gives no type.
std::optional<MissileType> ParseMissileType(std::string_view text) {
    for (std::size_t i = 0; i < std::size(kTypeNames); ++i)
        if (text == kTypeNames[i]) return static_cast<MissileType>(i);
    return std::nullopt;
}

// ---- the effect tree

engine::GameObject* PlayMissile::GetContextSource() {
    const std::vector<engine::Transform*> actors = GetActors();
    // Only the first actor counts: when it is null, the general rule applies even if others
    // follow.
    if (!actors.empty() && actors.front()) return actors.front()->gameObject();
    return EffectorAction::GetContextSource();
}

// ---- the sequencer

void PlayMissile::Start() { initPos = transform()->position(); }

void PlayMissile::Trigger(engine::GameObject* actor) {
    // Taken before PlaySfx's trigger so that the window's own duration can be put back afterwards.
    const float duration = Duration();
    PlaySfx::Trigger(actor);
    SetOriginalDuration(duration);
}

void PlayMissile::UpdateTime(engine::GameObject* actor, float runningTime, float deltaTime) {
    // Without a source the whole update is dropped, PlaySfx's part included.
    if (!GetContextSource()) return;
    if (engine::GameObject* go = sfxObject()) updateMissilePos(*go, runningTime, deltaTime);
    PlaySfx::UpdateTime(actor, runningTime, deltaTime);
}

std::optional<engine::Vec3> PlayMissile::missilePosition() const {
    const engine::GameObject* go = sfxObject();
    if (!go) return std::nullopt;
    return go->transform()->position();
}

void PlayMissile::updateMissilePos(engine::GameObject& go, float t, float dt) {
    engine::GameObject* source = GetContextSource();
    if (!source) return;
    switch (type) {
        case MissileType::Line:
        case MissileType::Chase:
        case MissileType::Trap:
            // Computed from the running time alone, so uneven frames add no error. With speed 1
            // and acc 0.2, t = 2 gives 2 + 0.4 = 2.4 units along the source's forward.
            go.transform()->SetPosition(source->transform()->forward() * (speed * t + acc * 0.5f * t * t) + offset);
            break;
        case MissileType::Manned:
            break;
        case MissileType::Chase_Curve:
            ChaseCurveStep(go, *source, t, dt);
            break;
        case MissileType::Drag_Curve:
            DragCurveStep(go, *source, t);
            break;
    }
}

void PlayMissile::ChaseCurveStep(engine::GameObject& go, engine::GameObject& source, float t, float dt) {
    engine::Transform* self = go.transform();
    const engine::Vec3 from = source.transform()->position();
    const engine::Vec3 aim = from + source.transform()->forward() * distance;
    // Facing the aim point anew each step discards the last step's bend, so the turn below does
    // not add up over frames.
    self->LookAt(aim);
    const float d0 = glm::length(aim - from);
    const float d1 = glm::length(aim - self->position());
    // An aim point on the source (distance 0) bends fully.
    const float k = d0 > 0.0f ? std::min(1.0f, d1 / d0) : 1.0f;
    // The bend shrinks as the missile nears the aim point. With distance 15 and curveAngle 30, 15
    // units away gives a turn of -30 degrees and 7.5 units away gives -15.
    self->Rotate(engine::Vec3(1.0f, 0.0f, 0.0f), std::clamp(-k * curveAngle, -60.0f, 60.0f), engine::Space::Self);
    const float step = (speed + acc * t) * dt + acc * 0.5f * dt * dt;
    // The step is capped at the distance left, so a long frame cannot carry the missile further
    // than that.
    self->Translate(engine::Vec3(0.0f, 0.0f, std::min(step, d1)), engine::Space::Self);
}

void PlayMissile::DragCurveStep(engine::GameObject& go, engine::GameObject& source, float t) {
    // Launch speeds are set once per flight; a changed angle or speedMax takes effect after End
    // has cleared the flag. At 45 degrees and 12 units per second both are about 8.49.
    if (!bPosInit) {
        bPosInit = true;
        tmpindex = 1;
        const float theta = static_cast<float>(dragAngleTest) * kDragPi / 180.0f;
        hv = speedMax * std::cos(theta);
        vv = speedMax * std::sin(theta);
    }
    // The source's forward is read on every step, so the arc turns with the source. With the
    // default accelerations, t = 1 lies about 8.49 ahead and 8.49 - 4.9 = 3.59 up.
    const engine::Vec3 p = initPos + offset + source.transform()->forward() * (hv * t + accHori * 0.5f * t * t) +
                           engine::Vec3(0.0f, 1.0f, 0.0f) * (vv * t + accVert * 0.5f * t * t);
    // The flight goes on without a trail when no marker can be made.
    if (engine::GameObject* marker = getInstiateGO()) {
        tempList.emplace_back(marker);
        marker->transform()->SetPosition(p);
        marker->SetName("cube_" + std::to_string(tmpindex));
        ++tmpindex;
    }
    go.transform()->SetPosition(p);
}

engine::GameObject* PlayMissile::getInstiateGO() {
    engine::World* world = gameObject()->world();
    if (!world) return nullptr;
    // The sphere is made once and kept as the pattern to copy; it is not in tempList, so End
    // leaves it for later flights.
    if (!insGO) {
        engine::GameObject* sphere = engine::Primitive::Create(engine::PrimitiveType::Sphere);
        sphere->transform()->SetLocalScale(engine::Vec3(0.1f));
        insGO = sphere;
    }
    return world->Instantiate(insGO.Get());
}

void PlayMissile::End(engine::GameObject* actor) {
    engine::GameObject* go = sfxObject();
    if (!go) {
        PlaySfx::End(actor);
        return;
    }
    // Cleared whatever the type is by now, so the next drag flight works out its launch anew.
    if (bPosInit) {
        bPosInit = false;
        if (type == MissileType::Drag_Curve) {
            // Measured from the start of the arc, while the copy still exists. A move of (3, -2,
            // 4) is logged as 5 horizontal and -2 vertical.
            const engine::Vec3 moved = go->transform()->position() - (initPos + offset);
            engine::Log::Info("---水平面位移：" + engine::FloatText(glm::length(engine::Vec2(moved.x, moved.z))) +
                              ", 垂直位移：" + engine::FloatText(moved.y));
        }
    }
    // The markers may already be gone, hence the test. Once the list is cleared, OnDestroy no
    // longer reaches them and they live out their time.
    for (const engine::Ref<engine::GameObject>& marker : tempList)
        if (marker) engine::Object::Destroy(marker.Get(), kTrailLife);
    tempList.clear();
    PlaySfx::End(actor);
    if (engine::GameObject* tmpl = dieSfx.Get()) {
        // The position has to be read before the copy is destroyed below.
        const engine::Vec3 at = go->transform()->position();
        if (engine::World* world = gameObject()->world())
            if (engine::GameObject* shown = world->Instantiate(tmpl, at, tmpl->transform()->rotation()))
                engine::Object::Destroy(shown, kDieSfxLife);
    }
    engine::Object::DestroyImmediate(go);
    // With the reference cleared, updates stop moving anything and missilePosition reports none.
    SetSfxObject(nullptr);
}

void PlayMissile::OnDestroy() {
    for (const engine::Ref<engine::GameObject>& marker : tempList)
        if (marker) engine::Object::Destroy(marker.Get());
    tempList.clear();
    if (insGO) engine::Object::Destroy(insGO.Get());
    insGO.Reset();
}

// ---- the effect file

void PlayMissile::Marshal(Attrs& attrs) {
    objtype = "missile";
    PlaySfx::Marshal(attrs);
    attrs.SetStr("missileType", MissileTypeName(type));
    attrs.SetFloat("speed", speed);
    attrs.SetFloat("acc", acc);
    attrs.SetInt("hitCount", hitCount);
    // The member is clamped too, not just the written value: 75 becomes 60 and -50 becomes -45,
    // and the preview then uses that.
    curveAngle = std::clamp(curveAngle, kCurveAngleMin, kCurveAngleMax);
    attrs.SetFloat("curveAngle", curveAngle);
    dieSfxPath = StoredPath(dieSfx, dieSfxPath);
    attrs.SetStr("dieSfxPath", dieSfxPath);
    attrs.SetBool("hitDieImmediate", hitDieImmediate);
    attrs.SetBool("canRepeatHitToSingleTarget", canRepeatHitToSingleTarget);
    attrs.SetInt("dragAngleMax", dragAngleMax);
    attrs.SetInt("dragAngleMin", dragAngleMin);
    attrs.SetFloat("speedMax", speedMax);
    attrs.SetFloat("accHori", accHori);
    attrs.SetFloat("accVert", accVert);
    attrs.SetBool("bDragTrail", bDragTrail);
    if (type == MissileType::Trap) {
        attrs.SetInt("triggerEffectBuffSlot", triggerEffectBuffSlot);
        attrs.SetBool("isRepeatHitTrap", isRepeatHitTrap);
        attrs.SetBool("isVisibleTrap", isVisibleTrap);
    }
}

void PlayMissile::Unmarshal(Attrs& attrs) {
    PlaySfx::Unmarshal(attrs);
    // Set after the base has read its attributes, so this value stands whatever was read.
    objtype = "missile";
    const std::string typeName = attrs.GetStr("missileType");
    // An unknown name is reported, the current type stays and reading goes on.
    if (const std::optional<MissileType> parsed = ParseMissileType(typeName))
        type = *parsed;
    else
        engine::Log::Error(Attrs::Shortened(typeName) + " missileType not supported");
    speed = attrs.GetFloat("speed");
    acc = attrs.GetFloat("acc");
    hitCount = attrs.GetIntDef("hitCount", 1);
    curveAngle = attrs.GetFloatDef("curveAngle", 30.0f);
    dieSfxPath = attrs.GetStrDef("dieSfxPath", "");
    dieSfx = LoadTemplate(dieSfxPath, "dieSfxPath");
    hitDieImmediate = attrs.GetBoolDef("hitDieImmediate", false);
    canRepeatHitToSingleTarget = attrs.GetBoolDef("canRepeatHitToSingleTarget", false);
    dragAngleMax = attrs.GetIntDef("dragAngleMax", 65);
    dragAngleMin = attrs.GetIntDef("dragAngleMin", -90);
    speedMax = attrs.GetFloatDef("speedMax", 12.0f);
    accHori = attrs.GetFloatDef("accHori", 0.0f);
    accVert = attrs.GetFloatDef("accVert", -9.8f);
    bDragTrail = attrs.GetBoolDef("bDragTrail", true);
    // Depends on the type read above. For other types the three trap values keep what they held.
    if (type == MissileType::Trap) {
        triggerEffectBuffSlot = attrs.GetIntDef("triggerEffectBuffSlot", -1);
        isRepeatHitTrap = attrs.GetBoolDef("isRepeatHitTrap", false);
        isVisibleTrap = attrs.GetBoolDef("isVisibleTrap", false);
    }
}

}  // namespace Effector
