// Lifecycle calls of game components: when each call happens, in what order,
// and how activation, enabling and destruction change them.

#include <gtest/gtest.h>

#include "SceneProbe.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;
using enginetest::Probe;
using enginetest::TakeJournal;
using Lines = std::vector<std::string>;

namespace {

// One row of the scenario table. The act callback gets a new World per row, and expected is
// compared for exact equality, so an extra, lacking or reordered call fails the row.
struct LifecycleCase {
    const char* name;
    std::function<void(World&)> act;  // Builds, ticks and changes things.
    Lines expected;                   // The whole journal afterwards.
};

// Sets the active state before adding the Probe, and that order matters: with active false the
// Probe lands on an inactive object and journals nothing yet, while with true its Awake and
// OnEnable are journaled before this returns. Create takes no world argument, so the callers
// construct a World first.
GameObject* WithProbe(const char* name, bool active = true) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(active);
    go->AddComponent<Probe>();
    return go;
}

}  // namespace

TEST(Lifecycle, CallOrderAcrossScenarios) {
    const float dt = 0.02f;  // one fixed step per frame
    const LifecycleCase cases[] = {
        {"added to an active object: Awake and OnEnable at once, Start before the first Update",
         [&](World& w) {
             // WithProbe itself journals Awake and OnEnable. The fixed steps of a frame come
             // before Start, so the first Tick yields no FixedUpdate although dt covers a whole
             // step; the second Tick does, as the Probe has started by then.
             WithProbe("A");
             w.Tick(dt);
             w.Tick(dt);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.FixedUpdate", "A.Update",
          "A.LateUpdate"}},
        {"added to an inactive object: nothing until the first activation",
         [&](World& w) {
             GameObject* go = WithProbe("A", false);
             w.Tick(dt);
             // The Tick before this leaves the journal empty. Activation then runs the postponed
             // Awake and OnEnable inside the call, and the next Tick brings Start.
             go->SetActive(true);
             w.Tick(dt);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
        {"a disabled component is awoken but neither enabled nor started",
         [&](World& w) {
             GameObject* go = GameObject::Create("A");
             go->SetActive(false);
             // The component must be disabled while the object is still inactive; on an active
             // object AddComponent would already have run OnEnable. Activation then gives just
             // Awake, the first Tick adds nothing, and SetEnabled(true) gives OnEnable before the
             // second Tick starts it.
             go->AddComponent<Probe>()->SetEnabled(false);
             go->SetActive(true);
             w.Tick(dt);
             go->GetComponent<Probe>()->SetEnabled(true);
             w.Tick(dt);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
        {"disable and enable: OnDisable/OnEnable each time, Start only once",
         [&](World& w) {
             GameObject* go = WithProbe("A");
             w.Tick(dt);
             // OnDisable runs inside this call and the following Tick adds no entry. After
             // re-enabling, the frame opens with FixedUpdate instead of Start, because the
             // component was already started in the first frame.
             go->GetComponent<Probe>()->SetEnabled(false);
             w.Tick(dt);
             go->GetComponent<Probe>()->SetEnabled(true);
             w.Tick(dt);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnEnable",
          "A.FixedUpdate", "A.Update", "A.LateUpdate"}},
        {"deactivating a parent disables the child; reactivating enables it again",
         [&](World&) {
             GameObject* parent = GameObject::Create("P");
             GameObject* child = WithProbe("C");
             // Moving the child under an active parent journals nothing, as its effective state
             // does not change. Later the child keeps its own activeSelf flag while the parent is
             // off, which is why reactivating the parent alone is enough to enable it again.
             child->transform()->SetParent(parent->transform());
             parent->SetActive(false);
             EXPECT_FALSE(child->activeInHierarchy());
             EXPECT_TRUE(child->activeSelf());
             parent->SetActive(true);
         },
         {"C.Awake", "C.OnEnable", "C.OnDisable", "C.OnEnable"}},
        {"Destroy is deferred to the end of the frame",
         [&](World& w) {
             GameObject* go = WithProbe("A");
             w.Tick(dt);
             Object::Destroy(go);
             EXPECT_EQ(GameObject::Find("A"), go);  // still alive and listed
             // The doomed object still gets FixedUpdate, Update and LateUpdate in this frame;
             // OnDisable and OnDestroy follow them, and from then on Find no longer returns it.
             w.Tick(dt);
             EXPECT_EQ(GameObject::Find("A"), nullptr);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.FixedUpdate", "A.Update",
          "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
        {"DestroyImmediate runs OnDisable and OnDestroy at once",
         [&](World& w) {
             GameObject* go = WithProbe("A");
             w.Tick(dt);
             Object::DestroyImmediate(go);
             // Adds nothing to the journal, which shows that the destroyed Probe has left the
             // dispatch lists.
             w.Tick(dt);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
        {"Destroy during Update: the victim still runs this frame's calls",
         [&](World& w) {
             WithProbe("A");
             GameObject* b = WithProbe("B");
             w.Tick(dt);
             // Drops the entries of setup and first frame, so that the expected list covers just
             // the frame in which the destruction happens.
             TakeJournal();
             // A was created first and is updated first, so B is marked before its own Update has
             // run. It nevertheless completes Update and LateUpdate before it is torn down.
             GameObject::Find("A")->GetComponent<Probe>()->onUpdate = [b](Probe&) { Object::Destroy(b); };
             w.Tick(dt);
         },
         {"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate",
          "B.OnDisable", "B.OnDestroy"}},
        {"DestroyImmediate during Update: the victim gets no further calls",
         [&](World& w) {
             WithProbe("A");
             GameObject* b = WithProbe("B");
             w.Tick(dt);
             TakeJournal();
             // B has already had its FixedUpdate when A's Update destroys it. Its two teardown
             // calls therefore appear in the middle of the Update pass, and the pass goes on
             // without B.Update or B.LateUpdate.
             GameObject::Find("A")->GetComponent<Probe>()->onUpdate = [b](Probe&) {
                 Object::DestroyImmediate(b);
             };
             w.Tick(dt);
         },
         {"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.OnDisable", "B.OnDestroy", "A.LateUpdate"}},
        {"an object that never became active gets no destroy call",
         [&](World&) { Object::DestroyImmediate(WithProbe("A", false)); },
         {}},
        {"destroying a parent tears down the children, parent first",
         [&](World&) {
             GameObject* p = WithProbe("P");
             WithProbe("C")->transform()->SetParent(p->transform());
             // Discards the Awake and OnEnable entries of both objects. What remains shows that
             // the whole tree is disabled before the first OnDestroy runs.
             TakeJournal();
             Object::DestroyImmediate(p);
         },
         {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},
        {"a component added during Update starts on the next frame",
         [&](World& w) {
             GameObject* a = WithProbe("A");
             w.Tick(dt);
             TakeJournal();
             a->GetComponent<Probe>()->onUpdate = [](Probe& self) {
                 // Clears the hook on its first run; otherwise the second Tick would create
                 // another B.
                 self.onUpdate = nullptr;
                 // B wakes and is enabled inside A's Update, but has not started, so it gets no
                 // LateUpdate in this frame. In the next frame Start comes after the fixed step,
                 // so B has no FixedUpdate there either.
                 GameObject::Create("B")->AddComponent<Probe>();
             };
             w.Tick(dt);
             w.Tick(dt);
         },
         {"A.FixedUpdate", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate", "A.FixedUpdate", "B.Start",
          "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}},
        {"activating a tree: each object in pre-order, Awake then OnEnable per component",
         [&](World&) {
             GameObject* p = WithProbe("P", false);
             // A second Probe on the same object shows the grouping: the first component gets
             // Awake and OnEnable before the second gets its Awake.
             p->AddComponent<Probe>();
             GameObject* c = GameObject::Create("C");
             c->transform()->SetParent(p->transform());
             c->AddComponent<Probe>();  // under an inactive parent: waits
             p->SetActive(true);
         },
         {"P.Awake", "P.OnEnable", "P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}},
        {"Destroy of a component is deferred and leaves the object",
         [&](World& w) {
             GameObject* go = WithProbe("A");
             w.Tick(dt);
             // Names the component, not the object. The Probe finishes the frame and is then
             // removed, while A can still be found.
             Object::Destroy(go->GetComponent<Probe>());
             w.Tick(dt);
             EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
             EXPECT_NE(GameObject::Find("A"), nullptr);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.FixedUpdate", "A.Update",
          "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
        {"deactivating itself in OnEnable leaves it disabled and never started",
         [&](World& w) {
             GameObject* go = GameObject::Create("A");
             go->SetActive(false);
             go->AddComponent<Probe>();
             // Added after the Probe, so the Probe is already enabled when this OnEnable switches
             // the object off halfway through the activation. The Probe then gets its OnDisable,
             // and the Tick finds nothing to start.
             struct Off : GameBehaviour {
                 void OnEnable() override { gameObject()->SetActive(false); }
             };
             go->AddComponent<Off>();
             go->SetActive(true);
             w.Tick(dt);
         },
         {"A.Awake", "A.OnEnable", "A.OnDisable"}},
        {"removing a component runs its disable and destroy calls",
         [&](World&) {
             GameObject* go = WithProbe("A");
             // Unlike Destroy, this needs no Tick: both teardown calls have run and GetComponent
             // returns null as soon as it returns.
             go->RemoveComponent(go->GetComponent<Probe>());
             EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
         },
         {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal outlives a World, so entries left by an earlier test would otherwise show up
        // in this row.
        TakeJournal();
        {
            // The inner scope ends this World before the next row builds its own. The journal is
            // compared while the World is still alive, because its teardown journals OnDisable and
            // OnDestroy for surviving Probes; the TakeJournal after the scope throws those away.
            World world;
            c.act(world);
            EXPECT_EQ(TakeJournal(), c.expected);
        }
        TakeJournal();
    }
}

// Each component enabled and active gets exactly one Update per frame, however
// often the receivers were switched on and off (the dispatch lists reuse and
// compact their slots).
TEST(Lifecycle, UpdateListsStayExactUnderHeavyToggling) {
    struct Count : GameBehaviour {
        int updates = 0;
        void Update() override { ++updates; }
    };
    World world;
    std::vector<Count*> all;
    std::vector<int> expected(60, 0);
    for (int i = 0; i < 60; ++i)
        all.push_back(GameObject::Create("n")->AddComponent<Count>());
    world.Tick(0.001f);  // Start, first Update
    for (int i = 0; i < 60; ++i)
        expected[i] = 1;
    unsigned seed = 12345;
    // 40 frames with 25 toggles each make 1000 switches over 60 components, so a component may
    // flip several times between two frames and end where it began.
    for (int frame = 0; frame < 40; ++frame) {
        for (int k = 0; k < 25; ++k) {
            // The fixed seed and the defined wrap-around of unsigned arithmetic make each run
            // identical. With 32-bit unsigned the first value is 3554416254: shifted by 8 and
            // taken modulo 60 it picks component 18, and bit 4 is set, so that component's enabled
            // flag flips.
            seed = seed * 1103515245u + 12345u;
            Count* c = all[(seed >> 8) % all.size()];
            if ((seed >> 4) & 1)
                c->SetEnabled(!c->enabled());
            else
                c->gameObject()->SetActive(!c->gameObject()->activeSelf());
        }
        world.Tick(0.001f);
        // Reading the state after the Tick is valid because Count::Update changes no flags, so it
        // is the same state the dispatch saw. Both the component's flag and its object's must be
        // on to count.
        for (int i = 0; i < 60; ++i)
            if (all[i]->isActiveAndEnabled()) ++expected[i];
    }
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(all[i]->updates, expected[i]) << "component " << i;
}

TEST(Lifecycle, HandlesReadMissingAfterDestruction) {
    World world;
    GameObject* go = WithProbe("A");
    Ref<GameObject> object(go);
    Ref<Probe> probe(go->GetComponent<Probe>());
    Ref<Transform> transform(go->transform());
    // Converts a handle to the derived type into one to its base; it must go missing together with
    // the original.
    Ref<Component> asBase = probe;
    Object::Destroy(go);
    // Destroy has merely scheduled the removal, so the handles still resolve until the Tick below
    // completes it, for the object as well as its components.
    EXPECT_TRUE(object && probe && transform);
    world.Tick(0.01f);
    EXPECT_FALSE(object);
    EXPECT_EQ(probe.Get(), nullptr);
    EXPECT_EQ(transform.Get(), nullptr);
    EXPECT_EQ(asBase.Get(), nullptr);
    EXPECT_TRUE(object.IsMissing());
    EXPECT_FALSE(Ref<GameObject>().IsMissing());  // never set is not "missing"
}

TEST(Lifecycle, ExceptionInUpdateIsLoggedAndOthersStillRun) {
    World world;
    GameObject* a = WithProbe("A");
    WithProbe("B");
    // The Probe journals A.Update before it calls the hook, so the entry appears despite the
    // throw. The exception costs A neither its LateUpdate nor B its Update.
    a->GetComponent<Probe>()->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    world.Tick(0.005f);  // short frames: no fixed step yet
    TakeJournal();
    LogCapture capture;
    world.Tick(0.005f);
    EXPECT_EQ(TakeJournal(), (Lines{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    // The logged text is the object's name, a colon and the exception's what() text.
    EXPECT_EQ(capture.Texts(LogType::Exception), (Lines{"A: boom"}));
}

TEST(Lifecycle, ApplicationEventsReachActiveEnabledComponents) {
    World world;
    WithProbe("A");
    WithProbe("Off", false);
    // Covers the other way to be switched off: here the object is active and the component
    // disabled, while the object above is inactive with an enabled component.
    GameObject::Create("Disabled")->AddComponent<Probe>()->SetEnabled(false);
    TakeJournal();
    world.ApplicationPause(true);
    world.ApplicationFocus(false);
    world.ApplicationQuit();
    EXPECT_EQ(TakeJournal(), (Lines{"A.Pause(true)", "A.Focus(false)", "A.Quit"}));
}

TEST(Lifecycle, WorldTeardownRunsDisableAndDestroy) {
    {
        World world;
        WithProbe("A");
        // No Tick has run, so the Probe is awake and enabled but not started; ending the World
        // must still disable and destroy it.
        TakeJournal();
    }
    EXPECT_EQ(TakeJournal(), (Lines{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(World::Current(), nullptr);
}

TEST(Lifecycle, LayerOutsideRangeIsRejected) {
    World world;
    GameObject* go = GameObject::Create("A");
    LogCapture capture;
    go->SetLayer(5);
    // 32 and -1 are both refused: each logs one error and leaves the layer at 5.
    go->SetLayer(32);
    go->SetLayer(-1);
    EXPECT_EQ(go->layer(), 5);
    EXPECT_EQ(capture.Texts(LogType::Error).size(), 2u);
}
