#include "engine/scene/Object.h"

#include <atomic>
#include <map>
#include <mutex>

#include "engine/scene/ObjectCensus.h"

namespace engine {

namespace {
std::atomic<int> nextInstanceId{1};

// Every live object by instance id, so the object searches of developer
// tools can list assets and hidden objects that no scene holds. Ids grow
// with creation, so the map's order is creation order.
struct LiveRegistry {
    std::mutex mutex;
    std::map<int, Object*> objects;
};
LiveRegistry& Live() {
    static LiveRegistry* registry = new LiveRegistry();  // outlives objects destroyed at exit
    return *registry;
}
}  // namespace

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(nextInstanceId++), control_(std::make_shared<ObjectControl>()) {
    control_->object = this;
    LiveRegistry& live = Live();
    std::lock_guard lock(live.mutex);
    live.objects.emplace(instanceId_, this);
}

Object::Object(const Object& other) : Object(other.name_) {}

int Object::ExchangeNextInstanceId(int next) {
    return nextInstanceId.exchange(next);
}

Object::~Object() {
    control_->object = nullptr;
    LiveRegistry& live = Live();
    std::lock_guard lock(live.mutex);
    live.objects.erase(instanceId_);
}

std::vector<Object*> LiveObjects() {
    LiveRegistry& live = Live();
    std::lock_guard lock(live.mutex);
    std::vector<Object*> out;
    out.reserve(live.objects.size());
    for (auto& [id, object] : live.objects)
        if (!object->IsDestroyed()) out.push_back(object);
    return out;
}

}  // namespace engine
