/*
 * Shows a copy of an effect template in the preview scene while a node's window is open, and
 * stores the node's attributes. updateSfx is the centre: it builds, replaces, reactivates or
 * destroys the copy, and Trigger and UpdateTime go on to the simulator only when it reports a copy
 * in use. The base node places the copy once, at the trigger; the bone-bound node wraps the same
 * base calls and adds a placement on each update.
 */
#include "tools/effects/actions/SfxActions.h"

#include <algorithm>

#include "core/scene/TransformUtils.h"
#include "engine/io/SafePath.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "tools/effects/actions/SfxSimulator.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/tree/EffectorTrackGroup.h"
#include "ui/share/ShareHelpers.h"
#include "ui/sorting/SortingHelpers.h"

namespace Effector {

// ---- PlaySfx

bool PlaySfx::updateSfx() {
    engine::GameObject* tmpl = sfxTemplate.Get();
    if (!tmpl) {
        if (lastInstantiatedSfxTemplate.IsMissing() || lastInstantiatedSfxTemplate) {
            if (engine::GameObject* go = sfxObject_.Get()) engine::Object::DestroyImmediate(go);
            sfxObject_.Reset();
            lastInstantiatedSfxTemplate.Reset();
        }
        return false;
    }
    // No copy, or one made from another template, means a rebuild. Without a track group the copy
    // stays empty, and that empty reference brings the next call back here to try again.
    if (!sfxObject_ || lastInstantiatedSfxTemplate.Get() != tmpl) {
        if (lastInstantiatedSfxTemplate.IsMissing() || lastInstantiatedSfxTemplate)
            if (engine::GameObject* go = sfxObject_.Get()) engine::Object::DestroyImmediate(go);
        EffectorTrackGroup* group = trackGroup();
        sfxObject_ = group ? group->CreateRuntimeObject(tmpl) : nullptr;
        lastInstantiatedSfxTemplate = tmpl;
        path = Helper::GetAssetPath(tmpl).value_or("");
    }
    engine::GameObject* go = sfxObject_.Get();
    if (!go) return false;
    if (!go->activeSelf()) go->SetActive(true);
    return true;
}

void PlaySfx::PlaceAtSource(engine::GameObject& source) {
    engine::GameObject* go = sfxObject_.Get();
    if (!go) return;
    engine::Transform* s = source.transform();
    // TransformPoint would multiply the offset by the source's own scale, so that scale is one for
    // the moment of the call and is put back below. With scale 2 and offset (1, 0, 0) under
    // unscaled parents, the copy lands 1 unit away, not 2.
    const engine::Vec3 scale = s->localScale();
    s->SetLocalScale(engine::Vec3(1.0f));
    go->transform()->SetPosition(s->TransformPoint(offset));
    go->transform()->SetLocalEulerAngles(s->localEulerAngles() + engine::Vec3(0.0f, static_cast<float>(yAngle), 0.0f));
    s->SetLocalScale(scale);
}

void PlaySfx::Trigger(engine::GameObject*) {
    engine::GameObject* source = GetContextSource();
    if (!source || !updateSfx()) return;
    PlaceAtSource(*source);
    if (simulator) simulator->Trigger();
}

void PlaySfx::UpdateTime(engine::GameObject*, float runningTime, float) {
    if (updateSfx() && simulator) simulator->Update(runningTime, false);
}

void PlaySfx::End(engine::GameObject*) {
    if (engine::GameObject* go = sfxObject_.Get()) go->SetActive(false);
    if (simulator) simulator->End();
}

void PlaySfx::Stop(engine::GameObject* actor) { End(actor); }

void PlaySfx::checkEffectExt(const engine::GameObject* tmpl) {
    if (!tmpl) return;
    hasEffectNameForUI = tmpl->GetComponentInChildren<Utils::EffectNameForUI>(true) != nullptr;
    hasMultiJoin = tmpl->GetComponentInChildren<Utils::MultiJoin>(true) != nullptr;
}

std::string PlaySfx::StoredPath(const engine::Ref<engine::GameObject>& asset, const std::string& kept) const {
    // A loaded template wins over the kept path, even when it has no asset path: the result is
    // then empty.
    if (const engine::GameObject* go = asset.Get()) return Helper::GetAssetPath(go).value_or("");
    return kept;
}

engine::GameObject* PlaySfx::LoadTemplate(const std::string& path, const char* attribute) {
    if (path.empty()) return nullptr;
    engine::GameObject* tmpl = Helper::LoadAssetAtPath<engine::GameObject>("assets/" + path);
    if (!tmpl)
        engine::Log::Warning("CreateObj \"" + std::string(attribute) + "\": the template " +
                             engine::QuotedForMessage(path) + " is not in the project; its path is kept");
    return tmpl;
}

void PlaySfx::Marshal(Attrs& attrs) {
    // Runs before the flags are written. Without a template it changes nothing, so flags read from
    // a file go back as they were.
    checkEffectExt(sfxTemplate.Get());
    path = StoredPath(sfxTemplate, path);
    if (path.empty()) engine::Log::Error(kNoSfxTemplateError);
    attrs.SetStr("path", path);
    attrs.SetVector3("offset", offset);
    attrs.SetInt("yAngle", yAngle);
    attrs.SetStr("objtype", objtype);
    attrs.SetBool("lockDirection", lockDirection);
    attrs.SetBool("lifeRelyEffectBuff", lifeRelyEffectBuff);
    attrs.SetBool("isUseLockedOffsetPos", isUseLockedOffsetPos);
    attrs.SetBool("hasEffectNameForUI", hasEffectNameForUI);
    attrs.SetBool("hasMultiJoin", hasMultiJoin);
}

void PlaySfx::Unmarshal(Attrs& attrs) {
    // Stored before the load, so a template that is not found still leaves its path for StoredPath
    // to write back.
    path = attrs.GetStrDef("path", "");
    sfxTemplate = LoadTemplate(path, "path");
    offset = attrs.GetVector3("offset");
    yAngle = attrs.GetInt("yAngle");
    objtype = attrs.GetStrDef("objtype", "sfx");
    lockDirection = attrs.GetBoolDef("lockDirection", false);
    lifeRelyEffectBuff = attrs.GetBoolDef("lifeRelyEffectBuff", false);
    isUseLockedOffsetPos = attrs.GetBoolDef("isUseLockedOffsetPos", false);
    hasEffectNameForUI = attrs.GetBoolDef("hasEffectNameForUI", false);
    hasMultiJoin = attrs.GetBoolDef("hasMultiJoin", false);
}

// ---- PlaySfxBind

engine::Transform* PlaySfxBind::findbind(engine::Transform* root) const {
    if (!root || bind.empty()) return root;
    engine::Transform* bone = Utils::TransformUtils::RecursiveFind(root, bind);
    return bone ? bone : root;
}

void PlaySfxBind::PlaceAtBone(engine::GameObject& source, bool turn) {
    engine::GameObject* go = sfxObject();
    if (!go) return;
    const engine::Transform* bone = findbind(source.transform());
    const engine::Vec3 s = source.transform()->lossyScale();
    // TransformPoint scales its argument, so the offset is first divided by the source's world
    // scale. For a source and bone both at world scale 2, offset (1, 0, 0) becomes (0.5, 0, 0) and
    // ends 1 unit from the bone.
    go->transform()->SetPosition(bone->TransformPoint(offset / s));
    if (turn)
        go->transform()->SetLocalEulerAngles(bone->eulerAngles() + engine::Vec3(0.0f, static_cast<float>(yAngle), 0.0f));
}

void PlaySfxBind::Trigger(engine::GameObject* actor) {
    engine::GameObject* source = GetContextSource();
    if (!source) return;
    PlaceAtBone(*source, true);
    PlaySfx::Trigger(actor);
}

void PlaySfxBind::UpdateTime(engine::GameObject* actor, float runningTime, float deltaTime) {
    engine::GameObject* source = GetContextSource();
    if (!source) return;
    // The base update does not place the copy, so this position stands until the next one. With no
    // source the method has already returned, and the simulator is not updated either.
    PlaceAtBone(*source, followDir);
    PlaySfx::UpdateTime(actor, runningTime, deltaTime);
}

void PlaySfxBind::Marshal(Attrs& attrs) {
    // Set before the base call, which writes objtype.
    objtype = "sfxbind";
    PlaySfx::Marshal(attrs);
    attrs.SetBool("followDir", followDir);
    if (bind == "foot") bind.clear();
    attrs.SetStr("bind", bind);
}

void PlaySfxBind::Unmarshal(Attrs& attrs) {
    PlaySfx::Unmarshal(attrs);
    // Set after the base call, which overwrites objtype with the stored value or "sfx".
    objtype = "sfxbind";
    followDir = attrs.GetBoolDef("followDir", true);
    bind = attrs.GetStrDef("bind", "foot");
    const auto* at = std::find(BindPosition.begin(), BindPosition.end(), bind);
    // The index follows the order of BindPosition: "Bip001 L Hand" gives 2. A name outside the
    // list leaves selectBindType as it was, while findbind still searches for it.
    if (at != BindPosition.end()) selectBindType = static_cast<std::int32_t>(at - BindPosition.begin());
}

}  // namespace Effector
