#pragma once
// A weapon remembers its glow colours from when it was created, so the
// scripts can put them back after a temporary tint; and a diagnostic that
// compares two bone hierarchies before swapping a part's mesh.

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/Color.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"

// The saved values of one weapon material, by shader value name.
struct MaterialColors {
    using SavedValue = std::variant<engine::Color, float>;
    std::vector<std::pair<std::string, SavedValue>> valueHt;  // At most "_ScrollColor", "_RimColor", "_RimPower".
};

class PartWeaponColorInfo : public engine::GameBehaviour {
public:
    using RendererColors = std::vector<std::pair<engine::Ref<engine::Renderer>, MaterialColors>>;
    using EffectColors = std::vector<std::pair<engine::Ref<engine::ParticleSystem>, engine::Color>>;

    std::optional<RendererColors> weaponColorHt;  // Per renderer under "weapon"; none when nothing was saved.
    std::optional<EffectColors> effectColorHt;    // Per effect particle system under "effect"; none likewise.

    // Saves the colours of the materials under "weapon" and the start
    // colours of the tagged effects under "effect"; missing nodes are logged.
    void Awake() override;
    // Writes the saved values back to the current material instances (only
    // properties they still have) and the particle systems.
    void ResetWeaponColorInfo();
};

// Compares the bone names below two roots and then gives the source part
// the target part's mesh. Diagnostic only.
class SkinMeshToBone : public engine::GameBehaviour {
public:
    engine::Ref<engine::SkinnedMeshRenderer> SourcePart;  // Part whose mesh is replaced.
    engine::Ref<engine::SkinnedMeshRenderer> TargetPart;  // Part whose mesh is taken.
    int SourcePartBoneCount = 0;                          // Bones of SourcePart.
    int TargetPartBoneCount = 0;                          // Bones of TargetPart.
    engine::Ref<engine::Transform> SourceBone;            // Root of the source hierarchy.
    engine::Ref<engine::Transform> TargetBone;            // Root of the target hierarchy.
    int SourceBoneCount = 0;                              // Distinct names below SourceBone.
    int TargetBoneCount = 0;                              // Distinct names below TargetBone.

    // Logs "target +" for names only the target has, "target -" for names
    // only the source has, and "not equal" where the two lists differ at a
    // position; past the end of the shorter list each remaining name counts
    // as missing on the other side.
    void Start() override;
};
