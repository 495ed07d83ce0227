/*
 * Attaches parts to a skeleton by looking bones up by name. SkeletonBoneInfo flattens its
 * hierarchy into a BoneMap; PartBoneInfo resolves a skin's bone list through it, and
 * SfxCollectionPart hangs effects on the bones found or follows them in Update. The map has to
 * exist before it is used: SetTargetSkeleton rebuilds it itself, while RetargetBone does nothing
 * without one.
 */
#include "presentation/skeleton/SkeletonBinding.h"

#include <utility>

#include "engine/log/Log.h"

// Null means either an unknown name or a stored reference that no longer yields an object.
engine::Transform* BoneMap::Find(std::string_view name) const {
    auto it = bones.find(name);
    return it == bones.end() ? nullptr : it->second.Get();
}

// ---- SkeletonBoneInfo ----

void SkeletonBoneInfo::Awake() {
    if (BoneName2Bones) return;
    BoneName2Bones = std::make_shared<BoneMap>();
    Fill(transform());
}

void SkeletonBoneInfo::UpdateBones() {
    // An existing map is cleared in place rather than replaced, so other holders of the shared
    // pointer see the new contents.
    if (!BoneName2Bones)
        BoneName2Bones = std::make_shared<BoneMap>();
    else
        BoneName2Bones->bones.clear();
    Fill(transform());
}

void SkeletonBoneInfo::Fill(engine::Transform* root) {
    // Depth first, a parent before its children, without recursion: a
    // deep hierarchy from content cannot exhaust the stack.
    std::vector<engine::Transform*> pending{root};
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        if (BoneName2Bones->Contains(t->name()))
            engine::Log::Info(name() + "里骨骼名字重复了" + t->name());
        else
            BoneName2Bones->bones.emplace(t->name(), t);
        // Pushed last to first so the first child is popped next. With children A and B, A and
        // everything below it are visited before B, which decides which of two equal names is
        // kept.
        for (int i = t->childCount() - 1; i >= 0; --i)
            pending.push_back(t->GetChild(i));
    }
}

// ---- PartBoneInfo ----

void PartBoneInfo::RetargetBone(SkeletonBoneInfo* target) {
    if (RootBoneName.empty() || target == nullptr || !target->BoneName2Bones) return;
    engine::SkinnedMeshRenderer* skin = Skin.Get();
    if (skin == nullptr) return;
    const BoneMap& map = *target->BoneName2Bones;
    std::vector<engine::Ref<engine::Transform>> bones;
    bones.reserve(BoneNames.size());
    for (const std::string& bone : BoneNames) {
        engine::Transform* t = map.Find(bone);
        if (t == nullptr) {
            engine::Log::Error(name() + "的骨骼" + bone + "不在目标" + target->name() + "上，不再蒙皮");
            return;
        }
        bones.emplace_back(t);
    }
    // The root is looked up apart from the list: if its name is not in the map, the old root stays
    // and the bones are still replaced.
    if (engine::Transform* root = map.Find(RootBoneName)) skin->SetRootBone(root);
    skin->SetBones(std::move(bones));
}

// ---- SfxCollectionPart ----

void SfxCollectionPart::Awake() {
    mySfxs.clear();
    for (SfxPartBinder* b : GetComponentsInChildren<SfxPartBinder>())
        mySfxs.emplace_back(b);
}

void SfxCollectionPart::SetTargetSkeleton(engine::GameObject* target) {
    SkeletonBoneInfo* skeleton = target ? target->GetComponentInChildren<SkeletonBoneInfo>() : nullptr;
    if (skeleton == nullptr) {
        engine::Log::Error(
            "SfxCollectionPart 特效组没找到对应的 SkeletonBoneInfo ，in function ： SetTargetSkeleton(target)  "
            "targetName ：  " +
            (target ? target->name() : std::string()));
        return;
    }
    // Must come before Bind, which uses BoneName2Bones without a null check; this call ensures
    // there is a map.
    skeleton->UpdateBones();
    targetBoneInfo = skeleton;
    Bind();
}

void SfxCollectionPart::Bind() {
    SkeletonBoneInfo* skeleton = targetBoneInfo.Get();
    if (skeleton == nullptr || mySfxs.empty()) return;
    // Collected afresh and swapped in at the end, so followers from an earlier binding whose bone
    // is not found now drop out.
    std::vector<engine::Ref<SfxPartBinder>> following;
    for (const auto& ref : mySfxs) {
        SfxPartBinder* binder = ref.Get();
        if (binder == nullptr) continue;
        engine::Transform* bone = skeleton->BoneName2Bones->Find(binder->targetBoneName);
        if (bone == nullptr) continue;
        engine::Transform* t = binder->transform();
        if (binder->useOnlyPosition) {
            following.push_back(ref);
        } else {
            t->SetParent(bone, true);
            t->SetLocalPosition(binder->localPosition);
        }
        // Set after any change of parent, because a local rotation is relative to the parent. A
        // follower gets it only here; Update moves its position alone.
        t->SetLocalRotation(binder->localQuaRotation());
    }
    myPositionOnlySfxs = std::move(following);
}

void SfxCollectionPart::Update() {
    SkeletonBoneInfo* skeleton = targetBoneInfo.Get();
    if (skeleton == nullptr || !skeleton->BoneName2Bones) return;
    for (const auto& ref : myPositionOnlySfxs) {
        SfxPartBinder* binder = ref.Get();
        if (binder == nullptr) continue;
        // The offset is not turned by the bone: a bone at (1, 2, 0) with offset (0, 1, 0) puts the
        // effect at (1, 3, 0) whatever the bone's rotation.
        if (engine::Transform* bone = skeleton->BoneName2Bones->Find(binder->targetBoneName))
            binder->transform()->SetPosition(bone->position() + binder->localPosition);
    }
}

void SfxCollectionPart::Free() {
    engine::Transform* group = transform();
    // A binder on the group object itself is skipped, as it would become its own parent.
    for (const auto& ref : mySfxs)
        if (SfxPartBinder* binder = ref.Get(); binder != nullptr && binder->transform() != group)
            binder->transform()->SetParent(group, true);
    myPositionOnlySfxs.clear();
}
