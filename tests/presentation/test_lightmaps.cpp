// Lightmap switching for loaded scene parts: first slots of the registered
// parts, renderer set-up, the merge of a template's lightmaps into the
// scene's table, the integer-array key and the terrain stitching.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Lightmap.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneParts.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "presentation/lightmap/LightmapSwitching.h"
#include "presentation/lightmap/TerrainNeighbours.h"

namespace {

using engine::Vec3;
using engine::Vec4;

// The lightmap table is static and outlives a world, so it is emptied on both sides of a test.
// Slot numbers in the tests count from whatever table the test installs itself.
class Lightmaps : public ::testing::Test {
protected:
    Lightmaps() { engine::LightmapSettings::SetLightmaps({}); }
    ~Lightmaps() override { engine::LightmapSettings::SetLightmaps({}); }

    // A part: an object under `parent` with the registry component, beside
    // a "Terrain" child holding one terrain initer.
    LightmapUpdate* Part(int lightmaps, TerrainLightMapIniter** initer = nullptr, bool withTerrain = true) {
        engine::GameObject* parent = world.CreateGameObject("part");
        if (withTerrain) {
            // The part keeps this sibling as its m_TerrainRoot, which stays empty when there is
            // none. The initer sits one level further down, so handing it a first slot means
            // searching below the root.
            engine::GameObject* terrain = world.CreateGameObject("Terrain");
            terrain->transform()->SetParent(parent->transform());
            engine::GameObject* piece = world.CreateGameObject("piece");
            piece->transform()->SetParent(terrain->transform());
            auto* i = piece->AddComponent<TerrainLightMapIniter>();
            if (initer) *initer = i;
        }
        engine::GameObject* go = world.CreateGameObject("lightmaps");
        go->transform()->SetParent(parent->transform());
        // A part registers and gets its first slot when it wakes, so its lightmap count has to be
        // in place by then.
        go->SetActive(false);
        auto* part = go->AddComponent<LightmapUpdate>();
        part->m_LightmapCount = lightmaps;
        go->SetActive(true);
        return part;
    }
    // The colour textures are distinct objects, so none of these slots can be mistaken for a
    // template's own lightmap. The other two maps stay null.
    static std::vector<engine::LightmapData> Table(int n) {
        std::vector<engine::LightmapData> table;
        for (int i = 0; i < n; ++i)
            table.push_back({std::make_shared<engine::Texture2D>("scene" + std::to_string(i)), nullptr, nullptr});
        return table;
    }

    engine::World world;
};

TEST_F(Lightmaps, PartsGetConsecutiveFirstSlotsAndCloseUpWhenOneGoes) {
    TerrainLightMapIniter* third = nullptr;
    LightmapUpdate* a = Part(2);
    LightmapUpdate* b = Part(3);
    LightmapUpdate* c = Part(1, &third);
    // A first slot is the sum of the counts registered before it: 0, then 2, then 2 + 3 = 5. The
    // terrain initer under the part receives the same number.
    EXPECT_EQ(0, a->m_startIndex);
    EXPECT_EQ(2, b->m_startIndex);
    EXPECT_EQ(5, c->m_startIndex);
    EXPECT_EQ(5, third->startIndex);
    // With b's three slots gone, c moves from 5 to 2, and the new number must also reach its
    // initer.
    engine::Object::DestroyImmediate(b->gameObject());
    EXPECT_EQ(2u, LightmapUpdate::s_LightmapUpdates.size());
    EXPECT_EQ(2, c->m_startIndex);
    EXPECT_EQ(2, third->startIndex);
    // The registry is static, so the remaining parts are removed by hand; entries left behind
    // would push up the first slots in later tests.
    engine::Object::DestroyImmediate(a->gameObject());
    engine::Object::DestroyImmediate(c->gameObject());
    EXPECT_TRUE(LightmapUpdate::s_LightmapUpdates.empty());
}

TEST_F(Lightmaps, APartWithoutTerrainKeepsItsSlotToItself) {
    LightmapUpdate* a = Part(2, nullptr, false);
    LightmapUpdate* b = Part(1, nullptr, false);
    // Slots are counted the same way without a terrain: a's two lightmaps come first, and the
    // missing root must not stop the registration.
    EXPECT_EQ(2, b->m_startIndex);
    EXPECT_FALSE(b->m_TerrainRoot);
    engine::LightmapSettings::SetLightmaps(Table(3));
    // The count is taken from the current table, so the part's own 1 is replaced by 3.
    b->UpdateLightingData();
    EXPECT_EQ(3, b->m_LightmapCount);
    engine::Object::DestroyImmediate(a->gameObject());
    engine::Object::DestroyImmediate(b->gameObject());
}

TEST_F(Lightmaps, InitersGiveTheirRendererTheStoredSlot) {
    engine::GameObject* go = world.CreateGameObject("rock");
    go->SetActive(false);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    auto* mesh = go->AddComponent<MeshLightMapIniter>();
    mesh->lightmapIndex = 3;
    mesh->lightmapScaleAndOffset = Vec4(0.5f, 0.5f, 0.25f, 0);
    go->SetActive(true);
    // The mesh initer is given a tick before its renderer is checked, whereas the terrain initer
    // further down must have done its work as soon as its object wakes.
    world.Tick(0.02f);
    EXPECT_EQ(3, renderer->lightmapIndex());
    EXPECT_EQ(Vec4(0.5f, 0.5f, 0.25f, 0), renderer->lightmapScaleOffset());

    engine::GameObject* piece = world.CreateGameObject("terrain piece");
    piece->SetActive(false);
    auto* terrainRenderer = piece->AddComponent<engine::MeshRenderer>();
    auto* initer = piece->AddComponent<TerrainLightMapIniter>();
    initer->lightmapIndex = 1;
    // Adding the two numbers would give slot 11; the renderer must get the stored 1.
    initer->startIndex = 10;  // handed out, not added
    piece->SetActive(true);
    EXPECT_EQ(1, terrainRenderer->lightmapIndex());
    TerrainLightMapIniter::LightMap(false);
    EXPECT_FALSE(TerrainLightMapIniter::isLightmap);
    // The flag is static, so it is switched back on for whichever test runs next.
    TerrainLightMapIniter::LightMap(true);
}

// A template with its own lightmaps and two renderers, one per lightmap.
struct Template {
    // The world owns the root. The maps are kept here so that tests can find the same textures in
    // the scene's table; with a single lightmap the second entry stays null.
    engine::GameObject* root;
    engine::Texture2DPtr maps[2];
};

// Pass 1 or 2 lightmaps: the array holds two, and 0 would make the remainder below divide by zero.
Template MakeTemplate(engine::World& world, int lightmaps) {
    Template t{};
    t.root = world.CreateGameObject("template");
    // The template stays asleep so that it does not merge its own lightmaps. Its copies start
    // asleep too, and the tests wake them when they want the merge to run.
    t.root->SetActive(false);
    auto* data = t.root->AddComponent<PrefabLightmapData>();
    for (int k = 0; k < lightmaps; ++k) {
        t.maps[k] = std::make_shared<engine::Texture2D>("own" + std::to_string(k));
        // The three lists run in parallel: entry k of each belongs to the same lightmap.
        data->m_Lightmaps.push_back(t.maps[k]);
        data->m_Shadowmasks.push_back(std::make_shared<engine::Texture2D>("mask" + std::to_string(k)));
        data->m_lightDirMaps.push_back(std::make_shared<engine::Texture2D>("dir" + std::to_string(k)));
    }
    for (int k = 0; k < 2; ++k) {
        engine::GameObject* part = world.CreateGameObject("part" + std::to_string(k));
        part->transform()->SetParent(t.root->transform());
        auto* r = part->AddComponent<engine::MeshRenderer>();
        // With two lightmaps the renderers take 0 and 1, with one they both take 0. The offset of
        // 0.1 x k tells the two renderers apart. In a copy the record must point to the copy's
        // renderer, not to this one.
        data->m_RendererInfo.push_back({r, k % lightmaps, Vec4(1, 1, 0.1f * k, 0)});
    }
    return t;
}

std::vector<int> Slots(engine::GameObject* instance) {
    std::vector<int> out;
    // Passing true includes inactive objects; without it the sleeping template would give an empty
    // list instead of its two unset slots.
    for (auto* r : instance->GetComponentsInChildren<engine::MeshRenderer>(true))
        out.push_back(r->lightmapIndex());
    return out;
}

TEST_F(Lightmaps, ATemplatesLightmapsAreAppendedOnceAndEveryInstanceKeepsItsSlots) {
    engine::LightmapSettings::SetLightmaps(Table(4));
    Template t = MakeTemplate(world, 2);
    engine::GameObject* first = world.Instantiate(t.root);
    first->SetActive(true);
    auto& table = engine::LightmapSettings::lightmaps();
    // The scene's four slots stay where they are and the template's two follow as 4 and 5, so its
    // own indices 0 and 1 are moved up by 4.
    ASSERT_EQ(6u, table.size());
    EXPECT_EQ(t.maps[0], table[4].lightmapColor);
    EXPECT_EQ("mask1", table[5].shadowMask->name());
    EXPECT_EQ("dir1", table[5].lightmapDir->name());
    EXPECT_EQ((std::vector<int>{4, 5}), Slots(first));
    const auto* part1 = first->transform()->GetChild(1)->gameObject()->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(Vec4(1, 1, 0.1f, 0), part1->lightmapScaleOffset());

    engine::GameObject* second = world.Instantiate(t.root);
    second->SetActive(true);
    // The copy shares the template's textures, which are found in the table, so nothing is added
    // and the existing slots are used.
    EXPECT_EQ(6u, engine::LightmapSettings::lightmaps().size());
    EXPECT_EQ((std::vector<int>{4, 5}), Slots(second));  // not both on the last lightmap
    EXPECT_EQ((std::vector<int>{-1, -1}), Slots(t.root));  // the template itself never ran
}

TEST_F(Lightmaps, AOneLightmapTemplateReusesItsSlotAndAMixedOneAppendsOnlyWhatIsMissing) {
    engine::LightmapSettings::SetLightmaps(Table(2));
    Template one = MakeTemplate(world, 1);
    world.Instantiate(one.root)->SetActive(true);
    ASSERT_EQ(3u, engine::LightmapSettings::lightmaps().size());
    engine::GameObject* again = world.Instantiate(one.root);
    again->SetActive(true);
    EXPECT_EQ(3u, engine::LightmapSettings::lightmaps().size());
    // Both renderers use the template's lightmap 0, which went to slot 2 behind the two scene
    // entries.
    EXPECT_EQ((std::vector<int>{2, 2}), Slots(again));

    Template mixed = MakeTemplate(world, 2);
    // The table is copied, extended and installed again as a whole.
    std::vector<engine::LightmapData> table = engine::LightmapSettings::lightmaps();
    table.push_back({mixed.maps[1], nullptr, nullptr});  // its second lightmap is already slot 3
    engine::LightmapSettings::SetLightmaps(table);
    engine::GameObject* m = world.Instantiate(mixed.root);
    m->SetActive(true);
    ASSERT_EQ(5u, engine::LightmapSettings::lightmaps().size());
    EXPECT_EQ(mixed.maps[0], engine::LightmapSettings::lightmaps()[4].lightmapColor);
    // Index 0 was missing and is appended as slot 4, while index 1 is found at slot 3, so the
    // slots need not be consecutive. That entry has no shadow mask or direction map, so the colour
    // texture alone decides the match.
    EXPECT_EQ((std::vector<int>{4, 3}), Slots(m));
}

TEST_F(Lightmaps, ARecordOutsideTheTemplatesLightmapsIsLeftUnlit) {
    Template t = MakeTemplate(world, 1);
    // The template has one lightmap, so index 7 points past its lists. The record is changed
    // before copying, so both copies inherit it.
    t.root->GetComponent<PrefabLightmapData>()->m_RendererInfo[1].lightmapIndex = 7;
    world.Instantiate(t.root)->SetActive(true);
    // The first copy appends the lightmap to an empty table and the second finds it there, so the
    // second one tests the bad record on the reuse path.
    engine::GameObject* inst = world.Instantiate(t.root);
    inst->SetActive(true);
    EXPECT_EQ((std::vector<int>{0, -1}), Slots(inst));
}

TEST(IntArrayComparer, HashAndEquality) {
    MultiTerrain::IntArrayComparer cmp;
    // The hash starts at 17 and takes h x 23 + value for each entry: 17 x 23 + 1 = 392, then 392 x
    // 23 + 2 = 9018. An empty key gives just the starting 17.
    EXPECT_EQ(9018, cmp.GetHashCode({1, 2}));
    EXPECT_EQ(17, cmp.GetHashCode({}));
    EXPECT_TRUE(cmp.Equals({1, 2}, {1, 2}));
    // Order and length both count, since the numbers are grid coordinates and {1, 2} is a
    // different cell from {2, 1}.
    EXPECT_FALSE(cmp.Equals({1, 2}, {2, 1}));
    EXPECT_FALSE(cmp.Equals({1, 2}, {1, 2, 3}));
    // Wrapping arithmetic: no overflow trap for large keys.
    std::vector<int> big(8, 2000000000);
    EXPECT_EQ(cmp.GetHashCode(big), cmp.GetHashCode(big));
}

TEST(TerrainNeighbours, TerrainsInARowBecomeLeftAndRightNeighbours) {
    engine::World world;
    std::vector<engine::Terrain*> terrains;
    for (float x : {0.0f, 500.0f, 1000.0f}) {
        engine::GameObject* go = world.CreateGameObject("terrain");
        go->transform()->SetPosition(Vec3(x, 0, 0));
        auto* t = go->AddComponent<engine::Terrain>();
        // The key is the position divided by the terrain size, so x = 0, 500 and 1000 become
        // columns 0, 1 and 2, all in row 0.
        t->size = Vec3(500, 100, 500);
        terrains.push_back(t);
    }
    auto* stitch = world.CreateGameObject("stitch")->AddComponent<MultiTerrain::TerrainNeighbours>();
    // The terrains already exist when the first tick runs, and the stitching is done by the end of
    // it.
    world.Tick(0.02f);
    EXPECT_EQ(3u, stitch->_terrainDict.size());
    EXPECT_EQ(terrains[2], stitch->_terrainDict.at({2, 0}).Get());
    engine::Terrain* mid = terrains[1];
    EXPECT_EQ(terrains[0], mid->leftNeighbor());
    EXPECT_EQ(terrains[2], mid->rightNeighbor());
    EXPECT_EQ(nullptr, mid->topNeighbor());
    EXPECT_EQ(nullptr, mid->bottomNeighbor());
    EXPECT_EQ(nullptr, terrains[0]->leftNeighbor());
    // The middle terrain has two neighbours and still counts one flush, so flushing goes by
    // terrain and not by neighbour pair.
    for (auto* t : terrains)
        EXPECT_EQ(1, t->flushCount());
}

TEST(TerrainNeighbours, ATerrainSizeBelowOneIsReportedAndNothingIsStitched) {
    engine::World world;
    for (float x : {0.0f, 1.0f}) {
        engine::GameObject* go = world.CreateGameObject("terrain");
        go->transform()->SetPosition(Vec3(x, 0, 0));
        // Only the width is too small; the depth of 500 is fine, so one bad side is enough to stop
        // the stitching. Cut to an integer, 0.5 would be 0 and could not divide a position.
        go->AddComponent<engine::Terrain>()->size = Vec3(0.5f, 1, 500);
    }
    world.CreateGameObject("stitch")->AddComponent<MultiTerrain::TerrainNeighbours>();
    // The capture must exist before the tick that reports the size.
    engine::LogCapture log;
    world.Tick(0.02f);
    EXPECT_TRUE(log.Contains("is below 1"));
    for (auto* t : engine::Terrain::activeTerrains())
        EXPECT_EQ(0, t->flushCount());
}

}  // namespace
