/*
 * Saves and restores a weapon's material and particle colours, and separately compares two bone
 * hierarchies. PartWeaponColorInfo's Awake handles the "weapon" and "effect" nodes independently,
 * so a missing one does not stop the other, and ResetWeaponColorInfo can write the saved values
 * back repeatedly. What counts as original is whatever was set when Awake ran. SkinMeshToBone
 * flattens both hierarchies with Walk, logs their differences and then swaps the mesh.
 */
#include "presentation/skeleton/WeaponColors.h"

#include <set>

#include "core/scene/TransformUtils.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace {

constexpr const char* kColorNames[] = {"_ScrollColor", "_RimColor"};
constexpr const char* kRimPower = "_RimPower";

MaterialColors Save(const engine::Material& m) {
    MaterialColors saved;
    for (const char* n : kColorNames)
        if (m.HasProperty(n)) saved.valueHt.emplace_back(n, m.GetColor(n));
    if (m.HasProperty(kRimPower)) saved.valueHt.emplace_back(kRimPower, m.GetFloat(kRimPower));
    return saved;
}

}  // namespace

void PartWeaponColorInfo::Awake() {
    const std::string& weaponName = name();
    // Reset first so that the failing paths below leave no value. That differs from an empty list,
    // which means renderers were found but none had a material.
    weaponColorHt.reset();
    engine::Transform* weapon = Utils::TransformUtils::RecursiveFind(transform(), "weapon");
    if (weapon == nullptr) {
        engine::Log::Error("名字为" + weaponName + "的武器不存在名为weapon的节点，无法存储武器Color");
    } else {
        std::vector<engine::Renderer*> renderers;
        for (auto* r : weapon->gameObject()->GetComponentsInChildren<engine::MeshRenderer>())
            renderers.push_back(r);
        // Skinned renderers are only a fallback: with one MeshRenderer and two skinned ones under
        // the node, just the MeshRenderer is saved.
        if (renderers.empty())
            for (auto* r : weapon->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>())
                renderers.push_back(r);
        if (renderers.empty()) {
            engine::Log::Error("名字为" + weaponName +
                               "的武器的weapon节点没有MeshRenderer也没有SkinnedMeshRenderer,无法存储武器Color");
        } else {
            weaponColorHt.emplace();
            // Renderers without a material are skipped because the result of material() is
            // dereferenced at once.
            for (engine::Renderer* r : renderers)
                if (r->sharedMaterial()) weaponColorHt->emplace_back(r, Save(*r->material()));
        }
    }
    effectColorHt.reset();
    engine::Transform* effect = Utils::TransformUtils::RecursiveFind(transform(), "effect");
    if (effect == nullptr) {
        engine::Log::Error("名字为" + weaponName + "的武器不存在名为effect的自身特效根，无法存储特效Color");
        return;
    }
    effectColorHt.emplace();
    // Both the tag and a ParticleSystem on the child itself are required; a system on an object
    // further down is not saved.
    for (engine::Transform* child : effect->children()) {
        if (!child->gameObject()->CompareTag("WeaponParticleEffect")) continue;
        if (auto* ps = child->gameObject()->GetComponent<engine::ParticleSystem>())
            effectColorHt->emplace_back(ps, ps->startColor);
    }
}

void PartWeaponColorInfo::ResetWeaponColorInfo() {
    if (weaponColorHt) {
        for (auto& [ref, saved] : *weaponColorHt) {
            engine::Renderer* r = ref.Get();
            // The renderer or its material may have gone since Awake; the other entries are still
            // restored.
            if (r == nullptr || !r->sharedMaterial()) continue;
            const engine::MaterialPtr& m = r->material();
            for (const auto& [property, value] : saved.valueHt) {
                if (!m->HasProperty(property)) continue;
                // The stored type picks the setter. A value that is not a Color must be a float,
                // so std::get cannot throw here.
                if (const auto* c = std::get_if<engine::Color>(&value))
                    m->SetColor(property, *c);
                else
                    m->SetFloat(property, std::get<float>(value));
            }
        }
    }
    if (effectColorHt)
        for (auto& [ref, color] : *effectColorHt)
            if (engine::ParticleSystem* ps = ref.Get()) ps->startColor = color;
}

// ---- SkinMeshToBone ----

namespace {

struct Names {
    std::set<std::string> set;      // Distinct names.
    std::vector<std::string> list;  // Every name, depth first, a parent before its children.
};

Names Walk(engine::Transform* root) {
    Names out;
    std::vector<engine::Transform*> pending;
    // A null root gives empty results, so its count is 0 and each name on the other side is logged
    // as a difference.
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        out.set.insert(t->name());
        out.list.push_back(t->name());
        // Reverse pushing keeps siblings in their order, which the position by position comparison
        // in Start relies on.
        for (int i = t->childCount() - 1; i >= 0; --i)
            pending.push_back(t->GetChild(i));
    }
    return out;
}

}  // namespace

void SkinMeshToBone::Start() {
    engine::SkinnedMeshRenderer* source = SourcePart.Get();
    engine::SkinnedMeshRenderer* target = TargetPart.Get();
    SourcePartBoneCount = source ? static_cast<int>(source->bones().size()) : 0;
    TargetPartBoneCount = target ? static_cast<int>(target->bones().size()) : 0;
    const Names s = Walk(SourceBone.Get());
    const Names t = Walk(TargetBone.Get());
    // Repeated names count once, and the root is included: Arm, Hand, Hand gives 2 here, while the
    // list keeps 3 entries.
    SourceBoneCount = static_cast<int>(s.set.size());
    TargetBoneCount = static_cast<int>(t.set.size());
    // Going through the list instead of the set logs in hierarchy order, and a repeated name is
    // logged each time it occurs.
    for (const std::string& n : t.list)
        if (!s.set.count(n)) engine::Log::Info("target +" + n);
    for (const std::string& n : s.list)
        if (!t.set.count(n)) engine::Log::Info("target -" + n);
    // Position by position up to the shorter list; names past its end were
    // reported by name above.
    const std::size_t common = std::min(s.list.size(), t.list.size());
    // One extra bone shifts all that follow: source Hip, Arm, Hand against target Hip, Hand logs
    // "target -Arm" above and "not equal Arm, Hand" here.
    for (std::size_t i = 0; i < common; ++i)
        if (s.list[i] != t.list[i]) engine::Log::Info("not equal " + s.list[i] + ", " + t.list[i]);
    // Happens whatever the comparison found. The source keeps its own bones, so the new mesh
    // deforms properly only if their slots match the target's order.
    if (source && target) source->SetSharedMesh(target->sharedMesh());
}
