/*
 * Keeps one PhysicsScene per World and mirrors its colliders into a PhysicsWorld. New components
 * wait in pending_ until Sync finds them on an object of this world; Add then creates the collider
 * and its Tracked record, and Update pushes whatever differs from that record. The world's
 * fixed-step hook calls DispatchTriggers, which syncs first, compares the touching pairs with
 * those of the last step and sends the enter and exit messages.
 */
#include "engine/physics/PhysicsScene.h"

#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Keyed by address, so an entry must not outlive its world: a later world at the same address
// would be given the old scene.
std::unordered_map<World*, std::shared_ptr<PhysicsScene>>& Scenes() {
    static std::unordered_map<World*, std::shared_ptr<PhysicsScene>> scenes;
    return scenes;
}

// Lives inside the world's fixed-step hook, so it dies with the world (or
// with the hook) and takes the world's physics scene along.
struct SceneLifetime {
    explicit SceneLifetime(World* w) : world(w) {}
    SceneLifetime(const SceneLifetime&) = delete;
    SceneLifetime& operator=(const SceneLifetime&) = delete;
    ~SceneLifetime() { Scenes().erase(world); }
    World* world;  // The world whose scene this ends.
};

}  // namespace

std::shared_ptr<PhysicsScene> PhysicsScene::For(World* world) {
    if (!world) return nullptr;
    auto& scenes = Scenes();
    auto it = scenes.find(world);
    if (it != scenes.end()) return it->second;
    auto scene = std::make_shared<PhysicsScene>(world);
    scenes.emplace(world, scene);
    // Shared because the lambda may be copied: the scene must end with the last copy of the hook,
    // not with the first one destroyed.
    auto lifetime = std::make_shared<SceneLifetime>(world);
    std::weak_ptr<PhysicsScene> weak = scene;
    world->AddFixedStepHook([lifetime, weak] {
        if (auto s = weak.lock()) s->DispatchTriggers();
    });
    return scene;
}

void PhysicsScene::Adopt(Collider* collider) {
    if (auto scene = For(World::Current())) scene->pending_.emplace_back(collider);
}

Collider* PhysicsScene::ColliderOf(ColliderId id) const {
    auto it = tracked_.find(id);
    return it == tracked_.end() ? nullptr : it->second.collider.Get();
}

// Pairs with this id stay in touching_ until the next dispatch, where ColliderOf returns null for
// it.
void PhysicsScene::Forget(ColliderId id) {
    physics_.Remove(id);
    tracked_.erase(id);
}

namespace {

// A rejected mesh is logged and replaced by an empty one, so the component still gets a valid id
// and can be given a better mesh later.
ColliderId AddShape(PhysicsWorld& physics, const ColliderShape& shape, const Pose& pose,
                    const std::string& name, void* owner) {
    try {
        return physics.Add(shape, pose, 0, owner);
    } catch (const std::invalid_argument& e) {
        Log::Error("Collider on '" + name + "' has a bad mesh: " + e.what());
        return physics.Add(ColliderShape::TriangleMesh({}, {}), pose, 0, owner);
    }
}

}  // namespace

void PhysicsScene::Add(Collider* c) {
    // Built at the object's scale straight away, so a mesh is not built twice.
    const Transform* t = c->gameObject()->transform();
    const ColliderId id = AddShape(physics_, c->Shape(), Pose{t->position(), t->rotation(), t->lossyScale()},
                                   c->gameObject()->name(), c);
    physics_.SetEnabled(id, false);  // until Update finds it live
    c->id_ = id;
    // This works only because For creates the scene with make_shared; otherwise the weak pointer
    // would be empty and the destructor could not call Forget.
    c->scene_ = weak_from_this();
    // The fresh record holds layer -1 and an all-zero matrix, which no real transform equals, so
    // the first live Update pushes both.
    Tracked& tr = tracked_[id];
    tr.collider = Ref<Collider>(c);
    tr.revision = c->revision();
    c->gameObject()->SetMirrored();
    Update(id, tr);
}

// Pushes only the differences between the component and its record.
void PhysicsScene::Update(ColliderId id, Tracked& tr) {
    Collider* c = tr.collider.Get();
    GameObject* go = c ? c->gameObject() : nullptr;
    const bool live = go && c->enabled() && go->activeInHierarchy();
    if (live != tr.live) {
        physics_.SetEnabled(id, live);
        tr.live = live;
    }
    // A collider out of the queries is not updated further. Its record stays old, so changes made
    // meanwhile are found when it goes live again.
    if (!live) return;
    if (tr.revision != c->revision()) {
        try {
            physics_.SetShape(id, c->Shape());
        } catch (const std::invalid_argument& e) {
            Log::Error("Collider on '" + go->name() + "' has a bad mesh: " + e.what());
            physics_.SetShape(id, ColliderShape::TriangleMesh({}, {}));
        }
        // Recorded after a bad mesh too, so the error is logged once per change and not at every
        // update.
        tr.revision = c->revision();
    }
    Transform* t = go->transform();
    const Mat4& m = t->localToWorldMatrix();
    if (m != tr.matrix) {
        physics_.SetPose(id, Pose{t->position(), t->rotation(), t->lossyScale()});
        tr.matrix = m;
    }
    if (go->layer() != tr.layer) {
        physics_.SetLayer(id, go->layer());
        tr.layer = go->layer();
    }
    if (c->isTrigger() != tr.trigger) {
        physics_.SetTrigger(id, c->isTrigger());
        tr.trigger = c->isTrigger();
    }
}

void PhysicsScene::Sync() {
    if (!pending_.empty()) {
        std::vector<Ref<Collider>> still;
        for (const Ref<Collider>& ref : pending_) {
            Collider* c = ref.Get();
            // Skips components destroyed while waiting and those that already have a collider.
            if (!c || c->id_ != kNoCollider) continue;
            GameObject* go = c->gameObject();
            if (!go) {
                still.push_back(ref);  // not on an object yet
            } else if (go->world() == world_) {
                Add(c);
            } else if (auto other = For(go->world())) {
                other->pending_.push_back(ref);  // made while another world was current
            }
        }
        pending_ = std::move(still);
    }
    // Only the colliders of objects that changed since the last sync.
    for (const Ref<GameObject>& ref : world_->TakeChangedMirrored()) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (Collider* c : go->GetComponents<Collider>()) {
            auto it = tracked_.find(c->id_);
            // A waiting collider has no entry here, and comparing the component makes sure that
            // the id found is really its own.
            if (it != tracked_.end() && it->second.collider.Get() == c) Update(it->first, it->second);
        }
    }
}

void PhysicsScene::DispatchTriggers() {
    Sync();
    std::set<std::pair<ColliderId, ColliderId>> now;
    for (auto& [id, tr] : tracked_) {
        if (!tr.live || !tr.trigger) continue;
        Collider* self = tr.collider.Get();
        for (ColliderId other : physics_.Overlapping(id)) {
            Collider* oc = ColliderOf(other);
            // Colliders of one object do not trigger each other.
            if (!self || !oc || oc->gameObject() == self->gameObject()) continue;
            // Lower id first, so a pair has one form: triggers 3 and 7 find each other in both
            // passes, yet the set keeps only (3, 7).
            now.emplace(std::min(id, other), std::max(id, other));
        }
    }
    struct Event {
        Ref<Collider> a, b;  // The pair.
        const char* name;    // Handler name.
    };
    // With (3, 7) touching before and (3, 9) now, this lists an exit for the first and then an
    // enter for the second. The list is complete before any handler runs, since handlers can alter
    // the tracked colliders.
    std::vector<Event> events;
    for (const auto& pair : touching_)
        if (!now.count(pair))
            events.push_back({Ref<Collider>(ColliderOf(pair.first)), Ref<Collider>(ColliderOf(pair.second)),
                              "OnTriggerExit"});
    for (const auto& pair : now)
        if (!touching_.count(pair))
            events.push_back({Ref<Collider>(ColliderOf(pair.first)), Ref<Collider>(ColliderOf(pair.second)),
                              "OnTriggerEnter"});
    // Stored before the calls, so the next dispatch compares against this step whatever the
    // handlers do.
    touching_ = std::move(now);
    // Handlers may disable, move or destroy colliders; each call re-checks
    // that both sides are still there, and a pair whose collider was
    // destroyed ends without a call.
    for (const Event& e : events) {
        if (!e.a || !e.b) continue;
        e.a->gameObject()->SendMessage(e.name, MessageArg(e.b.Get()));
        if (!e.a || !e.b) continue;
        e.b->gameObject()->SendMessage(e.name, MessageArg(e.a.Get()));
    }
}

}  // namespace engine
