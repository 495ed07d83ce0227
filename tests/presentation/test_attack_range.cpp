// Attack-range warnings: the projectors' turn, tint and sizes by shape and
// role, the marker pulled onto the rim, the ring's inner scale, the monster
// fills, and the sector mesh with its one-entry cache and the fill timer.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app/Application.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/log/Log.h"
#include "engine/render/KitComponents.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "presentation/range/AttackRange.h"
#include "presentation/range/SectorMeshCreator.h"
#include "presentation/range/shanxingkaihe.h"
#include "tests/support/VecNear.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Compares vectors with a tolerance, since the positions below come out of sines, cosines and
// normalising.
constexpr testsupport::VecNear ExpectNear{1e-3f};

// The transform points down at the ground, turned by `turn` degrees about
// the vertical (compared as rotations: at a pitch of 90 the Euler angles
// fold the turn into another axis).
void ExpectDownTurnedBy(float turn, const engine::Transform* t, const std::string& what) {
    const engine::Quat want = engine::Euler(Vec3(90.0f, 0.0f, turn));
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so this tolerance lets through
    // about half a degree.
    EXPECT_NEAR(1.0f, std::fabs(glm::dot(want, t->localRotation())), 1e-5f) << what;
}

// A warning object with `children` projector children, each with its own
// material; the component is added while the object is inactive so the
// fields can be set before it starts.
struct Warning {
    engine::World world;
    GameObject* root = world.CreateGameObject("warning");
    AttackRange* range = nullptr;

    explicit Warning(int children, int rangeType, int roleType = AttackRange::Player) {
        // Keeps the range component from starting as it is added. A test sets the fields between
        // the constructor and Start, and the first frame then sees them all.
        root->SetActive(false);
        for (int i = 0; i < children; ++i) {
            // The children are created in index order because AttackRange gives each projector its
            // part by child index: 0 is the main one.
            GameObject* child = world.CreateGameObject("projector" + std::to_string(i));
            child->transform()->SetParent(root->transform(), false);
            auto* p = child->AddComponent<engine::Projector>();
            // One material each, so a value written for one projector cannot be read back from
            // another.
            p->material = std::make_shared<engine::Material>("warning" + std::to_string(i));
        }
        range = root->AddComponent<AttackRange>();
        range->rangeType = rangeType;
        range->roleType = roleType;
    }
    // Activates the object and runs one frame, after which the projectors carry the values of the
    // fields.
    void Start() {
        root->SetActive(true);
        world.Tick(0.02f);
    }
    // Only for indices below the child count given to the constructor; there is no check for a
    // missing child or component.
    engine::Projector* Projector(int i) { return root->transform()->GetChild(i)->gameObject()->GetComponent<engine::Projector>(); }
    engine::Material& Material(int i) { return *Projector(i)->material; }
};

TEST(AttackRange, TheMainProjectorTurnsByRoleAndShape) {
    struct Case {
        int role, shape;
        float turn;
    } cases[] = {
        {AttackRange::Player, AttackRange::shanxing, 300.0f},
        {AttackRange::Player, AttackRange::circle, 300.0f},
        {AttackRange::Monster, AttackRange::shanxing, 210.0f},
        {AttackRange::Monster, AttackRange::circle, 120.0f},
        {AttackRange::Monster, AttackRange::juxing, 120.0f},
    };
    // With a direction of 30 a player's warning turns to 270 + 30 = 300 for both shapes. A
    // monster's sector stands at 210 and its other shapes at 120, a quarter turn apart.
    for (const Case& c : cases) {
        Warning w(3, c.shape, c.role);
        w.range->m_Direction = 30;
        w.Start();
        ExpectDownTurnedBy(c.turn, w.Projector(0)->transform(), std::to_string(c.role) + "/" + std::to_string(c.shape));
    }
}

TEST(AttackRange, TintAndSizesAreReappliedEveryFrame) {
    Warning w(1, AttackRange::shanxing);
    w.range->m_Radius = 4.0f;
    w.range->m_Angle = 90;
    w.Start();
    EXPECT_FLOAT_EQ(4.0f, w.Projector(0)->orthographicSize);
    EXPECT_EQ(engine::Color::white(), w.Material(0).GetColor("_Color"));
    EXPECT_FLOAT_EQ(1.0f, w.Material(0).GetFloat("_ColorPower"));
    EXPECT_FLOAT_EQ(90.0f, w.Material(0).GetFloat("_Angle"));
    // A script writes the live warning's fields.
    w.range->ColorRed = true;
    w.range->m_Radius = 6.0f;
    // A tick is all that happens between the writes and the checks, so the values must be applied
    // again in the frame itself and not only at the start. Red doubles the colour power from 1 to
    // 2.
    w.world.Tick(0.02f);
    EXPECT_EQ(engine::Color::red(), w.Material(0).GetColor("_Color"));
    EXPECT_FLOAT_EQ(2.0f, w.Material(0).GetFloat("_ColorPower"));
    EXPECT_FLOAT_EQ(6.0f, w.Projector(0)->orthographicSize);
}

TEST(AttackRange, TheMarkerIsPulledOntoTheRim) {
    struct Case {
        float posX, posZ;
        Vec3 expected;
    } cases[] = {
        {2.0f, 0.0f, {3.0f, 0.25f, 0.0f}},    // outside: onto the rim, not at 6
        {0.5f, 0.0f, {1.5f, 0.25f, 0.0f}},    // inside: kept
        {0.0f, -2.0f, {0.0f, 0.25f, -3.0f}},  // along z
    };
    // PosX and PosZ are fractions of the radius. With a radius of 3, a PosX of 0.5 lands at 1.5
    // and is kept, while 2 would land at 6 and is pulled back to 3. The direction survives the
    // pull, so -2 along z ends at -3.
    for (const Case& c : cases) {
        Warning w(2, AttackRange::circle);
        // The height is set before the start and must come through unchanged: placing the marker
        // moves x and z only.
        w.Projector(1)->transform()->SetLocalPosition(Vec3(0.0f, 0.25f, 0.0f));
        w.range->m_Radius = 3.0f;
        w.range->m_ChildRadius = 0.4f;
        w.range->PosX = c.posX;
        w.range->PosZ = c.posZ;
        w.Start();
        ExpectNear(c.expected, w.Projector(1)->transform()->localPosition());
        EXPECT_FLOAT_EQ(0.4f, w.Projector(1)->orthographicSize);
    }
}

TEST(AttackRange, CircleWithInnerCircleSizesAllThreeProjectors) {
    Warning w(3, AttackRange::circle03);
    w.range->m_Radius = 5.0f;
    w.range->m_InsideRadius = 2.0f;
    w.range->m_ChildRadius = 0.5f;
    w.Start();
    // The radii go to the projectors by child order: outer circle, inner circle, then the small
    // marker.
    EXPECT_FLOAT_EQ(5.0f, w.Projector(0)->orthographicSize);
    EXPECT_FLOAT_EQ(2.0f, w.Projector(1)->orthographicSize);
    EXPECT_FLOAT_EQ(0.5f, w.Projector(2)->orthographicSize);
    EXPECT_EQ(w.Projector(2)->gameObject(), w.range->m_projectorSmall.Get());
}

TEST(AttackRange, RingInsideScalesTheChildRadiusToTwenty) {
    Warning w(1, AttackRange::ring);
    w.range->m_Radius = 4.0f;
    w.range->m_ChildRadius = 2.0f;
    w.Start();
    // The inner radius is given to the shader as a share of the outer one on a scale of 20: 2 / 4
    // x 20 = 10.
    EXPECT_FLOAT_EQ(10.0f, w.Material(0).GetFloat("_RingInside"));
}

TEST(AttackRange, RectangleWithOneOrTwoProjectors) {
    Warning one(1, AttackRange::juxing);
    one.range->m_width = 2.0f;
    one.range->m_heigth = 8.0f;
    one.Start();
    // With one projector the width is used as the aspect ratio, and the orthographic size is half
    // the height, 8 / 2 = 4, since that size measures from the centre to the edge.
    EXPECT_FLOAT_EQ(2.0f, one.Projector(0)->aspectRatio);
    EXPECT_FLOAT_EQ(4.0f, one.Projector(0)->orthographicSize);

    Warning two(2, AttackRange::juxing);
    two.range->m_width = 2.0f;
    two.range->m_Radius = 7.0f;
    two.range->m_Direction = 10;
    two.Start();
    // With two projectors the second one is sized by the radius instead, and the width reaches it
    // through the material. Its turn is 270 + 10 = 280.
    EXPECT_FLOAT_EQ(7.0f, two.Projector(1)->orthographicSize);
    EXPECT_FLOAT_EQ(2.0f, two.Material(1).GetFloat("_ScaleXValue"));
    EXPECT_FLOAT_EQ(7.0f, two.Material(1).GetFloat("_Radius"));
    ExpectDownTurnedBy(280.0f, two.Projector(1)->transform(), "second rectangle");
}

TEST(AttackRange, MonsterFillsSweepOnceAndPlayerWarningsGetNone) {
    Warning sector(1, AttackRange::shanxing, AttackRange::Monster);
    sector.range->EffectTime = 1.0f;
    sector.Start();
    sector.range->triggerTuiBoEft();
    // The trigger writes the starting value at once, before any frame has run.
    EXPECT_FLOAT_EQ(0.0f, sector.Material(0).GetFloat("_EffectSpeed"));
    for (int i = 0; i < 5; ++i)
        sector.world.Tick(0.1f);
    // Half of the effect time has passed, and the sector's sweep runs on a scale of 0.7, so 0.35
    // is expected.
    EXPECT_NEAR(0.5f * 0.7f, sector.Material(0).GetFloat("_EffectSpeed"), 1e-4f);
    for (int i = 0; i < 10; ++i)
        sector.world.Tick(0.1f);
    // The last value is the one of the last frame before the end.
    EXPECT_NEAR(0.9f * 0.7f, sector.Material(0).GetFloat("_EffectSpeed"), 1e-4f);

    Warning ring(1, AttackRange::ring, AttackRange::Monster);
    ring.range->EffectTime = 2.0f;
    ring.Start();
    ring.range->triggerTuiBoEft();
    for (int i = 0; i < 5; ++i)
        ring.world.Tick(0.1f);
    // The ring runs the other way, from 4 down towards 0: after 0.5 of 2 seconds a quarter is
    // gone, leaving 3.
    EXPECT_NEAR(4.0f - 0.5f / 2.0f * 4.0f, ring.Material(0).GetFloat("_EffectScale"), 1e-4f);

    Warning player(1, AttackRange::shanxing, AttackRange::Player);
    player.range->EffectTime = 1.0f;
    player.Start();
    player.range->triggerTuiBoEft();
    player.world.Tick(0.1f);
    // Looks for the entry itself, because reading an unset float gives 0, which is also the value
    // a fill starts with.
    EXPECT_FALSE(player.Material(0).values().floats.contains("_EffectSpeed"));

    // An inactive warning plays nothing, and a zero time cannot divide.
    Warning hidden(1, AttackRange::shanxing, AttackRange::Monster);
    hidden.range->EffectTime = 0.0f;
    hidden.Start();
    // Start has made the object active by now, so the zero effect time is what keeps the float
    // from being written.
    hidden.range->triggerTuiBoEft();
    hidden.world.Tick(0.1f);
    EXPECT_FALSE(hidden.Material(0).values().floats.contains("_EffectSpeed"));
}

TEST(AttackRange, AMissingProjectorChildIsLoggedNotACrash) {
    // Declared before the warning so that it is listening when the first frame logs. There are no
    // children here, so the projector helpers must not be called.
    engine::LogCapture log;
    Warning w(0, AttackRange::circle);
    w.Start();
    EXPECT_TRUE(log.Contains("child 0 has no projector"));
}

TEST(SectorMeshCreator, ATwelveDegreeFanFromPlusToMinusSixty) {
    const auto mesh = SectorMeshCreator::Create(2.0f, 0.0f, 120.0f, 10);
    // Ten segments need 11 rim points and one centre, and 10 triangles of 3 indices each.
    ASSERT_EQ(12u, mesh->vertices.size());
    ASSERT_EQ(30u, mesh->triangles.size());
    ExpectNear(Vec3(0.0f), mesh->vertices[0]);
    EXPECT_FLOAT_EQ(0.5f, mesh->uv[0].x);
    for (int k = 1; k <= 11; ++k) {
        // The opening of 120 degrees lies evenly around the x axis and is walked downwards in
        // steps of 120 / 10 = 12: k = 1 is +60, k = 6 is 0 and k = 11 is -60.
        const float theta = (60.0f - 12.0f * static_cast<float>(k - 1)) * 0.017453292f;
        ExpectNear(Vec3(std::cos(theta) * 2.0f, 0.0f, std::sin(theta) * 2.0f), mesh->vertices[k]);
        // The texture coordinates leave out the radius: the unit circle is fitted into the 0 to 1
        // square around the centre at 0.5. The first rim point, at 60 degrees, gets x = 0.75.
        EXPECT_NEAR(std::cos(theta) * 0.5f + 0.5f, mesh->uv[k].x, 1e-5f);
        EXPECT_NEAR(std::sin(theta) * 0.5f + 0.5f, mesh->uv[k].y, 1e-5f);
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2}), std::vector<int>(mesh->triangles.begin(), mesh->triangles.begin() + 3));
    // The last triangle ends on the last rim point and does not close back to the first one, so
    // the fan stays open.
    EXPECT_EQ((std::vector<int>{0, 10, 11}), std::vector<int>(mesh->triangles.end() - 3, mesh->triangles.end()));
    // No segments counts as one triangle.
    EXPECT_EQ(3u, SectorMeshCreator::Create(1.0f, 0.0f, 90.0f, 0)->vertices.size());
}

TEST(SectorMeshCreator, TheCacheToleratesSmallChanges) {
    struct Case {
        // Each row changes at most one value against the first mesh. The radius and the opening
        // are held tightly, with a change of 0.002 already forcing a new mesh, while the start
        // angle may drift by 0.9 but not by 1.
        const char* what;
        float radius, start, angle;
        int segments;
        bool rebuilt;
    } cases[] = {
        {"same", 6.5f, 0.0f, 120.0f, 10, false},
        {"opening + 0.0005", 6.5f, 0.0f, 120.0005f, 10, false},
        {"start + 0.9", 6.5f, 0.9f, 120.0f, 10, false},
        {"opening + 0.002", 6.5f, 0.0f, 120.002f, 10, true},
        {"start + 1", 6.5f, 1.0f, 120.0f, 10, true},
        {"radius + 0.002", 6.502f, 0.0f, 120.0f, 10, true},
        {"segments", 6.5f, 0.0f, 120.0f, 11, true},
    };
    for (const Case& c : cases) {
        // A new creator for each row, since a rebuild replaces the single cached mesh and would
        // change what the next row is compared with.
        SectorMeshCreator creator;
        const auto first = creator.CreateMesh(6.5f, 0.0f, 120.0f, 10, 1000, 1000);
        // Asked before the second CreateMesh, which stores the new values when it rebuilds and
        // would leave no difference to find.
        EXPECT_EQ(c.rebuilt, creator.checkDiff(c.radius, c.start, c.angle, c.segments, 1000, 1000)) << c.what;
        const auto second = creator.CreateMesh(c.radius, c.start, c.angle, c.segments, 1000, 1000);
        EXPECT_EQ(c.rebuilt, first != second) << c.what;
    }
}

// A sector warning: a renderer child with the fill material and a mesh holder.
struct SectorFill {
    engine::World world;
    GameObject* root = world.CreateGameObject("sector");
    shanxingkaihe* fill = nullptr;
    engine::MaterialPtr material = std::make_shared<engine::Material>("fill");

    explicit SectorFill(int mode = shanxingkaihe::shanxing) {
        // Inactive while it is put together, so that the mode, the radius and the children are in
        // place before the component starts.
        root->SetActive(false);
        GameObject* child = world.CreateGameObject("mesh");
        child->transform()->SetParent(root->transform(), false);
        child->AddComponent<engine::MeshFilter>();
        child->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        fill = root->AddComponent<shanxingkaihe>();
        fill->mode = mode;
    }
    // Reads through the component's own _Material pointer, so call it only after the object has
    // been activated and ticked.
    engine::Material& Used() { return *fill->_Material; }
};

TEST(shanxingkaihe, SectorModeScalesByRadiusAndSharesTheMesh) {
    SectorFill s;
    s.fill->radius = 13.0f;
    s.root->SetActive(true);
    s.world.Tick(0.02f);
    // The radius is applied by scaling the object and not by building a larger mesh: 13 / 6.5 = 2.
    ExpectNear(Vec3(2.0f), s.root->transform()->localScale());
    ASSERT_EQ(1u, s.fill->meshFilters.size());
    // The child shows the very mesh held in the cache, so changing that mesh would change what is
    // drawn.
    EXPECT_EQ(s.fill->creator.cacheMesh, s.fill->meshFilters[0]->sharedMesh());
    EXPECT_EQ(12u, s.fill->creator.cacheMesh->vertices.size());
}

TEST(shanxingkaihe, ATimerChangeRunsTheSectorFillAndDisablingResetsIt) {
    SectorFill s;
    s.root->SetActive(true);
    s.world.Tick(0.02f);
    // Nothing else is called: the component notices by itself that the timer differs from the time
    // it applied last, and starts the fill in the next frame.
    s.fill->m_Timer = 1.0f;
    s.world.Tick(0.25f);  // the fill starts: a = 0
    EXPECT_NEAR(-0.5f, s.Used().GetFloat("_Speed"), 1e-4f);
    s.world.Tick(0.25f);
    // The frame that starts the fill does not advance it, so after two ticks only one has counted:
    // 0.25 x 0.5 - 0.5 = -0.375.
    EXPECT_NEAR(0.25f * 0.5f - 0.5f, s.Used().GetFloat("_Speed"), 1e-4f);
    // Disabling resets the values at once, with no tick needed. The resting value of -0.4 is not
    // the -0.5 a fill starts from.
    s.fill->SetEnabled(false);
    EXPECT_FLOAT_EQ(-0.4f, s.Used().GetFloat("_Speed"));
    EXPECT_FLOAT_EQ(0.0f, s.fill->speed);
}

TEST(shanxingkaihe, AZeroFillTimeWritesTheEndOnceAndKeepsTheScrollSpeed) {
    SectorFill s;
    s.root->SetActive(true);
    s.world.Tick(0.02f);
    s.fill->m_Timer = 0.0f;
    // speed remembers the time applied last. With both at 0 there would be no change to notice, so
    // it is set apart from the timer to make the zero time count as new.
    s.fill->speed = 1.0f;  // as if another time had been applied
    s.world.Tick(0.02f);
    EXPECT_FLOAT_EQ(0.0f, s.Used().GetFloat("_Speed"));

    engine::World world;
    GameObject* circle = world.CreateGameObject("circle");
    circle->SetActive(false);
    auto* scroller = circle->AddComponent<engine::TextureScroller>();
    scroller->scrollSpeedV = 0.25f;
    auto* fill = circle->AddComponent<shanxingkaihe>();
    fill->mode = shanxingkaihe::yuanxing;
    fill->m_Timer = 2.0f;
    circle->SetActive(true);
    world.Tick(0.02f);
    // The scroll speed is -1 divided by the fill time, here -1 / 2, and it replaces the 0.25 set
    // above.
    EXPECT_FLOAT_EQ(-0.5f, scroller->scrollSpeedV);
    fill->m_Timer = 0.0f;
    world.Tick(0.02f);
    EXPECT_FLOAT_EQ(-0.5f, scroller->scrollSpeedV);  // no -1 / 0
    EXPECT_FLOAT_EQ(-0.07f, scroller->offsetV);
    EXPECT_EQ(1, scroller->restartCount());
}

TEST(shanxingkaihe, RectangleModeFillsFromMinusOneUpToThree) {
    engine::World world;
    GameObject* root = world.CreateGameObject("rect");
    root->SetActive(false);
    // The rectangle's renderer is looked up by this child name, so the test takes the constant
    // from the class.
    GameObject* child = world.CreateGameObject(shanxingkaihe::kRectChild);
    child->transform()->SetParent(root->transform(), false);
    auto material = std::make_shared<engine::Material>("rect");
    child->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    auto* fill = root->AddComponent<shanxingkaihe>();
    fill->mode = shanxingkaihe::juxing;
    root->SetActive(true);
    world.Tick(0.02f);
    // Stops the test here if the child was not found, because the lines below dereference the
    // material.
    ASSERT_TRUE(fill->_Material);
    fill->m_Timer = 1.0f;
    world.Tick(0.5f);
    EXPECT_NEAR(-1.0f, fill->_Material->GetFloat("_Speed"), 1e-4f);
    world.Tick(0.5f);  // a += 0.25
    // The value is 2a - 1: a = 0 gives -1 and a = 0.25 gives -0.5.
    EXPECT_NEAR(-0.5f, fill->_Material->GetFloat("_Speed"), 1e-4f);
    // Twenty more ticks would bring a to 5.25, far past the end. The value has to stop at 3, where
    // a is 2.
    for (int i = 0; i < 20; ++i)
        world.Tick(0.5f);
    EXPECT_NEAR(3.0f, fill->_Material->GetFloat("_Speed"), 1e-4f);
    // No scaling in this mode.
    ExpectNear(Vec3(1.0f), root->transform()->localScale());
}

TEST(shanxingkaihe, TheSectorOutlineIsGreyAndGreenWhileSelected) {
    SectorFill s;
    // Two segments keep the outline to six lines, the number expected for each colour below.
    s.fill->segments = 2;
    s.root->SetActive(true);
    s.world.Tick(0.02f);
    // Reads the command list anew at each call and keeps the order of drawing, so the grey lines
    // can be checked to come before the green ones.
    auto colors = [&] {
        std::vector<engine::Color> out;
        for (const engine::GizmoCommand& c : engine::Gizmos::Commands())
            if (c.shape == engine::GizmoShape::Line) out.push_back(c.color);
        return out;
    };
    // The editor flag, the selection and the gizmo list are shared by the whole process. They are
    // put back at the end, so a fatal assertion added between here and there would leave them
    // changed for later tests.
    const bool wasEditor = engine::Application::isEditor;
    engine::Application::isEditor = true;
    engine::Selection::Clear();
    s.world.DrawGizmos();
    EXPECT_EQ(std::vector<engine::Color>(6, engine::Color::gray()), colors());
    engine::Selection::Set({s.root});
    s.world.DrawGizmos();
    // Selecting the object adds a green outline after the grey one instead of replacing it. Twelve
    // lines and not eighteen also means that the earlier draw is no longer in the list.
    std::vector<engine::Color> both(6, engine::Color::gray());
    both.insert(both.end(), 6, engine::Color::green());
    EXPECT_EQ(both, colors());
    engine::Selection::Clear();
    engine::Gizmos::Clear();
    engine::Application::isEditor = wasEditor;
}

}  // namespace
