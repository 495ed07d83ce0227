// Editor gizmos: the two-transform line, mesh handles and their deformer,
// and the terrain-edit data asset's lazy lists.

#include <gtest/gtest.h>

#include <memory>

#include "devtools/testcomponents/editor/FxFTerrainDataEditStorageObj.h"
#include "devtools/testcomponents/editor/SceneObjectDeformer.h"
#include "devtools/testcomponents/editor/TestDrawLine.h"
#include "engine/app/Application.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using engine::Vec3;

// Builds small scenes, draws their gizmos and checks both the recorded commands and the mesh
// behind them. A GizmoScript handle stands for a set of vertex indices. Drawing a selected handle
// passes it to the SceneObjectDeformer above it, which writes the handle's position into its own
// vert list and then updates the shared mesh. Each DrawGizmos call starts a new command list, so
// counts refer to the latest pass. The editor flag and the selection are global, and the fixture
// sets and clears them around each test.
class EditorScene : public ::testing::Test {
protected:
    EditorScene() { engine::Application::isEditor = true; }
    // The body runs before the members are destroyed, so the selection is cleared while the world
    // and its objects still exist.
    ~EditorScene() override {
        engine::Selection::Clear();
        engine::Application::isEditor = false;
    }

    // A deformed object at (10, 0, 0) with a three-vertex mesh.
    SceneObjectDeformer* MakeDeformer() {
        auto* go = world.CreateGameObject("deformed");
        go->transform()->SetPosition({10, 0, 0});
        auto* filter = go->AddComponent<engine::MeshFilter>();
        // Every call replaces the fixture's mesh, so after a second deformer is made, mesh refers
        // to that one's mesh.
        mesh = std::make_shared<engine::Mesh>();
        mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        filter->SetSharedMesh(mesh);
        auto* d = go->AddComponent<SceneObjectDeformer>();
        d->MeshFilter = filter;
        // A separate copy of the vertices. The deformer writes here first, so an update that stops
        // halfway leaves the mesh as it was.
        d->vert = mesh->vertices;
        return d;
    }
    // The position is in world space and is set after the parent, so the parent's own offset does
    // not shift the handle.
    GizmoScript* MakeHandle(engine::Transform* parent, const Vec3& at, std::vector<int> indices) {
        auto* go = world.CreateGameObject("handle");
        go->transform()->SetParent(parent, false);
        go->transform()->SetPosition(at);
        auto* h = go->AddComponent<GizmoScript>();
        h->vertIndex = std::move(indices);
        h->pointsSelected = true;
        return h;
    }

    engine::World world;
    std::shared_ptr<engine::Mesh> mesh;
};

TEST_F(EditorScene, TheLineNeedsBothTransforms) {
    auto* a = world.CreateGameObject("a")->transform();
    auto* b = world.CreateGameObject("b")->transform();
    b->SetPosition({1, 2, 3});
    auto* line = world.CreateGameObject("line")->AddComponent<TestDrawLine>();
    line->transform1 = a;
    world.DrawGizmos();
    // With one end missing nothing is drawn, not even a line to the origin.
    EXPECT_TRUE(engine::Gizmos::Commands().empty());
    line->transform2 = b;
    world.DrawGizmos();
    ASSERT_EQ(engine::Gizmos::Commands().size(), 1u);
    EXPECT_EQ(engine::Gizmos::Commands()[0].b, Vec3(1, 2, 3));
}

TEST_F(EditorScene, ASelectedHandleMovesItsVerticesThroughItsGrandparentsDeformer) {
    SceneObjectDeformer* d = MakeDeformer();
    auto* group = world.CreateGameObject("group")->transform();
    group->SetParent(d->transform(), false);
    GizmoScript* h = MakeHandle(group, {12, 3, 0}, {1, 1});  // a duplicate index writes twice
    // The direct parent is a plain group, so the search has to go on upwards to reach the
    // deformer.
    EXPECT_EQ(h->FindDeformParent(), d);
    // This size comes from the deformer; a handle without one reports 0.01.
    EXPECT_FLOAT_EQ(h->GetGizmoSize(), 0.05f);

    world.DrawGizmos();  // not selected: a red sphere, nothing moves
    ASSERT_EQ(engine::Gizmos::Commands().size(), 1u);
    EXPECT_EQ(engine::Gizmos::Commands()[0].color, engine::Color::red());
    EXPECT_EQ(mesh->vertices[1], Vec3(1, 0, 0));

    engine::Selection::Set({h->gameObject()});
    world.DrawGizmos();
    ASSERT_EQ(engine::Gizmos::Commands().size(), 2u);
    EXPECT_EQ(engine::Gizmos::Commands()[1].color, engine::Color::green());
    // The handle is at (12, 3, 0) and the object at (10, 0, 0), which leaves (2, 3, 0).
    EXPECT_EQ(mesh->vertices[1], Vec3(2, 3, 0));  // in the deformer's local space
    EXPECT_EQ(d->vert[1], Vec3(2, 3, 0));
    // The top of the bounds follows the moved vertex, so they are renewed with the vertices and do
    // not keep the flat shape's height of 0.
    EXPECT_FLOAT_EQ(mesh->bounds.max().y, 3);

    // A second handle on the same index: the last one selected wins.
    GizmoScript* other = MakeHandle(d->transform(), {10, 5, 5}, {1});
    // A direct call does not ask for a selection: the first handle is still the selected one. The
    // vertex goes to (10, 5, 5) - (10, 0, 0) = (0, 5, 5).
    d->AdjustVertices(other->gameObject());
    EXPECT_EQ(mesh->vertices[1], Vec3(0, 5, 5));
}

TEST_F(EditorScene, AHandleWithoutADeformerUsesItsOwnSizeAndMovesNothing) {
    auto* root = world.CreateGameObject("root")->transform();
    GizmoScript* h = MakeHandle(root, {1, 1, 1}, {0});
    EXPECT_EQ(h->FindDeformParent(), nullptr);
    EXPECT_FLOAT_EQ(h->GetGizmoSize(), 0.01f);
    engine::Selection::Set({h->gameObject()});
    world.DrawGizmos();
    ASSERT_EQ(engine::Gizmos::Commands().size(), 2u);
    EXPECT_FLOAT_EQ(engine::Gizmos::Commands()[0].radius, 0.01f);
    // Switches off the drawing even though the handle is still selected.
    h->pointsSelected = false;
    world.DrawGizmos();
    EXPECT_TRUE(engine::Gizmos::Commands().empty());
}

TEST_F(EditorScene, MeshCollidersGetTheMeshAgainOtherCollidersAreLeftAlone) {
    SceneObjectDeformer* d = MakeDeformer();
    auto* collider = d->gameObject()->AddComponent<engine::MeshCollider>();
    GizmoScript* h = MakeHandle(d->transform(), {10, 1, 0}, {0});
    d->AdjustVertices(h->gameObject());
    // The collider was never given a mesh here, so it can only have got this one from the
    // adjustment.
    EXPECT_EQ(collider->sharedMesh(), mesh);

    SceneObjectDeformer* boxed = MakeDeformer();
    auto* box = boxed->gameObject()->AddComponent<engine::BoxCollider>();
    const Vec3 size = box->size();
    GizmoScript* h2 = MakeHandle(boxed->transform(), {10, 2, 0}, {0});
    boxed->AdjustVertices(h2->gameObject());
    // The vertex moves although there is no mesh collider to refresh; the box keeps its size.
    EXPECT_EQ(mesh->vertices[0], Vec3(0, 2, 0));
    EXPECT_EQ(box->size(), size);
}

TEST_F(EditorScene, FailuresStopTheUpdateWithOneMessage) {
    SceneObjectDeformer* d = MakeDeformer();
    engine::LogCapture log;
    d->AdjustVertices(world.CreateGameObject("plain"));  // no handle component
    d->AdjustVertices(nullptr);
    // Indices are handled in order: 0 is written, 7 lies outside the three entries and ends the
    // update, and 2 is not reached.
    GizmoScript* h = MakeHandle(d->transform(), {10, 4, 0}, {0, 7, 2});  // 7 is outside vert
    d->AdjustVertices(h->gameObject());
    EXPECT_EQ(d->vert[0], Vec3(0, 4, 0));     // written before the bad index
    EXPECT_EQ(d->vert[2], Vec3(0, 0, 1));     // never reached
    EXPECT_EQ(mesh->vertices[0], Vec3(0, 0, 0));  // the mesh was not updated
    d->MeshFilter->SetSharedMesh(nullptr);
    h->vertIndex = {0};
    d->AdjustVertices(h->gameObject());
    // One message each for the object without a handle, the null object, the bad index and the
    // missing mesh. The text is the same whatever the cause.
    EXPECT_EQ(log.Texts(engine::LogType::Error), (std::vector<std::string>(4, "No GizmoScript")));
}

TEST(TerrainEditData, DefaultsAndTheSixLazyLists) {
    FxFTerrainDataEditStorageObj data;
    EXPECT_EQ(data.blurTimes, 6);
    EXPECT_EQ(data.texelLerp, 5);
    EXPECT_EQ(data.texelLerpTimes, 2);
    EXPECT_FLOAT_EQ(data.blurRange, 0.3f);
    EXPECT_TRUE(data.is512Albedo);
    EXPECT_EQ(data.backGroundCol, engine::Color::green());
    using Getter = FxFTerrainDataEditStorageObj::TextureList& (FxFTerrainDataEditStorageObj::*)();
    const Getter getters[] = {&FxFTerrainDataEditStorageObj::texSetArray, &FxFTerrainDataEditStorageObj::normalSetArray,
                              &FxFTerrainDataEditStorageObj::smSetArray,  &FxFTerrainDataEditStorageObj::texArray,
                              &FxFTerrainDataEditStorageObj::normalArray, &FxFTerrainDataEditStorageObj::smArray};
    // Each list must still be empty when its turn comes, which shows that the six do not share
    // storage. The second call must return the same list with the added entry, not a fresh one.
    for (Getter g : getters) {
        auto& first = (data.*g)();
        EXPECT_TRUE(first.empty());
        first.push_back(nullptr);
        EXPECT_EQ(&(data.*g)(), &first);
        EXPECT_EQ((data.*g)().size(), 1u);
    }
}

}  // namespace
