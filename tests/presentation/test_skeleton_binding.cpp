// Skeleton binding and weapon colours: the skeleton's bone map (the first of
// a name wins), rebinding a skinned part all-or-nothing, effect groups that
// hang on or follow named bones and are freed again, the weapon colours put
// back after a tint, and the bone-hierarchy comparison.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "presentation/skeleton/SkeletonBinding.h"
#include "presentation/skeleton/WeaponColors.h"
#include "tests/support/VecNear.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

constexpr testsupport::VecNear ExpectNear{1e-4f};

// Objects are placed by their local pose under the parent, and a null parent leaves the object at
// the top level.
GameObject* Child(engine::World& world, GameObject* parent, const std::string& name) {
    GameObject* go = world.CreateGameObject(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go;
}

// skeleton
//   hip
//     spine
//       hand      (at (1, 2, 0))
//     hip         (a duplicate name, met after the first)
//   foot
struct Skeleton {
    // The initialisers run in the order of declaration, so the world has to come first and each
    // parent before its children.
    engine::World world;
    GameObject* root = world.CreateGameObject("skeleton");
    GameObject* hip = Child(world, root, "hip");
    GameObject* spine = Child(world, hip, "spine");
    GameObject* hand = Child(world, spine, "hand");
    GameObject* hip2 = Child(world, hip, "hip");
    GameObject* foot = Child(world, root, "foot");
    SkeletonBoneInfo* info = nullptr;

    Skeleton() { hand->transform()->SetLocalPosition(Vec3(1.0f, 2.0f, 0.0f)); }
    // Adding the component builds the bone map at once, so the tree must be complete by then.
    // Clearing the log first leaves only the messages of this build in it.
    void Build(engine::LogCapture* log = nullptr) {
        if (log) log->Clear();
        info = root->AddComponent<SkeletonBoneInfo>();
    }
    // Needs Build to have run, as info is null until then.
    Transform* Bone(const std::string& name) { return info->BoneName2Bones->Find(name); }
};

TEST(SkeletonBoneInfo, TheFirstBoneOfANameWinsAndTheDuplicateIsLogged) {
    engine::LogCapture log;
    Skeleton s;
    s.Build(&log);
    ASSERT_TRUE(s.info->BoneName2Bones);
    // The tree has six objects but five names. The root counts as a bone too, and the second "hip"
    // adds no entry.
    EXPECT_EQ(5u, s.info->BoneName2Bones->bones.size());
    EXPECT_EQ(s.hip->transform(), s.Bone("hip"));
    EXPECT_EQ(s.root->transform(), s.Bone("skeleton"));
    // The message names the skeleton's object and the repeated bone. It is an ordinary log entry
    // and not an error, because the map stays usable.
    EXPECT_EQ(std::vector<std::string>{"skeleton里骨骼名字重复了hip"}, log.Texts(engine::LogType::Log));
    // UpdateBones rebuilds from the tree as it is now.
    Child(s.world, s.foot, "toe");
    s.info->UpdateBones();
    // The new bone makes six. The repeated "hip" still counts once after the rebuild.
    EXPECT_EQ(6u, s.info->BoneName2Bones->bones.size());
    EXPECT_NE(nullptr, s.Bone("toe"));
}

// A skinned body that starts out bound to bones of its own. The tests compare the skin with
// ownRoot and ownBones to tell whether a retarget took effect or left it alone.
struct Part {
    GameObject* go;
    PartBoneInfo* info;
    engine::SkinnedMeshRenderer* skin;
    GameObject* ownRoot;
    std::vector<engine::Ref<Transform>> ownBones;

    Part(engine::World& world, std::vector<std::string> names) {
        go = world.CreateGameObject("body");
        ownRoot = Child(world, go, "own_hip");
        skin = go->AddComponent<engine::SkinnedMeshRenderer>();
        skin->SetRootBone(ownRoot->transform());
        // One own bone is made for each name, because the names match the skin's bones by
        // position: the name at index i says which skeleton bone replaces bone i.
        for (std::size_t i = 0; i < names.size(); ++i)
            ownBones.emplace_back(Child(world, ownRoot, "own" + std::to_string(i))->transform());
        skin->SetBones(ownBones);
        info = go->AddComponent<PartBoneInfo>();
        info->RootBoneName = "hip";
        // The names are moved only here, after the loop above has used their count.
        info->BoneNames = std::move(names);
        info->Skin = skin;
    }
};

TEST(PartBoneInfo, RetargetBindsTheSkinToTheSkeletonBonesByName) {
    Skeleton s;
    s.Build();
    Part part(s.world, {"spine", "hand", "foot"});
    // Looks up the root name and then each bone name in the skeleton's map. The skin's bone list
    // must keep the order of the names, since a mesh's skin weights refer to bones by index.
    part.info->RetargetBone(s.info);
    EXPECT_EQ(s.hip->transform(), part.skin->rootBone());
    ASSERT_EQ(3u, part.skin->bones().size());
    EXPECT_EQ(s.spine->transform(), part.skin->bones()[0].Get());
    EXPECT_EQ(s.hand->transform(), part.skin->bones()[1].Get());
    EXPECT_EQ(s.foot->transform(), part.skin->bones()[2].Get());
}

TEST(PartBoneInfo, AMissingThirdBoneLeavesRootAndBonesUnchangedAndLogsOnce) {
    engine::LogCapture log;
    Skeleton s;
    s.Build();
    // "tail" and "wing" are both unknown to the skeleton, while "spine" and "hand" before them are
    // found. This covers a failure after part of the list has already been resolved.
    Part part(s.world, {"spine", "hand", "tail", "wing"});
    log.Clear();
    part.info->RetargetBone(s.info);
    // One error for "tail" and none for "wing": the search stops at the first bone it can't find.
    EXPECT_EQ(std::vector<std::string>{"body的骨骼tail不在目标skeleton上，不再蒙皮"}, log.Texts(engine::LogType::Error));
    // The root "hip" does exist on the skeleton, yet it is not applied either. A new root with old
    // bones, or half a list of new ones, would deform the mesh.
    EXPECT_EQ(part.ownRoot->transform(), part.skin->rootBone());
    ASSERT_EQ(4u, part.skin->bones().size());
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(part.ownBones[i].Get(), part.skin->bones()[i].Get()) << i;
}

TEST(PartBoneInfo, NothingWithoutARootNameOrAMap) {
    Skeleton s;
    s.Build();
    Part part(s.world, {"spine"});
    // An empty root name stops the retarget although the skeleton and the bone name are both
    // valid.
    part.info->RootBoneName.clear();
    part.info->RetargetBone(s.info);
    EXPECT_EQ(part.ownRoot->transform(), part.skin->rootBone());
    // The root name is put back so that the null skeleton is the only reason left for doing
    // nothing.
    part.info->RootBoneName = "hip";
    part.info->RetargetBone(nullptr);
    EXPECT_EQ(part.ownRoot->transform(), part.skin->rootBone());
    EXPECT_EQ(nullptr, part.info->Fix());
    EXPECT_EQ(nullptr, part.info->GetSkeletonGo("hip"));
}

// An effect group with a binder hung on "hand", one following "spine" by
// position only, and one naming a bone the skeleton lacks.
struct Group {
    GameObject* go;
    SfxCollectionPart* part;
    SfxPartBinder* hung;
    SfxPartBinder* follower;
    SfxPartBinder* lost;

    explicit Group(engine::World& world) {
        go = world.CreateGameObject("group");
        // The group is built while inactive, so the collection part does not wake before the
        // binders and their bone names are in place. Activating it at the end lets it collect all
        // three.
        go->SetActive(false);
        auto binder = [&](const std::string& name, const std::string& bone, bool onlyPosition) {
            auto* b = Child(world, go, name)->AddComponent<SfxPartBinder>();
            b->targetBoneName = bone;
            b->useOnlyPosition = onlyPosition;
            // The three binders share one offset and rotation, so differences between them come
            // from the bone name and the position-only flag alone.
            b->localPosition = Vec3(0.0f, 0.5f, 0.0f);
            b->localRotation = Vec3(0.0f, 90.0f, 0.0f);
            return b;
        };
        hung = binder("glow", "hand", false);
        follower = binder("trail", "spine", true);
        lost = binder("spark", "tail", false);
        part = go->AddComponent<SfxCollectionPart>();
        go->SetActive(true);
    }
};

TEST(SfxCollectionPart, BindersHangOnOrFollowTheirBonesUntilFreed) {
    Skeleton s;
    s.Build();
    Group g(s.world);
    ASSERT_EQ(3u, g.part->mySfxs.size());
    // Takes the object that carries the SkeletonBoneInfo and sorts the binders: a found bone
    // either becomes the parent or is followed each frame, and a bone that isn't found leaves its
    // binder where it was.
    g.part->SetTargetSkeleton(s.root);
    EXPECT_EQ(s.hand->transform(), g.hung->transform()->parent());
    // After the change of parent the offset is local to the bone, so the glow turns and moves with
    // the hand without any work per frame.
    ExpectNear(Vec3(0.0f, 0.5f, 0.0f), g.hung->transform()->localPosition());
    EXPECT_EQ(g.go->transform(), g.follower->transform()->parent());
    EXPECT_EQ(g.go->transform(), g.lost->transform()->parent());
    // Only the follower is on the list updated each frame. The binder with the unknown bone is not
    // on it.
    ASSERT_EQ(1u, g.part->myPositionOnlySfxs.size());

    // The follower takes the bone's position plus its offset as a world
    // offset and keeps its own rotation.
    s.spine->transform()->SetPosition(Vec3(3.0f, 1.0f, 0.0f));
    // The turn of 45 degrees tells a world offset from a local one. The expected place is (3, 1,
    // 0) + (0, 0.5, 0) = (3, 1.5, 0), while an offset turned with the bone would reach a height of
    // only about 1.354.
    s.spine->transform()->SetRotation(engine::Euler(Vec3(0.0f, 0.0f, 45.0f)));
    s.world.Tick(0.02f);
    ExpectNear(Vec3(3.0f, 1.5f, 0.0f), g.follower->transform()->position());
    const engine::Quat own = g.follower->transform()->localRotation();
    // A quaternion and its negative are the same rotation, so the dot product may come out as 1 or
    // -1. The absolute value accepts both.
    EXPECT_NEAR(1.0f, std::fabs(glm::dot(engine::Euler(Vec3(0.0f, 90.0f, 0.0f)), own)), 1e-5f);

    // Brings the hung binder back under its group and ends the following. Without the change of
    // parent the glow would stay a child of the skeleton's hand.
    g.part->Free();
    EXPECT_EQ(g.go->transform(), g.hung->transform()->parent());
    // Moving the bone once more shows that the follower is really released: it must stay at the
    // place it had before.
    s.spine->transform()->SetPosition(Vec3(-4.0f, 0.0f, 0.0f));
    s.world.Tick(0.02f);
    ExpectNear(Vec3(3.0f, 1.5f, 0.0f), g.follower->transform()->position());  // stopped following

    // The skeleton's map is shared: a part retargeted after the free still
    // finds the bones the group used.
    EXPECT_NE(nullptr, s.Bone("hand"));
    Part part(s.world, {"hand", "spine"});
    part.info->RetargetBone(s.info);
    EXPECT_EQ(s.hand->transform(), part.skin->bones()[0].Get());
}

TEST(SfxCollectionPart, ATargetWithoutASkeletonIsLogged) {
    engine::LogCapture log;
    engine::World world;
    Group g(world);
    // This object has no SkeletonBoneInfo. The error carries its name, and the group's reference
    // to a skeleton stays empty.
    GameObject* plain = world.CreateGameObject("npc");
    g.part->SetTargetSkeleton(plain);
    EXPECT_EQ(std::vector<std::string>{"SfxCollectionPart 特效组没找到对应的 SkeletonBoneInfo ，in function ： "
                                       "SetTargetSkeleton(target)  targetName ：  npc"},
              log.Texts(engine::LogType::Error));
    EXPECT_FALSE(g.part->targetBoneInfo);
}

// weapon_root
//   weapon    (renderers as asked)
//   effect    (a tagged particle child and an untagged one)
struct Weapon {
    engine::World world;
    GameObject* root = world.CreateGameObject("sword");
    // The two shaders differ in their properties, so the tests can check that saving and restoring
    // touch just those a material has.
    engine::ShaderPtr glow = std::make_shared<engine::Shader>(
        "glow", std::vector<std::string>{"_ScrollColor", "_RimColor", "_RimPower"});
    engine::ShaderPtr plain = std::make_shared<engine::Shader>("plain", std::vector<std::string>{"_RimColor"});

    engine::Renderer* AddRenderer(bool skinned, const engine::ShaderPtr& shader) {
        // The "weapon" node is made on the first call and reused after that, so several renderers
        // end up as pieces under one node.
        GameObject* weapon = root->transform()->Find("weapon") ? root->transform()->Find("weapon")->gameObject()
                                                                 : Child(world, root, "weapon");
        GameObject* piece = Child(world, weapon, "piece");
        // The cast gives both branches the type Renderer*. The two renderer classes are unrelated
        // to each other, so the conditional would not compile without it.
        engine::Renderer* r = skinned ? static_cast<engine::Renderer*>(piece->AddComponent<engine::SkinnedMeshRenderer>())
                                      : piece->AddComponent<engine::MeshRenderer>();
        // Each renderer gets a material of its own with the same known values, and a property the
        // shader lacks is left out.
        auto m = std::make_shared<engine::Material>(shader);
        for (const char* n : {"_ScrollColor", "_RimColor"})
            if (m->HasProperty(n)) m->SetColor(n, engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
        if (m->HasProperty("_RimPower")) m->SetFloat("_RimPower", 3.0f);
        r->SetSharedMaterial(m);
        return r;
    }
    engine::ParticleSystem* AddEffect(bool tagged) {
        GameObject* effect = root->transform()->Find("effect") ? root->transform()->Find("effect")->gameObject()
                                                                 : Child(world, root, "effect");
        GameObject* fx = Child(world, effect, tagged ? "tagged" : "untagged");
        // The tag decides whether an effect's colour is saved. Both kinds start green, so after a
        // tint the untagged one serves as the counterexample.
        if (tagged) fx->SetTag("WeaponParticleEffect");
        auto* ps = fx->AddComponent<engine::ParticleSystem>();
        ps->startColor = engine::Color(0.0f, 1.0f, 0.0f, 1.0f);
        return ps;
    }
    // The colours are saved during this call, so renderers and effects have to be added before it.
    // What they show at this moment is what a reset brings back.
    PartWeaponColorInfo* Create() {
        root->SetActive(false);
        auto* info = root->AddComponent<PartWeaponColorInfo>();
        root->SetActive(true);
        return info;
    }
};

TEST(PartWeaponColorInfo, ColoursAreSavedAtCreationAndPutBackAfterATint) {
    Weapon w;
    engine::Renderer* glowing = w.AddRenderer(false, w.glow);
    engine::Renderer* plain = w.AddRenderer(false, w.plain);
    engine::ParticleSystem* tagged = w.AddEffect(true);
    engine::ParticleSystem* untagged = w.AddEffect(false);
    PartWeaponColorInfo* info = w.Create();
    ASSERT_TRUE(info->weaponColorHt);
    // Two renderers give two entries, and of the two particle systems only the tagged one is
    // counted.
    EXPECT_EQ(2u, info->weaponColorHt->size());
    ASSERT_TRUE(info->effectColorHt);
    EXPECT_EQ(1u, info->effectColorHt->size());

    glowing->material()->SetColor("_RimColor", engine::Color::red());
    glowing->material()->SetFloat("_RimPower", 9.0f);
    plain->material()->SetColor("_RimColor", engine::Color::red());
    tagged->startColor = engine::Color::red();
    untagged->startColor = engine::Color::red();
    info->ResetWeaponColorInfo();
    EXPECT_EQ(engine::Color(0.1f, 0.2f, 0.3f, 1.0f), glowing->material()->GetColor("_RimColor"));
    EXPECT_FLOAT_EQ(3.0f, glowing->material()->GetFloat("_RimPower"));
    EXPECT_EQ(engine::Color(0.1f, 0.2f, 0.3f, 1.0f), plain->material()->GetColor("_RimColor"));
    // A material without "_RimPower" is never given one.
    EXPECT_FALSE(plain->material()->values().floats.contains("_RimPower"));
    EXPECT_EQ(engine::Color(0.0f, 1.0f, 0.0f, 1.0f), tagged->startColor);
    // The untagged system was not saved, so the reset leaves its tint in place.
    EXPECT_EQ(engine::Color::red(), untagged->startColor);
}

TEST(PartWeaponColorInfo, SkinnedOnlyWeaponsWithoutEffectStillRestore) {
    engine::LogCapture log;
    Weapon w;
    engine::Renderer* skinned = w.AddRenderer(true, w.glow);
    PartWeaponColorInfo* info = w.Create();
    // The missing "effect" node costs an error and the effect table, but it does not stop the
    // weapon colours from being saved.
    EXPECT_EQ(std::vector<std::string>{"名字为sword的武器不存在名为effect的自身特效根，无法存储特效Color"},
              log.Texts(engine::LogType::Error));
    ASSERT_TRUE(info->weaponColorHt);
    EXPECT_FALSE(info->effectColorHt);
    skinned->material()->SetColor("_ScrollColor", engine::Color::red());
    info->ResetWeaponColorInfo();
    EXPECT_EQ(engine::Color(0.1f, 0.2f, 0.3f, 1.0f), skinned->material()->GetColor("_ScrollColor"));
}

TEST(PartWeaponColorInfo, MissingNodesAreLoggedWithTheirMessages) {
    engine::LogCapture log;
    Weapon bare;
    bare.Create();
    // Both nodes are looked for even when the first is missing, so there are two errors, the
    // weapon's before the effect's.
    EXPECT_EQ((std::vector<std::string>{"名字为sword的武器不存在名为weapon的节点，无法存储武器Color",
                                        "名字为sword的武器不存在名为effect的自身特效根，无法存储特效Color"}),
              log.Texts(engine::LogType::Error));
    log.Clear();
    Weapon empty;
    // This "weapon" node exists but holds no renderer, which has a message of its own. The effect
    // node is there, so this stays the only error.
    Child(empty.world, empty.root, "weapon");
    empty.AddEffect(true);
    PartWeaponColorInfo* info = empty.Create();
    EXPECT_EQ(std::vector<std::string>{
                  "名字为sword的武器的weapon节点没有MeshRenderer也没有SkinnedMeshRenderer,无法存储武器Color"},
              log.Texts(engine::LogType::Error));
    EXPECT_FALSE(info->weaponColorHt);
    info->ResetWeaponColorInfo();  // nothing saved: nothing to do
}

TEST(SkinMeshToBone, MissingNamesAreReportedByNameAndPositionsUpToTheShorterList) {
    engine::LogCapture log;
    engine::World world;
    // Source src{a{b}, c}, target dst{a, c}: "c" is in both, at different places.
    GameObject* src = world.CreateGameObject("src");
    Child(world, Child(world, src, "a"), "b");
    Child(world, src, "c");
    GameObject* dst = world.CreateGameObject("dst");
    Child(world, dst, "a");
    Child(world, dst, "c");
    GameObject* go = world.CreateGameObject("diag");
    // The component's references are set while its object is inactive, so it does not run on empty
    // fields.
    go->SetActive(false);
    auto* sourcePart = Child(world, go, "sp")->AddComponent<engine::SkinnedMeshRenderer>();
    auto* targetPart = Child(world, go, "tp")->AddComponent<engine::SkinnedMeshRenderer>();
    auto mesh = std::make_shared<engine::Mesh>();
    targetPart->SetSharedMesh(mesh);
    // The target part gets one bone and the source part none, so the two part counts differ and
    // can't be mixed up unnoticed.
    targetPart->SetBones({src->transform()});
    auto* diag = go->AddComponent<SkinMeshToBone>();
    diag->SourcePart = sourcePart;
    diag->TargetPart = targetPart;
    diag->SourceBone = src->transform();
    diag->TargetBone = dst->transform();
    go->SetActive(true);
    world.Tick(0.02f);
    EXPECT_EQ(0, diag->SourcePartBoneCount);
    EXPECT_EQ(1, diag->TargetPartBoneCount);
    // The counts include the top object: src, a, b and c make 4, and dst, a and c make 3.
    EXPECT_EQ(4, diag->SourceBoneCount);
    EXPECT_EQ(3, diag->TargetBoneCount);
    // Names come first: "+" marks one found only in the target, "-" one found only in the source.
    // Then the flattened lists are compared by position, src, a, b, c against dst, a, c. Index 0
    // differs, index 1 matches, index 2 pairs b with c, and the source's fourth entry has no
    // partner and is skipped.
    EXPECT_EQ(log.Texts(engine::LogType::Log),
              (std::vector<std::string>{"target +dst", "target -src", "target -b", "not equal src, dst",
                                        "not equal b, c"}));
    // The source part had no mesh of its own and now holds the target part's mesh.
    EXPECT_EQ(mesh, sourcePart->sharedMesh());
}

}  // namespace
