// The gizmo recorder and the editor-only gizmo pass.

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Leaves Gizmos::color red when it returns, so a second Marker in the same pass records a white
// cube only if the pass resets the colour between drawers. The draws counter shows whether the
// hook ran at all, apart from what was recorded.
struct Marker : GameBehaviour, GizmoDrawer {
    Vec3 at{0};
    int draws = 0;
    void OnDrawGizmos() override {
        ++draws;
        Gizmos::DrawWireCube(at, Vec3(1));  // in the default colour
        Gizmos::color = Color::red();
        Gizmos::DrawSphere(at, 0.5f);
    }
};

// Forces the editor flag for one block. The initializer of was runs before the constructor body,
// so it holds the old value by the time the flag is overwritten, and the destructor restores it
// even when a failed ASSERT leaves the test early.
struct EditorScope {
    bool was = Application::isEditor;
    explicit EditorScope(bool on) { Application::isEditor = on; }
    ~EditorScope() { Application::isEditor = was; }
};

}  // namespace

// The recorder is static state, so the test empties it before it counts. Colour is copied into a
// command as it is recorded: switching to green after the line leaves the cube blue.
TEST(Gizmos, RecordsShapesWithTheCurrentColour) {
    Gizmos::Clear();
    Gizmos::color = Color::blue();
    Gizmos::DrawCube(Vec3(1, 2, 3), Vec3(0.3f, 1, 0.3f));
    Gizmos::DrawLine(Vec3(0), Vec3(0, 5, 0));
    Gizmos::color = Color::green();
    Gizmos::DrawWireSphere(Vec3(4, 0, 0), 2);
    const auto& c = Gizmos::Commands();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].shape, GizmoShape::Cube);
    EXPECT_EQ(c[0].color, Color::blue());
    // A cube keeps its centre in a and its size in b, while a line uses the same two fields for
    // its ends.
    EXPECT_EQ(c[0].a, Vec3(1, 2, 3));
    EXPECT_EQ(c[0].b, Vec3(0.3f, 1, 0.3f));
    EXPECT_EQ(c[1].shape, GizmoShape::Line);
    EXPECT_EQ(c[1].b, Vec3(0, 5, 0));
    EXPECT_EQ(c[2].shape, GizmoShape::WireSphere);
    EXPECT_EQ(c[2].color, Color::green());
    EXPECT_EQ(c[2].radius, 2);
    Gizmos::Clear();
    Gizmos::color = Color::white();
    EXPECT_TRUE(Gizmos::Commands().empty());
}

TEST(Gizmos, PassRunsOnlyInTheEditorAndNeverInTick) {
    World world;
    auto* a = world.CreateGameObject("a")->AddComponent<Marker>();
    auto* b = world.CreateGameObject("b")->AddComponent<Marker>();
    auto* off = world.CreateGameObject("off")->AddComponent<Marker>();
    auto* hidden = world.CreateGameObject("hidden")->AddComponent<Marker>();
    // The offset marks b's commands, which are otherwise the same as a's.
    b->at = Vec3(5, 0, 0);
    // Two separate ways to be skipped: a disabled component on an active object, and an enabled
    // component on an inactive object.
    off->SetEnabled(false);
    hidden->gameObject()->SetActive(false);
    {
        EditorScope editor(false);
        world.DrawGizmos();
        EXPECT_EQ(a->draws, 0);
    }
    EditorScope editor(true);
    // The editor flag is already on here, so a count of zero shows that Tick itself does not draw.
    world.Tick(0.02f);
    EXPECT_EQ(a->draws, 0);
    world.DrawGizmos();
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 1);
    EXPECT_EQ(off->draws, 0);
    EXPECT_EQ(hidden->draws, 0);
    const auto& c = Gizmos::Commands();
    // Two live drawers with two shapes each: entries 0 and 1 are a's, 2 and 3 are b's.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[2].color, Color::white());  // each drawer starts from white
    EXPECT_EQ(c[3].color, Color::red());
    EXPECT_EQ(c[2].a, Vec3(5, 0, 0));
    world.DrawGizmos();  // each pass starts a fresh recording
    EXPECT_EQ(Gizmos::Commands().size(), 4u);
}

namespace {

// Both hooks draw the same line, so only the colour tells which one recorded it.
struct Outline : GameBehaviour, GizmoDrawer {
    void OnDrawGizmos() override {
        Gizmos::color = Color::gray();
        Gizmos::DrawLine(Vec3(0), Vec3(1, 0, 0));
    }
    void OnDrawGizmosSelected() override {
        Gizmos::color = Color::green();
        Gizmos::DrawLine(Vec3(0), Vec3(1, 0, 0));
    }
};

}  // namespace

TEST(Gizmos, SelectedObjectsAndTheirChildrenGetTheSelectedPassToo) {
    EditorScope editor(true);
    World world;
    GameObject* parent = world.CreateGameObject("parent");
    GameObject* child = world.CreateGameObject("child");
    child->transform()->SetParent(parent->transform(), false);
    GameObject* other = world.CreateGameObject("other");
    child->AddComponent<Outline>();
    other->AddComponent<Outline>();

    world.DrawGizmos();
    ASSERT_EQ(Gizmos::Commands().size(), 2u);
    EXPECT_EQ(Gizmos::Commands()[0].color, Color::gray());

    // The parent has no drawer of its own. The child's green line appears only because the
    // selection reaches down the hierarchy.
    Selection::Set({parent});
    EXPECT_TRUE(Selection::IsSelectedOrBelowSelected(child));
    EXPECT_FALSE(Selection::IsSelectedOrBelowSelected(other));
    world.DrawGizmos();
    const auto& c = Gizmos::Commands();
    ASSERT_EQ(c.size(), 3u);  // child: grey then green; other: grey
    EXPECT_EQ(c[0].color, Color::gray());
    EXPECT_EQ(c[1].color, Color::green());
    EXPECT_EQ(c[2].color, Color::gray());

    // A destroyed selection selects nothing.
    world.DestroyImmediate(parent);
    EXPECT_TRUE(Selection::objects().empty());
    Selection::Clear();
}

namespace {

// Draws in its own object's space and forgets to put the matrix back.
struct LocalDrawer : GameBehaviour, GizmoDrawer {
    void OnDrawGizmos() override {
        Gizmos::matrix = transform()->localToWorldMatrix();
        Gizmos::DrawLine(Vec3(0), Vec3(0, 0, 1));
    }
};

}  // namespace

// A command stores its points untransformed along with the matrix in force, and World() applies
// that matrix later.
TEST(Gizmos, ShapesKeepTheMatrixTheyWereDrawnThrough) {
    EditorScope editor(true);
    World world;
    GameObject* turned = world.CreateGameObject("turned");
    turned->transform()->SetPosition(Vec3(1, 2, 3));
    turned->transform()->SetRotation(Euler(0, 90, 0));
    turned->transform()->SetLocalScale(Vec3(2));
    turned->AddComponent<LocalDrawer>();
    // Outline never sets a matrix, so any leftover from LocalDrawer would show in its command.
    world.CreateGameObject("plain")->AddComponent<Outline>();

    world.DrawGizmos();
    const auto& c = Gizmos::Commands();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].b, Vec3(0, 0, 1));  // as drawn, in the object's space
    // The end (0, 0, 1) scales to (0, 0, 2), turns to (2, 0, 0) and moves by (1, 2, 3) to (3, 2,
    // 3). The quarter turn is not exact in floats, hence the tolerance.
    const Vec3 end = c[0].World(c[0].b);
    EXPECT_NEAR(end.x, 3.0f, 1e-5f);  // +z turned to +x, scaled by 2, moved
    EXPECT_NEAR(end.y, 2.0f, 1e-5f);
    EXPECT_NEAR(end.z, 3.0f, 1e-5f);
    // The next drawer starts from the identity, and so does code after the pass.
    EXPECT_EQ(c[1].matrix, Mat4(1.0f));
    EXPECT_EQ(c[1].World(c[1].b), Vec3(1, 0, 0));
    EXPECT_EQ(Gizmos::matrix, Mat4(1.0f));
}
