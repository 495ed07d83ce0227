// Collider components in a scene: the physics world follows transforms,
// layers, activation and enabling; Physics queries return the components;
// trigger enter and exit reach the game components of both objects.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshColliderUtils.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

// Slack for distances worked out in float. The miss value -1 goes through the same EXPECT_NEAR
// checks, which works because a real hit distance cannot come near it.
constexpr float kTol = 1e-3f;

// Writes "<object>.<handler>(<other object>)" for every trigger call.
class TriggerProbe : public GameBehaviour {
public:
    // Shared by all probes, so one list records the order of calls across different objects. It
    // outlives a single test, which is why the trigger tests drain it before they start.
    static inline Lines journal;
    // Optional hook that lets a test act from inside an enter call, for instance by destroying the
    // other object.
    std::function<void(Collider*)> onEnter;

    TriggerProbe() {
        // The handlers are bound by message name and get their argument as a std::any. The
        // any_cast in each one needs the stored type to be exactly Collider*; a pointer to a
        // derived collider type would throw std::bad_any_cast.
        RegisterMessage<TriggerProbe>("OnTriggerEnter", &TriggerProbe::OnTriggerEnter);
        RegisterMessage<TriggerProbe>("OnTriggerExit", &TriggerProbe::OnTriggerExit);
    }
    void OnTriggerEnter(const MessageArg& arg) {
        Collider* other = std::any_cast<Collider*>(arg);
        // The line is written before the hook runs, because the hook may destroy the other object
        // and its name could not be read afterwards.
        journal.push_back(name() + ".OnTriggerEnter(" + other->name() + ")");
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(const MessageArg& arg) {
        journal.push_back(name() + ".OnTriggerExit(" + std::any_cast<Collider*>(arg)->name() + ")");
    }
};

// Returns the calls since the last take and leaves the journal empty, so each check sees its own
// step's calls. The clear is needed because a moved-from vector is valid but has no guaranteed
// contents.
Lines TakeJournal() {
    Lines out = std::move(TriggerProbe::journal);
    TriggerProbe::journal.clear();
    return out;
}

// A cube of side 2 around the origin, with corners 0 to 3 at z = -1 and 4 to 7 at z = +1. Two
// triangles make each face, wound so that their normals point outwards: 0, 2, 1 gives -Z and 4, 5,
// 6 gives +Z.
std::shared_ptr<Mesh> CubeMesh() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                   {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    m->triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                    3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    return m;
}

// Casts along +Z and folds the answer into one number: the distance of the nearest hit, or -1 for
// a miss. That lets a table of steps hold hits and misses in the same column.
float CastZ(const Vec3& origin = Vec3(0.0f), uint32_t mask = Physics::DefaultRaycastLayers) {
    RaycastHit hit;
    return Physics::Raycast(origin, {0, 0, 1}, hit, kInfinity, mask) ? hit.distance : -1.0f;
}

}  // namespace

// A chain of changes to one box, each followed by a ray, so that a change which fails to reach the
// physics world shows up as a wrong distance.
TEST(PhysicsComponents, BoxColliderFollowsTransformLayerAndActivation) {
    World world;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetParent(parent->transform());
    auto* box = go->AddComponent<BoxCollider>();
    // The collider already exists when the object is moved, so the ray below must see the later
    // position. The default box has side 1, which puts its near face at 5 - 0.5 = 4.5.
    go->transform()->SetPosition({0, 0, 5});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.transform(), go->transform());
    EXPECT_NEAR(hit.distance, 4.5f, kTol);
    EXPECT_NEAR(hit.normal.z, -1.0f, kTol);

    struct Step {
        std::string name;
        std::function<void()> change;
        float distance;  // -1 for a miss with the default mask
    };
    // The steps build on each other, so their order matters. Scaling the parent by 2 takes the
    // local position 10 to 20 and the half size 0.5 to 1, giving 19. With size 2 and centre -1
    // along z, the box spans 8 to 10 locally and 16 to 20 in the world, giving 16. Moving the
    // parent to x = 5 leaves the box spanning x from 4 to 6, beside the ray at x = 0.
    const Step steps[] = {
        {"moved",
         [&] {
             go->transform()->SetPosition({0, 0, 10});
         },
         9.5f},
        {"parent scaled",
         [&] {
             parent->transform()->SetLocalScale({2, 2, 2});
         },
         19.0f},
        {"resized and offset",
         [&] {
             box->SetSize({1, 1, 2}), box->SetCenter({0, 0, -1});
         },
         16.0f},
        {"ignore-ray-cast layer", [&] { go->SetLayer(kIgnoreRaycastLayer); }, -1.0f},
        {"back on layer 8", [&] { go->SetLayer(8); }, 16.0f},
        {"collider disabled", [&] { box->SetEnabled(false); }, -1.0f},
        {"collider enabled", [&] { box->SetEnabled(true); }, 16.0f},
        {"parent inactive", [&] { parent->SetActive(false); }, -1.0f},
        {"parent active", [&] { parent->SetActive(true); }, 16.0f},
        {"moved off the ray",
         [&] {
             parent->transform()->SetPosition({5, 0, 0});
         },
         -1.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_NEAR(CastZ(), s.distance, kTol);
    }
    // The box is still on layer 8, so a mask with just that bit finds it and a mask with just bit
    // 9 does not. The distance is still 16 because the parent moved sideways only.
    EXPECT_NEAR(CastZ({5, 0, 0}, 1u << 8), 16.0f, kTol);
    EXPECT_EQ(CastZ({5, 0, 0}, 1u << 9), -1.0f);

    // Destroys the component and not its object, so the miss that follows shows that the shape
    // left the physics world with its collider.
    Object::DestroyImmediate(box);
    EXPECT_EQ(CastZ({5, 0, 0}), -1.0f);
}

// The physics world catches up only when something changed since the last
// query: every way of changing what a collider is must still reach it.
TEST(PhysicsComponents, QueriesBetweenChangesSeeEveryChangeAndRepeatsSeeTheSame) {
    // Three levels of objects, with the collider on the lowest, so that a change two levels up has
    // to travel down through an object that has no collider itself.
    World world;
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid");
    mid->transform()->SetParent(root->transform());
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetParent(mid->transform());
    go->AddComponent<BoxCollider>();
    go->transform()->SetLocalPosition({0, 0, 5});
    GameObject* other = GameObject::Create("Other");
    other->transform()->SetPosition({0, 0, 10});
    // Filled in by one step and destroyed by the next, so it has to live outside both lambdas.
    GameObject* front = nullptr;

    struct Step {
        std::string name;
        std::function<void()> change;
        float distance;  // -1 for a miss
    };
    // Cumulative steps. With the root at z = 2 the box sits at 7 and is hit at 6.5; turning the
    // root by 90 degrees about Y swings it off the ray. Reparented with its local z of 5 kept, it
    // lands at 10 + 5 = 15, giving 14.5. The sphere in front has the default radius 0.5 at z = 2,
    // giving 1.5. The moves made while the collider is disabled must not be lost: once enabled, it
    // is hit at 30 + 5 - 0.5 = 34.5.
    const Step steps[] = {
        {"first query", [] {}, 4.5f},
        {"nothing changed", [] {}, 4.5f},
        {"grandparent moved",
         [&] {
             root->transform()->SetPosition({0, 0, 2});
         },
         6.5f},
        {"grandparent rotated away",
         [&] {
             root->transform()->SetRotation(Euler({0, 90, 0}));
         },
         -1.0f},
        {"grandparent rotated back", [&] { root->transform()->SetRotation(Quat(1, 0, 0, 0)); }, 6.5f},
        {"reparented keeping the local place", [&] { go->transform()->SetParent(other->transform(), false); },
         14.5f},
        {"new parent inactive", [&] { other->SetActive(false); }, -1.0f},
        {"still inactive", [] {}, -1.0f},
        {"new parent active", [&] { other->SetActive(true); }, 14.5f},
        {"a collider added in front",
         [&] {
             front = GameObject::Create("Front");
             front->transform()->SetPosition({0, 0, 2});
             front->AddComponent<SphereCollider>();
         },
         1.5f},
        {"its object destroyed", [&] { Object::DestroyImmediate(front); }, 14.5f},
        {"trigger", [&] { go->GetComponent<BoxCollider>()->SetIsTrigger(true); }, 14.5f},
        {"disabled", [&] { go->GetComponent<BoxCollider>()->SetEnabled(false); }, -1.0f},
        {"parent moved while disabled",
         [&] {
             other->transform()->SetPosition({0, 0, 20});
         },
         -1.0f},
        {"moved again",
         [&] {
             other->transform()->SetPosition({0, 0, 30});
         },
         -1.0f},
        {"enabled where it is now", [&] { go->GetComponent<BoxCollider>()->SetEnabled(true); }, 34.5f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        // Casting once per step matters: each query may bring the physics world up to date, so the
        // next change has to be noticed afresh.
        EXPECT_NEAR(CastZ(), s.distance, kTol);
    }
}

TEST(PhysicsComponents, EachColliderTypeIsHitWhereItsShapeIs) {
    struct Case {
        std::string name;
        std::function<Collider*(GameObject*)> add;
        Vec3 origin;
        float distance;  // -1 for a miss
    };
    // The object stands at z = 5. The sphere's centre offset moves it to 6, and radius 1 gives 5.
    // The capsule's upper cap is centred at y = 1.5 - 0.25 = 1.25, so a ray at y = 1.4 passes 0.15
    // above that centre and enters sqrt(0.0625 - 0.0225) = 0.2 before z = 5, at 4.8. From the
    // cube's middle, the hollow mesh gives its wall at distance 1, while the convex one counts as
    // solid and is skipped.
    const Case cases[] = {
        {"sphere with centre offset",
         [](GameObject* go) {
             auto* c = go->AddComponent<SphereCollider>();
             c->SetRadius(1), c->SetCenter({0, 0, 1});
             return c;
         },
         {0, 0, 0},
         5.0f},
        {"capsule",
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->SetRadius(0.25f), c->SetHeight(3);
             return c;
         },
         {0, 1.4f, 0},
         4.8f},
        {"mesh, from inside it hits the wall",
         [](GameObject* go) {
             auto* c = go->AddComponent<MeshCollider>();
             c->SetSharedMesh(CubeMesh());
             return c;
         },
         {0, 0, 5},
         1.0f},
        {"convex mesh, from inside it is not hit",
         [](GameObject* go) {
             auto* c = go->AddComponent<MeshCollider>();
             c->SetSharedMesh(CubeMesh());
             c->SetConvex(true);
             return c;
         },
         {0, 0, 5},
         -1.0f},
        {"convex mesh from outside",
         [](GameObject* go) {
             auto* c = go->AddComponent<MeshCollider>();
             c->SetSharedMesh(CubeMesh());
             c->SetConvex(true);
             return c;
         },
         {0, 0, 0},
         4.0f},
        {"mesh collider without a mesh",
         [](GameObject* go) { return go->AddComponent<MeshCollider>(); },
         {0, 0, 0},
         -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the shapes of earlier cases out of the ray's way.
        World world;
        GameObject* go = GameObject::Create("Shape");
        go->transform()->SetPosition({0, 0, 5});
        Collider* collider = c.add(go);
        RaycastHit hit;
        const bool got = Physics::Raycast(c.origin, {0, 0, 1}, hit);
        // A negative distance in the table means a miss, and the hit is read only when there was
        // one.
        EXPECT_EQ(got, c.distance >= 0);
        if (got) {
            EXPECT_EQ(hit.collider, collider);
            EXPECT_NEAR(hit.distance, c.distance, kTol);
        }
    }
}

// A triangle index beyond the vertex list must end in a log message and a collider that rays pass
// through, not in an exception that reaches the caller of the query.
TEST(PhysicsComponents, BadMeshIsReportedAndNeverHit) {
    World world;
    LogCapture log;
    GameObject* go = GameObject::Create("Broken");
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    // Index 7 with three vertices. The ray at (0.2, 0.2) would cross this triangle if the last
    // index were 2, so the miss comes from the bad index and not from the aim.
    mesh->triangles = {0, 1, 7};
    go->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0.2f, 0.2f, 0}, {0, 0, 1}, hit));
    EXPECT_TRUE(log.Contains("Collider on 'Broken' has a bad mesh"));
}

TEST(PhysicsComponents, QueriesReturnComponentsAndCopiesCollideToo) {
    World world;
    GameObject* near = GameObject::Create("Near");
    near->transform()->SetPosition({0, 0, 3});
    auto* nearBox = near->AddComponent<BoxCollider>();
    // The copy must get a collider of its own: the checks below need a pointer that differs from
    // the original's, and a hit at the copy's position.
    GameObject* far = world.Instantiate(near, {0, 0, 8}, Quat(1, 0, 0, 0));
    far->SetName("Far");
    auto* farBox = far->GetComponent<BoxCollider>();
    ASSERT_NE(farBox, nullptr);
    ASSERT_NE(farBox, nearBox);

    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, nearBox);
    EXPECT_EQ(hits[1].collider, farBox);
    EXPECT_NEAR(hits[1].distance, 7.5f, kTol);
    // The near box is hit at 2.5 and the far one at 7.5, so a limit of 5 keeps one of them.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 5.0f).size(), 1u);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // This query box spans z from 3.5 to 7.5, exactly between the back of the near box and the
    // front of the far one, so both are found by touching alone.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 5.5f}, {0.5f, 0.5f, 2}), (std::vector<Collider*>{nearBox, farBox}));
    EXPECT_EQ(Physics::OverlapBox({0, 0, 8}, {0.1f, 0.1f, 0.1f}), (std::vector<Collider*>{farBox}));
}

TEST(PhysicsComponents, TriggerEnterAndExitReachBothObjectsAtTheFixedStep) {
    World world;
    // Drops whatever an earlier test left in the shared journal.
    TakeJournal();
    GameObject* zone = GameObject::Create("Zone");
    auto* zoneBox = zone->AddComponent<BoxCollider>();
    zoneBox->SetSize({2, 2, 2});
    zoneBox->SetIsTrigger(true);
    zone->AddComponent<TriggerProbe>();
    GameObject* ball = GameObject::Create("Ball");
    auto* ballCollider = ball->AddComponent<SphereCollider>();
    ball->AddComponent<TriggerProbe>();
    ball->transform()->SetPosition({5, 0, 0});
    // A solid pair never reports.
    GameObject* wall = GameObject::Create("Wall");
    wall->AddComponent<BoxCollider>();
    // The wall overlaps the ball at its starting place, so the first tick has a touching pair with
    // no trigger in it.
    wall->transform()->SetPosition({5, 0.5f, 0});

    world.Tick(0.02f);
    EXPECT_EQ(TakeJournal(), Lines{});

    struct Step {
        std::string name;
        std::function<void()> change;
        Lines expected;
    };
    // The zone reaches x = 1 and the ball has radius 0.5, so the ball overlaps at 1.4, is clear at
    // 1.6 and just touches at 1.5, which counts as entering. Disabling a collider, deactivating an
    // object or clearing the last trigger flag ends the pair like moving away does, and the exit
    // still reaches the side that was switched off. The zone is called first throughout, even when
    // the ball is the trigger.
    const Step steps[] = {
        {"ball moves in",
         [&] {
             ball->transform()->SetPosition({1.4f, 0, 0});
         },
         {"Zone.OnTriggerEnter(Ball)", "Ball.OnTriggerEnter(Zone)"}},
        {"ball stays", [] {}, {}},
        {"ball leaves",
         [&] {
             ball->transform()->SetPosition({1.6f, 0, 0});
         },
         {"Zone.OnTriggerExit(Ball)", "Ball.OnTriggerExit(Zone)"}},
        {"ball touches the face",
         [&] {
             ball->transform()->SetPosition({1.5f, 0, 0});
         },
         {"Zone.OnTriggerEnter(Ball)", "Ball.OnTriggerEnter(Zone)"}},
        {"ball collider disabled",
         [&] { ballCollider->SetEnabled(false); },
         {"Zone.OnTriggerExit(Ball)", "Ball.OnTriggerExit(Zone)"}},
        {"ball collider enabled",
         [&] { ballCollider->SetEnabled(true); },
         {"Zone.OnTriggerEnter(Ball)", "Ball.OnTriggerEnter(Zone)"}},
        {"zone deactivated",
         [&] { zone->SetActive(false); },
         {"Zone.OnTriggerExit(Ball)", "Ball.OnTriggerExit(Zone)"}},
        {"zone active again",
         [&] { zone->SetActive(true); },
         {"Zone.OnTriggerEnter(Ball)", "Ball.OnTriggerEnter(Zone)"}},
        {"zone no longer a trigger",
         [&] { zoneBox->SetIsTrigger(false); },
         {"Zone.OnTriggerExit(Ball)", "Ball.OnTriggerExit(Zone)"}},
        {"the ball is the trigger",
         [&] { ballCollider->SetIsTrigger(true); },
         {"Zone.OnTriggerEnter(Ball)", "Ball.OnTriggerEnter(Zone)"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        // Long enough to run a fixed step, where the pairs are compared with those of the step
        // before.
        world.Tick(0.02f);
        EXPECT_EQ(TakeJournal(), s.expected);
    }

    // Calls come at the fixed step only: a frame without one reports nothing.
    ball->transform()->SetPosition({9, 0, 0});
    world.Tick(0.005f);
    EXPECT_EQ(TakeJournal(), Lines{});
    world.Tick(0.02f);
    EXPECT_EQ(TakeJournal(), (Lines{"Zone.OnTriggerExit(Ball)", "Ball.OnTriggerExit(Zone)"}));
}

TEST(PhysicsComponents, DestroyingAColliderInsideATriggerEndsThePairQuietly) {
    World world;
    TakeJournal();
    GameObject* zone = GameObject::Create("Zone");
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneProbe = zone->AddComponent<TriggerProbe>();
    GameObject* a = GameObject::Create("A");
    a->AddComponent<SphereCollider>();
    a->AddComponent<TriggerProbe>();
    GameObject* b = GameObject::Create("B");
    // B has no probe, so its contact appears in the journal only through the zone's lines.
    b->AddComponent<SphereCollider>();
    b->transform()->SetPosition({0.2f, 0, 0});
    // The zone's handler destroys A at once on its enter: A's own enter call
    // and A's later exit are dropped, B is unaffected.
    zoneProbe->onEnter = [&](Collider* other) {
        // The same hook runs again for B after A is gone, so it compares the pointer and does not
        // read through it.
        if (other->gameObject() == a) Object::DestroyImmediate(a);
    };
    world.Tick(0.02f);
    EXPECT_EQ(TakeJournal(), (Lines{"Zone.OnTriggerEnter(A)", "Zone.OnTriggerEnter(B)"}));
    // The pair with A ended through its destruction, so this step must bring no exit for it, and
    // no second enter for B, which is still inside.
    world.Tick(0.02f);
    EXPECT_EQ(TakeJournal(), Lines{});
    b->transform()->SetPosition({5, 0, 0});
    world.Tick(0.02f);
    EXPECT_EQ(TakeJournal(), (Lines{"Zone.OnTriggerExit(B)"}));
}

TEST(PhysicsComponents, CollidersAndCamerasCanBeAddedByTypeName) {
    // The names are registered first because the loop below creates components from their names
    // alone.
    RegisterColliderTypes();
    RegisterCameraType();
    World world;
    GameObject* go = GameObject::Create("Named");
    struct Case {
        const char* name;
        bool (*isType)(Component*);
    };
    // Each check is a dynamic_cast, so a name bound to the wrong class fails even if the reported
    // type name looks right.
    const Case cases[] = {
        {"BoxCollider", [](Component* c) { return dynamic_cast<BoxCollider*>(c) != nullptr; }},
        {"SphereCollider", [](Component* c) { return dynamic_cast<SphereCollider*>(c) != nullptr; }},
        {"CapsuleCollider", [](Component* c) { return dynamic_cast<CapsuleCollider*>(c) != nullptr; }},
        {"MeshCollider", [](Component* c) { return dynamic_cast<MeshCollider*>(c) != nullptr; }},
        {"Camera", [](Component* c) { return dynamic_cast<Camera*>(c) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Component* added = go->AddComponent(c.name);
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(c.isType(added));
        EXPECT_EQ(added->TypeName(), c.name);
    }
    // The abstract base is found by name but not made.
    EXPECT_EQ(go->GetComponents("Collider").size(), 4u);
    LogCapture log;
    EXPECT_EQ(go->AddComponent("Collider"), nullptr);
}

// ---- Mesh colliders from renderers ----

TEST(MeshColliderUtils, FilterMeshAndBakedSkinnedPose) {
    engine::World world;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "hull";
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->triangles = {0, 1, 2};

    engine::GameObject* plain = world.CreateGameObject("plain");
    // A collider is added even when there is no filter, and its mesh pointer is null.
    EXPECT_FALSE(engine::AddMeshColliderFromFilter(*plain)->sharedMesh());  // no filter: no mesh
    engine::GameObject* filtered = world.CreateGameObject("filtered");
    filtered->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    // Compares pointers: the collider shares the filter's mesh and does not get a copy.
    EXPECT_EQ(engine::AddMeshColliderFromFilter(*filtered)->sharedMesh(), mesh);

    engine::GameObject* skinned = world.CreateGameObject("skinned");
    auto* renderer = skinned->AddComponent<engine::SkinnedMeshRenderer>();
    auto* collider = skinned->AddComponent<engine::MeshCollider>();
    // With no mesh set, baking still returns a mesh object, just one without vertices, so the
    // result can be dereferenced.
    EXPECT_TRUE(engine::BakeSkinnedMesh(*renderer)->vertices.empty());  // nothing to bake
    renderer->SetSharedMesh(mesh);
    engine::SetBakedSkinnedMesh(*collider, *renderer);
    ASSERT_TRUE(collider->sharedMesh());
    // The baked pose is a separate mesh, so the shared source is not what the collider holds. The
    // name and triangle indices carry over from the source.
    EXPECT_NE(collider->sharedMesh(), mesh);
    EXPECT_EQ(collider->sharedMesh()->name, "hull");
    EXPECT_EQ(collider->sharedMesh()->triangles, mesh->triangles);
}
