/*
 * Makes the skeleton components and the bone map usable from Lua. Each Bind function describes one
 * class under its script name, chains the members that scripts may reach and closes the
 * description with finish(). The three part components and the skeleton component bind their own
 * members directly, while the bone map goes through small static adapters that turn its lookups
 * into a count, an index operation, a found-or-not query and a pairs() walk.
 */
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

namespace {

struct BoneMapOps {
    static int Count(BoneMap* m) { return static_cast<int>(m->bones.size()); }
    // The result comes from Contains and not from a test of the pointer, and the out value is
    // written on a miss as well as on a hit.
    static bool TryGetValue(BoneMap* m, const std::string& name, engine::lua::Out<engine::Transform*>& bone) {
        bone.value = m->Find(name);
        return m->Contains(name);
    }
    static engine::Transform* Get(BoneMap* m, const std::string& name) { return m->Find(name); }

    // The iterator of pairs(map): upvalue 1 holds the names and bones as
    // they were when the walk began, upvalue 2 the next position.
    static int Next(lua_State* L) {
        // Entry n of the walk lies in slots 2n+1 and 2n+2, as Lua arrays start at 1: position 0
        // reads slots 1 and 2, position 1 reads 3 and 4.
        const lua_Integer at = lua_tointeger(L, lua_upvalueindex(2));
        lua_rawgeti(L, lua_upvalueindex(1), static_cast<int>(2 * at + 1));
        // Past the last pair the name slot is nil, which ends the for loop. Only the name is
        // tested, so a nil bone in the middle does not cut the walk short.
        if (lua_isnil(L, -1)) return 1;
        lua_rawgeti(L, lua_upvalueindex(1), static_cast<int>(2 * at + 2));
        lua_pushinteger(L, at + 1);
        // lua_replace pops the new position into the upvalue and leaves name and bone on top as
        // the two results. The closure carries its own state and ignores the arguments the for
        // loop passes.
        lua_replace(L, lua_upvalueindex(2));
        return 2;
    }
    static int Pairs(lua_State* L) {
        engine::lua::BindState& bs = engine::lua::BindStateOf(L);
        engine::lua::Box* box = engine::lua::ToBox(L, 1);
        // static_cast checks nothing at run time, so the box's type is tested first. An argument
        // that is no box and a box of another type both end as null and raise the error below.
        auto* map = box && box->type->IsA(&engine::lua::TypeOf<BoneMap>()) ? static_cast<BoneMap*>(box->Get()) : nullptr;
        if (map == nullptr) return luaL_error(L, "pairs: not a bone map");
        lua_createtable(L, static_cast<int>(2 * map->bones.size()), 0);
        int i = 0;
        for (const auto& [name, bone] : map->bones) {
            lua_pushlstring(L, name.data(), name.size());
            lua_rawseti(L, -2, ++i);
            engine::lua::PushRef(bs, L, bone.Get());
            lua_rawseti(L, -2, ++i);
        }
        // The push order fixes the upvalue numbers: the table is already on the stack and becomes
        // 1, this zero becomes 2. lua_pushcclosure pops both, leaving just the iterator to return.
        lua_pushinteger(L, 0);
        lua_pushcclosure(L, &Next, 2);
        return 1;
    }
};

}  // namespace

// The skeleton's map as scripts read it: map[name] (the bone or nil),
// map:TryGetValue(name) (found, bone), map.Count, and pairs(map) in the
// map's order.
void BindBoneMap(lua_State* L) {
    engine::lua::Class<BoneMap>(L, "Dictionary<string, Transform>", true)
        .property<&BoneMapOps::Count>("Count")
        .method<&BoneMapOps::TryGetValue>("TryGetValue")
        .indexer<&BoneMapOps::Get>()
        .metamethod("__pairs", &BoneMapOps::Pairs)
        .finish();
}

void BindSkeletonBoneInfo(lua_State* L) {
    engine::lua::Class<SkeletonBoneInfo, engine::GameBehaviour>(L, "SkeletonBoneInfo")
        .component()
        .method<&SkeletonBoneInfo::UpdateBones>("UpdateBones")
        .method<&SkeletonBoneInfo::Awake>("Awake")
        .field<&SkeletonBoneInfo::BoneName2Bones>("BoneName2Bones")
        .finish();
}
