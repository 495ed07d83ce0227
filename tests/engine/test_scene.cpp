// Scene objects: component queries, static finds, Instantiate, and scene
// loading with objects that survive it.

#include <gtest/gtest.h>

#include "SceneProbe.h"
#include "engine/log/Log.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

using namespace engine;
using enginetest::Probe;
using enginetest::TakeJournal;
using Lines = std::vector<std::string>;

namespace {

// Checks how queries walk the object tree, how Instantiate clones it and how loading scenes
// replaces it. GameObject::Create and Find take no world and work on the current one, so a test
// that touches objects has to construct its World first. The small behaviours here give the clone
// test plain data, references to remap and a type that cannot be copied. Probe writes its
// lifecycle calls to a shared journal; TakeJournal returns the lines and empties it, so tests call
// it once to discard setup noise before the step they check.
class Marker : public GameBehaviour {
public:
    int value = 0;
};
// Adds nothing of its own; it lets the queries show that asking for Marker also finds a derived
// type.
class Special : public Marker {};

// Holds a reference into its own tree and one outside it.
class Linker : public GameBehaviour {
public:
    Ref<Transform> inside;
    Ref<GameObject> outside;
    int copies = 0;
    // Runs on the copy. For something inside the cloned tree Remap gives its counterpart in the
    // copy, and for something outside it gives the same reference back, so both fields can go
    // through it without a check.
    void RemapAfterClone(const CloneMap& map) override {
        inside = map.Remap(inside);
        outside = map.Remap(outside);
        ++copies;
    }
};

// Can be added to an object but not cloned with it, so Instantiate has to leave it out and log an
// error.
class NoCopy : public GameBehaviour {
public:
    // Declaring the deleted copy constructor suppresses the implicit default one, which
    // AddComponent still needs.
    NoCopy() = default;
    NoCopy(const NoCopy&) = delete;
};

// Creates an object in the current World, under parent if one is given and as a root otherwise.
// The order of the calls matters, because several tests compare results in hierarchy order.
GameObject* Make(const char* name, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go;
}

}  // namespace

TEST(SceneQueries, ComponentLookups) {
    World world;
    // The tree is root with children a and off, a1 under a, and off1 under off.
    GameObject* root = Make("root");
    GameObject* a = Make("a", root);
    GameObject* a1 = Make("a1", a);
    GameObject* off = Make("off", root);
    GameObject* off1 = Make("off1", off);
    // Only off is switched off. off1 keeps its own flag but counts as inactive through its parent,
    // so a plain child query must pass over its marker.
    off->SetActive(false);
    auto* rootMarker = root->AddComponent<Marker>();
    // a carries no plain Marker, so a Marker found on it can only be this derived one.
    auto* aSpecial = a->AddComponent<Special>();
    auto* a1Marker = a1->AddComponent<Marker>();
    auto* offMarker = off1->AddComponent<Marker>();

    EXPECT_EQ(a->GetComponent<Marker>(), aSpecial);  // derived types match
    EXPECT_EQ(a->GetComponent<Special>(), aSpecial);
    EXPECT_EQ(root->GetComponent<Special>(), nullptr);
    // Root has a Marker but no Special, so the search has to go down to a.
    EXPECT_EQ(root->GetComponentInChildren<Special>(), aSpecial);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(),
              (std::vector<Marker*>{rootMarker, aSpecial, a1Marker}));
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true),
              (std::vector<Marker*>{rootMarker, aSpecial, a1Marker, offMarker}));
    EXPECT_EQ(a1->GetComponentInParent<Special>(), aSpecial);
    EXPECT_EQ(a1Marker->GetComponentInParent<Marker>(), a1Marker);  // itself first
    // off1 and off are both inactive, so the climb ignores offMarker and ends at root. With true
    // it stops at off1 itself.
    EXPECT_EQ(off1->GetComponentInParent<Marker>(), rootMarker);    // skips inactive objects
    EXPECT_EQ(off1->GetComponentInParent<Marker>(true), offMarker);
    EXPECT_EQ(GameObject::FindObjectOfType<Special>(), aSpecial);
    EXPECT_EQ(a1->GetComponents<Component>().size(), 2u);  // transform + marker

    // By registered type name.
    ComponentTypes::Register<Marker>("Marker");
    // A lookup by name follows the same rule as one by type: Marker also finds the Special on a.
    EXPECT_EQ(a->GetComponent("Marker"), aSpecial);
    EXPECT_EQ(a->GetComponent("Transform"), a->transform());
    EXPECT_EQ(a->GetComponent("Nope"), nullptr);
    EXPECT_EQ(rootMarker->TypeName(), "Marker");
    EXPECT_EQ(a->transform()->TypeName(), "Transform");
    Component* added = a1->AddComponent("Marker");
    ASSERT_NE(dynamic_cast<Marker*>(added), nullptr);
    // Awake has already run when AddComponent returns, since a1 is active.
    EXPECT_TRUE(dynamic_cast<Marker*>(added)->awoken());
    // Opened after the failed GetComponent above, so the one error counted comes from adding an
    // unknown type.
    LogCapture capture;
    EXPECT_EQ(a1->AddComponent("Nope"), nullptr);
    EXPECT_EQ(capture.Texts(LogType::Error).size(), 1u);
}

TEST(SceneQueries, FindByNameAndPathSeesActiveObjectsOnly) {
    World world;
    GameObject* root = Make("Root");
    GameObject* ctrl = Make("Controller", root);
    GameObject* cam = Make("Main Camera", ctrl);
    GameObject* other = Make("Main Camera");  // a second root of the same name, later
    GameObject* off = Make("Off", root);
    Make("Inner", off);
    off->SetActive(false);
    struct Case {
        const char* query;
        GameObject* expected;
    };
    // A leading slash ties the first part to a root; without it a path may start at any depth. The
    // parts must match parent and child one after another, so the empty part in Root//Controller
    // finds nothing. Inner is hidden because its parent is inactive.
    const Case cases[] = {
        {"Root", root},
        {"Controller/Main Camera", cam},
        {"Root/Controller/Main Camera", cam},
        {"/Root/Controller", ctrl},
        {"/Controller", nullptr},  // not a root
        {"Main Camera", cam},      // first in hierarchy order
        {"/Main Camera", other},
        {"Off", nullptr},
        {"Off/Inner", nullptr},
        {"Inner", nullptr},
        {"Root//Controller", nullptr},
        {"", nullptr},
        {"Nothing", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(GameObject::Find(c.query), c.expected);
    }
}

TEST(SceneQueries, LayerNamesAreTheFixedTableExactly) {
    // A layer of -1 means the name is not in the table. The last rows show that case and a
    // trailing space both count.
    const struct {
        const char* name;
        int layer;
    } cases[] = {{"Default", 0}, {"Ignore Raycast", 2}, {"UI", 5}, {"Fighter", 9},
                 {"Hero", 10},   {"hero", -1},          {"", -1},  {"Hero ", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        // The mask is a single bit: Hero on layer 10 gives 1 << 10, which is 1024. Unknown names
        // give an empty mask, and the test avoids shifting by -1, which is undefined.
        EXPECT_EQ(LayerMask::MaskOf(c.name), c.layer < 0 ? 0u : 1u << c.layer) << c.name;
    }
}

TEST(SceneQueries, FindWithTag) {
    World world;
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    GameObject* c = Make("c");
    for (auto* go : {a, b, c})
        go->SetTag("Player");
    // b lies between the other two, so the list {a, c} shows that inactive objects are skipped and
    // the order is kept.
    b->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{a, c}));
    EXPECT_EQ(GameObject::FindWithTag("MainCamera"), nullptr);
    EXPECT_TRUE(a->CompareTag("Player"));
    EXPECT_EQ(Make("fresh")->tag(), "Untagged");
}

TEST(Instantiate, DeepCopiesTheTreeWithOneCloneEachComponent) {
    World world;
    GameObject* original = Make("Template");
    GameObject* child = Make("Child", original);
    GameObject* hiddenChild = Make("Hidden", original);
    hiddenChild->SetActive(false);
    GameObject* elsewhere = Make("Elsewhere");
    original->transform()->SetPosition({1, 2, 3});
    original->SetTag("Enemy");
    original->SetLayer(7);
    child->transform()->SetLocalPosition({0, 1, 0});
    auto* marker = child->AddComponent<Marker>();
    marker->value = 5;
    auto* linker = original->AddComponent<Linker>();
    linker->inside = child->transform();
    linker->outside = elsewhere;
    original->AddComponent<Probe>();
    // Discards what adding the Probe to the original wrote, leaving only the clone's lines for the
    // check below.
    TakeJournal();

    GameObject* copy = world.Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Template(Clone)");
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 7);
    EXPECT_EQ(copy->transform()->position(), Vec3(1, 2, 3));
    ASSERT_EQ(copy->transform()->childCount(), 2);
    GameObject* childCopy = copy->transform()->Find("Child")->gameObject();
    EXPECT_NE(childCopy, child);
    EXPECT_FALSE(copy->transform()->Find("Hidden")->gameObject()->activeSelf());
    // The child keeps its local offset under the copied root: (1, 2, 3) plus (0, 1, 0) is (1, 3,
    // 3).
    EXPECT_EQ(childCopy->transform()->position(), Vec3(1, 3, 3));
    auto* markerCopy = childCopy->GetComponent<Marker>();
    ASSERT_NE(markerCopy, nullptr);
    EXPECT_NE(markerCopy, marker);
    // The data is copied but the identity is not: each clone gets an instance ID of its own.
    EXPECT_NE(markerCopy->GetInstanceID(), marker->GetInstanceID());
    EXPECT_EQ(markerCopy->value, 5);
    EXPECT_EQ(markerCopy->gameObject(), childCopy);
    auto* linkerCopy = copy->GetComponent<Linker>();
    EXPECT_EQ(linkerCopy->inside.Get(), childCopy->transform());  // repointed into the copy
    EXPECT_EQ(linkerCopy->outside.Get(), elsewhere);              // outside the tree: kept
    EXPECT_EQ(linker->inside.Get(), child->transform());          // original untouched
    // The lines already carry the (Clone) name, so the copy is named before its components wake.
    // Each call comes once, with Awake first.
    EXPECT_EQ(TakeJournal(), (Lines{"Template(Clone).Awake", "Template(Clone).OnEnable"}));
    EXPECT_EQ(original->transform()->childCount(), 2);

    // Under a parent with a pose; a component that cannot be copied is left out.
    original->AddComponent<NoCopy>();
    GameObject* holder = Make("Holder");
    holder->transform()->SetPosition({10, 0, 0});
    LogCapture capture;
    // The position passed in is a world position. The holder sits at x = 10, yet the object must
    // end up at (0, 0, 5), which makes its local position (-10, 0, 5).
    GameObject* placed = world.Instantiate(original, Vec3(0, 0, 5), Euler(0, 90, 0), holder->transform());
    EXPECT_EQ(placed->transform()->parent(), holder->transform());
    EXPECT_EQ(placed->transform()->position(), Vec3(0, 0, 5));
    EXPECT_EQ(placed->GetComponent<NoCopy>(), nullptr);
    // The one error is for NoCopy; the object itself is still cloned and placed.
    EXPECT_EQ(capture.Texts(LogType::Error).size(), 1u);
    EXPECT_EQ(world.Instantiate(nullptr), nullptr);
}

TEST(Scenes, LoadingUnloadsAllButSurvivors) {
    World world;
    std::vector<std::string> loaded;
    world.AddSceneLoaded([&](Scene& s, SceneLoadMode) { loaded.push_back(s.name()); });
    // Registering only stores the builder. It runs when the scene is loaded, and what it creates
    // belongs to that scene.
    world.RegisterScene("Town", [](Scene&) {
        GameObject::Create("Shop")->AddComponent<Probe>();
        GameObject* keeper = GameObject::Create("Keeper");
        keeper->AddComponent<Probe>();
        keeper->SetSurvivesSceneLoad(true);
    });
    world.RegisterScene("Field", [](Scene&) { GameObject::Create("Tree"); });

    ASSERT_TRUE(world.LoadScene("Town"));
    EXPECT_EQ(world.activeScene()->name(), "Town");
    EXPECT_NE(GameObject::Find("Shop"), nullptr);
    for (int i = 0; i < 5; ++i)
        world.Tick(0.1f);
    // Five ticks of 0.1 add up to 0.5, with a tolerance because float steps accumulate rounding.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.5f, 1e-5f);
    TakeJournal();

    Ref<GameObject> keeper(GameObject::Find("Keeper"));
    ASSERT_TRUE(world.LoadScene("Field"));
    // Shop is disabled before it is destroyed. Keeper also has a Probe but writes nothing, so
    // surviving a load neither disables it nor wakes it again.
    EXPECT_EQ(TakeJournal(), (Lines{"Shop.OnDisable", "Shop.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("Shop"), nullptr);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper.Get());
    // The survivor does not move into the newly loaded scene, although Find still reaches it.
    EXPECT_NE(keeper->scene(), world.activeScene());
    EXPECT_NE(GameObject::Find("Tree"), nullptr);
    EXPECT_EQ(world.activeScene()->name(), "Field");
    // The level clock starts again from zero with the new scene.
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Town", "Field"}));

    LogCapture capture;
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    EXPECT_EQ(capture.Texts(LogType::Error).size(), 1u);
}

TEST(Scenes, LoadDuringAFrameHappensAtItsEnd) {
    World world;
    world.RegisterScene("Next", [](Scene&) { GameObject::Create("New"); });
    GameObject* old = GameObject::Create("Old");
    // Starts as true so that the test fails if the update callback does not run at all.
    bool sawNewDuringFrame = true;
    old->AddComponent<Probe>()->onUpdate = [&](Probe& self) {
        self.onUpdate = nullptr;
        // Called from inside Tick, the load has to wait: Old is still running its own update and
        // must not be destroyed under it.
        World::Current()->LoadScene("Next");
        sawNewDuringFrame = GameObject::Find("New") != nullptr;
    };
    world.Tick(0.01f);
    EXPECT_FALSE(sawNewDuringFrame);
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
    EXPECT_NE(GameObject::Find("New"), nullptr);
}

TEST(Scenes, AdditiveLoadAndUnload) {
    World world;
    world.RegisterScene("Base", [](Scene&) { GameObject::Create("B"); });
    world.RegisterScene("Extra", [](Scene& s) {
        GameObject::Create("E");
        EXPECT_EQ(World::Current()->activeScene(), &s);  // builder objects land in the new scene
    });
    world.LoadScene("Base");
    world.LoadScene("Extra", SceneLoadMode::Additive);
    EXPECT_EQ(world.sceneCount(), 2);
    // Extra was active while its builder ran, but an additive load leaves Base as the active scene
    // afterwards.
    EXPECT_EQ(world.activeScene()->name(), "Base");
    EXPECT_EQ(GameObject::Find("E")->scene()->name(), "Extra");
    EXPECT_TRUE(world.UnloadScene("Extra"));
    EXPECT_EQ(GameObject::Find("E"), nullptr);
    EXPECT_NE(GameObject::Find("B"), nullptr);
    LogCapture capture;
    EXPECT_FALSE(world.UnloadScene("Base"));  // the last loaded scene stays
    // Extra is already gone, so this call fails for another reason than the one above. Each
    // refusal logs one error.
    EXPECT_FALSE(world.UnloadScene("Extra"));
    EXPECT_EQ(capture.Texts(LogType::Error).size(), 2u);
}

TEST(Scenes, WorldsAreIndependent) {
    {
        // Constructing a World makes it current, and ending it hands the role back to the newest
        // one still alive, so nested worlds behave like a stack.
        World first;
        GameObject::Create("OnlyInFirst");
        {
            World second;
            EXPECT_EQ(World::Current(), &second);
            EXPECT_EQ(GameObject::Find("OnlyInFirst"), nullptr);
        }
        EXPECT_EQ(World::Current(), &first);
        EXPECT_NE(GameObject::Find("OnlyInFirst"), nullptr);
    }
    EXPECT_EQ(World::Current(), nullptr);

    // Ending out of order leaves the newest survivor current.
    auto older = std::make_unique<World>();
    auto newer = std::make_unique<World>();
    // older is not the current world here, so ending it must leave Current() alone. When newer
    // goes as well there is nothing to fall back on.
    older.reset();
    EXPECT_EQ(World::Current(), newer.get());
    newer.reset();
    EXPECT_EQ(World::Current(), nullptr);
}
