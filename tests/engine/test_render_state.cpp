// Recorded render and animation state: per-renderer material instances,
// renderer copies, the cube primitive, and animation-graph connections
// when playables and graphs go away.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/anim/Playable.h"
#include "engine/physics/Collider.h"
#include "engine/render/Primitive.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Follows render and animation objects as they are shared, copied and destroyed, and checks who
// still holds what afterwards. The material test goes from a shared material through the first
// material() call, which swaps in a private copy, and on to a cloned object. The primitive test
// looks at the components a created cube or sphere carries and at finding types by name. The graph
// test rewires a few playables and takes a successful Connect as the sign that a port has been
// freed.
TEST(RenderState, MaterialIsAPerRendererCopyMadeOnceAndSharedAfterwards) {
    World world;
    auto shared = std::make_shared<Material>("stone");
    shared->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    auto* a = world.CreateGameObject("a")->AddComponent<MeshRenderer>();
    auto* b = world.CreateGameObject("b")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    const MaterialPtr mine = a->material();
    EXPECT_NE(shared, mine);
    EXPECT_EQ(mine, a->material());        // the same copy on every access
    EXPECT_EQ(mine, a->sharedMaterial());  // and installed
    EXPECT_EQ("stone (Instance)", mine->name());
    // Recolouring the copy must leave the source grey, and b, which has not called material(),
    // must still hold the shared one.
    mine->SetColor(Color::red());
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1), shared->color());
    EXPECT_EQ(shared, b->sharedMaterial());

    // A copied object gets its own instance, not the original's.
    GameObject* clone = world.Instantiate(a->gameObject());
    auto* c = clone->GetComponent<MeshRenderer>();
    // The clone starts from the red already set on a's instance, so it is a new object with the
    // current values, not a fresh copy of the grey shared material.
    EXPECT_NE(mine, c->material());
    EXPECT_EQ(Color::red(), c->material()->color());

    // With no material assigned there is nothing to copy, so material() gives null instead of
    // making an empty instance.
    auto* none = world.CreateGameObject("none")->AddComponent<MeshRenderer>();
    EXPECT_EQ(nullptr, none->material());
}

TEST(RenderState, PrimitivesAndComponentNames) {
    World world;
    GameObject* cube = Primitive::Create(PrimitiveType::Cube);
    EXPECT_EQ("Cube", cube->name());
    ASSERT_NE(nullptr, cube->GetComponent<MeshRenderer>());
    EXPECT_NE(nullptr, cube->GetComponent<MeshRenderer>()->sharedMaterial());
    EXPECT_NE(nullptr, cube->GetComponent<BoxCollider>());
    for (const char* name : {"MeshRenderer", "TrailRenderer", "Renderer", "Animator", "AudioSource"})
        EXPECT_NE(nullptr, ComponentTypes::Find(name)) << name;
    EXPECT_NE(nullptr, cube->AddComponent("AudioSource"));

    GameObject* sphere = Primitive::Create(PrimitiveType::Sphere);
    EXPECT_EQ("Sphere", sphere->name());
    ASSERT_NE(nullptr, sphere->GetComponent<MeshRenderer>());
    EXPECT_NE(nullptr, sphere->GetComponent<MeshRenderer>()->sharedMaterial());
    ASSERT_NE(nullptr, sphere->GetComponent<SphereCollider>());
    // A radius of 0.5 makes the sphere one unit across.
    EXPECT_FLOAT_EQ(0.5f, sphere->GetComponent<SphereCollider>()->radius());
    EXPECT_EQ(nullptr, sphere->GetComponent<BoxCollider>());
}

TEST(RenderState, DestroyingPlayablesAndGraphsFreesTheirConnections) {
    auto graph = PlayableGraph::Create();
    auto mixer = graph.CreateAnimationMixer(1);
    auto top = graph.CreateAnimationMixer(1);
    auto clip = graph.CreateAnimationClip("idle");
    // Builds the chain clip, mixer, top, so that the destroy below takes out the middle link.
    ASSERT_TRUE(graph.Connect(clip, 0, mixer, 0));
    ASSERT_TRUE(graph.Connect(mixer, 0, top, 0));
    EXPECT_EQ(mixer, top.GetInput(0));
    EXPECT_FALSE(graph.Connect(mixer, 0, mixer, 0));  // not to itself

    // Clip and top remain, hence the count of 2. Both of the mixer's connections go with it: top's
    // input 0 and the clip's output 0.
    graph.DestroyPlayable(mixer);
    EXPECT_EQ(2, graph.GetPlayableCount());
    EXPECT_FALSE(top.GetInput(0).IsValid());
    EXPECT_TRUE(graph.Connect(clip, 0, top, 0));  // the clip's output is free again

    mixer = graph.CreateAnimationMixer(2);
    graph.Disconnect(top, 0);
    ASSERT_TRUE(graph.Connect(clip, 0, mixer, 1));
    // The clip feeds input 1, the slot lost when the count drops from 2 to 1. The next Connect
    // succeeds only if that also released the clip's output; top's input 0 was freed by
    // Disconnect.
    mixer.SetInputCount(1);  // cuts input 1 and its connection
    EXPECT_TRUE(graph.Connect(clip, 0, top, 0));

    auto other = PlayableGraph::Create();
    auto foreign = other.CreateAnimationMixer(1);
    EXPECT_FALSE(graph.Connect(clip, 0, foreign, 0));

    // Handles outlive their graph: IsValid answers false on them, while calls that need the graph
    // throw.
    graph.Destroy();
    EXPECT_FALSE(clip.IsValid());
    EXPECT_FALSE(top.IsValid());
    EXPECT_THROW(top.SetInputWeight(0, 1), std::invalid_argument);
    EXPECT_THROW(graph.CreateAnimationMixer(1), std::invalid_argument);
}

}  // namespace
