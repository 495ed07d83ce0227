#include "engine/lua/Class.h"
#include "presentation/skeleton/SkeletonBinding.h"
#include "presentation/skeleton/WeaponColors.h"
#include "presentation/wrap_Presentation.h"

void BindSfxCollectionPart(lua_State* L) {
    engine::lua::Class<SfxCollectionPart, engine::GameBehaviour>(L, "SfxCollectionPart")
        .component()
        .method<&SfxCollectionPart::SetTargetSkeleton>("SetTargetSkeleton")
        .method<&SfxCollectionPart::Free>("Free")
        .field<&SfxCollectionPart::myBody>("myBody")
        .finish();
}

void BindPartBoneInfo(lua_State* L) {
    engine::lua::Class<PartBoneInfo, engine::GameBehaviour>(L, "PartBoneInfo")
        .component()
        .method<&PartBoneInfo::RetargetBone>("RetargetBone")
        .method<&PartBoneInfo::Fix>("Fix")
        .method<&PartBoneInfo::GetSkeletonGo>("GetSkeletonGo")
        .field<&PartBoneInfo::RootBoneName>("RootBoneName")
        .field<&PartBoneInfo::BoneNames>("BoneNames")
        .field<&PartBoneInfo::Skin>("Skin")
        .finish();
}

void BindPartWeaponColorInfo(lua_State* L) {
    engine::lua::Class<PartWeaponColorInfo, engine::GameBehaviour>(L, "PartWeaponColorInfo")
        .component()
        .method<&PartWeaponColorInfo::ResetWeaponColorInfo>("ResetWeaponColorInfo")
        .finish();
}

void BindSkeletonBoneInfo(lua_State* L) {
    // The map reaches scripts as an opaque value: they pass it on or test
    // it for nil.
    engine::lua::Class<SkeletonBoneInfo, engine::GameBehaviour>(L, "SkeletonBoneInfo")
        .component()
        .method<&SkeletonBoneInfo::UpdateBones>("UpdateBones")
        .method<&SkeletonBoneInfo::Awake>("Awake")
        .field<&SkeletonBoneInfo::BoneName2Bones>("BoneName2Bones")
        .finish();
}
