/*
 * Checks how a model is put together from skeleton, face, weapon and body prefabs, and which
 * missing pieces make that fail. A ModelWorld loads the part-type table and registers small
 * prefabs under the paths the parts name; ComposeModel then gets a map from part type to part, and
 * the resulting transforms, log or exception are inspected. The table is reached through
 * DataParttype's static accessors, so it must be loaded before DataParttype::Skeleton() and the
 * like serve as keys. The maps hold pointers, so the parts must outlive the call.
 */
#include <gtest/gtest.h>

#include "config/fixtures/StreamWriter.h"
#include "config/framework/LoadErrors.h"
#include "config/framework/Stream.h"
#include "config/model/DataPart.h"
#include "config/model/DataParttype.h"
#include "engine/log/Log.h"
#include "engine/resources/Prefabs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "presentation/skeleton/SkeletonBinding.h"
#include "tools/world/mapeditor/ComposeModel.h"

namespace {

using EffectorCfg::Model::DataPart;
using EffectorCfg::Model::DataParttype;
using MapEditor::Appearance;
using MapEditor::ComposeModel;

// The two flags say which appearance a part type belongs to: FaceDecoration has equip alone, so a
// fashion model leaves it out.
struct TypeRow {
    int id;
    const char* ename;
    bool fashion;
    bool equip;
};

// The part types the composer names, loaded so that their named rows bind.
void LoadPartTypes() {
    const TypeRow rows[] = {{1, "Skeleton", false, false}, {2, "Face", true, true},   {3, "FaceDecoration", false, true},
                            {4, "Weapon", true, true},     {5, "Body", true, false},  {6, "Entire", false, false}};
    Config::Fixtures::StreamWriter w;
    // No field names are written, so order is what counts: first the number of rows, then each
    // row's fields in the sequence the table's loader expects.
    w.Int32(static_cast<std::int32_t>(std::size(rows)));
    for (const TypeRow& r : rows)
        w.Int32(r.id).String(r.ename).String("k").String(r.ename).String("").Bool(false).Bool(r.fashion)
            .Bool(r.equip).Int32(0).Int32(0).String("");
    std::vector<std::unique_ptr<Config::SegmentReader>> readers;
    readers.push_back(Config::SegmentReader::FromBytes("parttype", w.Take()));
    Config::Stream stream(std::move(readers));
    Config::LoadErrors errors;
    DataParttype::Initialize(stream, errors);
}

DataPart Part(int id, const char* model, int type) {
    DataPart p;
    p.Id = id;
    p.Model = model;
    p.PartType = type;
    return p;
}

// The skeleton is a chain, skel > Bip001 Head > hand_right_weapon_point, so the head already has
// the hand as a child when a face is added. `world` is declared after the constructor but is built
// before its body runs, so the body may use it.
struct ModelWorld {
    ModelWorld() {
        LoadPartTypes();
        engine::Prefabs& prefabs = engine::Prefabs::Of(world);
        engine::GameObject* skel = world.CreateGameObject("skel");
        skel->AddComponent<SkeletonBoneInfo>();
        engine::GameObject* head = world.CreateGameObject("Bip001 Head");
        head->transform()->SetParent(skel->transform(), false);
        head->transform()->SetLocalPosition(engine::Vec3(0, 1.7f, 0));
        engine::GameObject* hand = world.CreateGameObject("hand_right_weapon_point");
        hand->transform()->SetParent(head->transform(), false);
        prefabs.Register("Assets/Models/skel.prefab", skel);
        prefabs.Register("Assets/Models/bare.prefab", world.CreateGameObject("bare"));
        for (const char* name : {"face", "deco", "weapon", "body", "whole"}) {
            engine::GameObject* go = world.CreateGameObject(name);
            // Away from zero on purpose: a face placed on the head must end at local position 0,
            // which would prove nothing if it had started there.
            go->transform()->SetLocalPosition(engine::Vec3(5, 5, 5));
            if (std::string(name) == "body") go->AddComponent<PartBoneInfo>();
            prefabs.Register(std::string("Assets/Models/") + name + ".prefab", go);
        }
    }
    engine::World world;
};

}  // namespace

TEST(ComposeModel, PartsGoUnderTheSkeletonAndOnTheHeadAndHandBones) {
    ModelWorld w;
    const DataPart skel = Part(1, "Assets/Models/skel.prefab", 1), face = Part(2, "Assets/Models/face.prefab", 2),
                   deco = Part(3, "Assets/Models/deco.prefab", 3), weapon = Part(4, "Assets/Models/weapon.prefab", 4),
                   body = Part(5, "Assets/Models/body.prefab", 5);
    // Entire is present but null: a key without a part must be passed over, not dereferenced.
    const MapEditor::PartMap parts = {{DataParttype::Skeleton(), &skel}, {DataParttype::Face(), &face},
                                      {DataParttype::FaceDecoration(), &deco}, {DataParttype::Weapon(), &weapon},
                                      {DataParttype::Body(), &body}, {DataParttype::Entire(), nullptr}};
    engine::LogCapture log;
    engine::GameObject* model = ComposeModel::CreateModel(parts, Appearance::Fashion);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name().rfind("skel", 0), 0u);
    engine::Transform* head = model->transform()->GetChild(0);
    ASSERT_EQ(head->childCount(), 2);  // the hand, then the face
    engine::Transform* faceObject = head->GetChild(1);
    EXPECT_EQ(faceObject->gameObject()->name().rfind("face", 0), 0u);
    EXPECT_EQ(faceObject->localPosition(), engine::Vec3(0.0f));
    engine::Transform* hand = head->GetChild(0);
    ASSERT_EQ(hand->childCount(), 1);
    EXPECT_EQ(hand->GetChild(0)->gameObject()->name().rfind("weapon", 0), 0u);
    // The body (fashion) sits under the skeleton; the decoration is no fashion part.
    ASSERT_EQ(model->transform()->childCount(), 2);
    EXPECT_EQ(model->transform()->GetChild(1)->gameObject()->name().rfind("body", 0), 0u);
    EXPECT_TRUE(log.Contains("retarget "));
    EXPECT_TRUE(ComposeModel::IsAppearanceMatch(Appearance::Equip, DataParttype::FaceDecoration()));
    EXPECT_FALSE(ComposeModel::IsAppearanceMatch(Appearance::Fashion, DataParttype::FaceDecoration()));
    // The skeleton's row has both flags false, yet it matches Equip, so the flags alone don't
    // decide. An appearance value of 7 matches nothing, not even the skeleton.
    EXPECT_TRUE(ComposeModel::IsAppearanceMatch(Appearance::Equip, DataParttype::Skeleton()));
    EXPECT_FALSE(ComposeModel::IsAppearanceMatch(static_cast<Appearance>(7), DataParttype::Skeleton()));
}

// A required part without a key surfaces as std::out_of_range. What is required depends on the
// skeleton: skel has a head bone and so needs a face, while the bare prefab, keyed as a skeleton,
// builds alone.
TEST(ComposeModel, MissingPartsFailAndTheWholeBodyIsSeparate) {
    ModelWorld w;
    const DataPart face = Part(2, "Assets/Models/face.prefab", 2), skel = Part(1, "Assets/Models/skel.prefab", 1),
                   bare = Part(7, "Assets/Models/bare.prefab", 1), whole = Part(6, "Assets/Models/whole.prefab", 6);
    EXPECT_THROW(ComposeModel::CreateModel({{DataParttype::Face(), &face}}, Appearance::Fashion), std::out_of_range);
    // A head bone without a face part.
    EXPECT_THROW(ComposeModel::CreateModel({{DataParttype::Skeleton(), &skel}}, Appearance::Equip), std::out_of_range);
    // A skeleton without bones or a head needs nothing more.
    EXPECT_NE(ComposeModel::CreateModel({{DataParttype::Skeleton(), &bare}}, Appearance::Equip), nullptr);
    // The map has no skeleton, yet this returns null instead of throwing, so Appearance::Entire
    // must be handled before the skeleton is looked up. The whole model comes from
    // InstantiateEntireModel.
    EXPECT_EQ(ComposeModel::CreateModel({{DataParttype::Entire(), &whole}}, Appearance::Entire), nullptr);
    engine::GameObject* entire = ComposeModel::InstantiateEntireModel({{DataParttype::Entire(), &whole}});
    ASSERT_NE(entire, nullptr);
    EXPECT_EQ(entire->name().rfind("whole", 0), 0u);
    EXPECT_THROW(ComposeModel::InstantiateEntireModel({{DataParttype::Face(), &face}}), std::out_of_range);
    // std::out_of_range is a logic_error, so a handler for a missing key won't catch the
    // runtime_error of an unregistered path.
    EXPECT_THROW(ComposeModel::InstantiateByPath("Assets/Models/none.prefab"), std::runtime_error);
}
