#pragma once
// Effect-object nodes: while its window is open a node shows a copy of an
// effect template in the preview scene. PlaySfx places the copy at an
// offset from the context source when the window opens; PlaySfxBind keeps
// it at a bone of the source on every update; PlayMissile
// (MissileAction.h) flies it.
//
// All three are written as the element "CreateObj", told apart by
// "objtype" ("sfx", "sfxbind", "missile"). The template is stored as its
// asset path ("path"). A path whose template is not in the project is kept,
// with a warning, and written back as it was read, so opening and saving an
// effect never loses a path.
//
// The copy lives under the runtime container of the effect; the node owns
// it: it is deactivated when the window ends, reactivated by the next
// trigger, rebuilt when the template changes and destroyed when the
// template is removed.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "tools/effects/settings/Helper.h"
#include "tools/effects/tree/EffectorAction.h"

namespace Effector {

// Logged when an effect node without a template is written (its "path" is
// then empty). Shared by every node that stores an effect template.
inline constexpr const char* kNoSfxTemplateError = "某个Sfx 没有指定特效模板！！！！！";

// "Sfx".
class PlaySfx : public EffectorAction {
public:
    std::string path;                     // Asset path of the template (stored form); kept as read when it did not load.
    engine::Vec3 offset{0.0f};            // Placement offset in the source's frame.
    std::int32_t yAngle = 0;              // Extra turn about the vertical axis, degrees.
    engine::Ref<engine::GameObject> sfxTemplate;  // The effect template (assigned by the editor side or read).
    bool lockDirection = false;           // For the game.
    bool lifeRelyEffectBuff = false;      // For the game.
    bool isUseLockedOffsetPos = false;    // For the game.
    std::string objtype = "sfx";          // The element's "objtype".
    bool hasEffectNameForUI = false;      // The template holds a Utils::EffectNameForUI.
    bool hasMultiJoin = false;            // The template holds a Utils::MultiJoin.
    engine::Ref<engine::GameObject> lastInstantiatedSfxTemplate;  // Template the current copy was made from.
    std::shared_ptr<Helper::SfxSimulator> simulator;  // Particle simulator of the copy; none unless the editor side makes one.
    std::int32_t selectBindType = -1;     // Index of the bone name in PlaySfxBind::BindPosition.

    // The copy this node owns, or none.
    engine::GameObject* sfxObject() const { return sfxObject_.Get(); }
    void SetSfxObject(engine::GameObject* go) { sfxObject_ = go; }

    // No context source or no template: nothing. Else the copy is
    // activated and placed (PlaceAtSource), then the simulator triggered.
    void Trigger(engine::GameObject* actor) override;
    // Upkeep; with a copy and a simulator, the simulator's update at the
    // running time (not paused).
    void UpdateTime(engine::GameObject* actor, float runningTime, float deltaTime) override;
    // Deactivates the copy; the simulator's end.
    void End(engine::GameObject* actor) override;
    // The node's own end.
    void Stop(engine::GameObject* actor) override;
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;

    // Upkeep of the copy: destroyed with its template, rebuilt (under the
    // runtime container) when there is none or the template changed,
    // activated when inactive. Whether a copy is in use.
    bool updateSfx();
    // Refreshes hasEffectNameForUI and hasMultiJoin from a template (inactive
    // parts included); without one both keep their values.
    void checkEffectExt(const engine::GameObject* sfxTemplate);
    // The copy at source.TransformPoint(offset) (the source's scale taken
    // as one), facing the source's local Euler angles plus (0, yAngle, 0).
    void PlaceAtSource(engine::GameObject& source);

protected:
    // The stored path of a template, or the path kept for one that did not load.
    std::string StoredPath(const engine::Ref<engine::GameObject>& asset, const std::string& kept) const;
    // The template of a stored path ("assets/" + path); none for "". A path
    // that names nothing is reported with the attribute it came from.
    static engine::GameObject* LoadTemplate(const std::string& path, const char* attribute);

private:
    engine::Ref<engine::GameObject> sfxObject_;  // The copy this node owns.
};

// "SfxBind": the effect kept at a named bone of the source.
class PlaySfxBind : public PlaySfx {
public:
    // The bone names offered to the author, in this order.
    static inline const std::array<std::string, 8> BindPosition = {
        "Bip001 Head", "Bip001 Pelvis", "Bip001 L Hand", "Bip001 R Hand",
        "Bip001 L Foot", "Bip001 R Foot", "wing_point", "foot"};

    bool followDir = true;     // The effect also turns with the bone.
    std::string bind = "foot";  // The bone name; "" or a bone not found: the source itself.

    // The copy at the bone (offset divided by the source's world scale),
    // turned as the bone; then PlaySfx's trigger, which places it again.
    void Trigger(engine::GameObject* actor) override;
    // The copy at the bone, turned as the bone only with followDir; then
    // PlaySfx's update.
    void UpdateTime(engine::GameObject* actor, float runningTime, float deltaTime) override;
    // "bind" "foot" is written (and kept) as "".
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;

    // The bone named `bind` below root (depth first), or root.
    engine::Transform* findbind(engine::Transform* root) const;

private:
    // Places the copy at the bone of the source; turns it too when `turn`.
    void PlaceAtBone(engine::GameObject& source, bool turn);
};

}  // namespace Effector
