#include "engine/scene/Object.h"

#include <atomic>
#include <mutex>

#include "engine/scene/ObjectCensus.h"

namespace engine {

namespace {
std::atomic<int> nextInstanceId{1};
}  // namespace

// Every live object, linked through the objects themselves (no allocation),
// so the object searches of developer tools can list assets and hidden
// objects that no scene holds. Appending keeps creation order.
struct LiveList {
    std::mutex mutex;
    Object* head = nullptr;
    Object* tail = nullptr;

    static LiveList& Get() {
        static LiveList* list = new LiveList();  // outlives objects destroyed at exit
        return *list;
    }
    void Add(Object* o) {
        std::lock_guard lock(mutex);
        o->livePrev_ = tail;
        if (tail) tail->liveNext_ = o; else head = o;
        tail = o;
    }
    void Remove(Object* o) {
        std::lock_guard lock(mutex);
        if (o->livePrev_) o->livePrev_->liveNext_ = o->liveNext_; else head = o->liveNext_;
        if (o->liveNext_) o->liveNext_->livePrev_ = o->livePrev_; else tail = o->livePrev_;
        o->livePrev_ = o->liveNext_ = nullptr;
    }
    std::vector<Object*> Snapshot() {
        std::lock_guard lock(mutex);
        std::vector<Object*> out;
        for (Object* o = head; o != nullptr; o = o->liveNext_)
            if (!o->IsDestroyed()) out.push_back(o);
        return out;
    }
};

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(nextInstanceId++), control_(std::make_shared<ObjectControl>()) {
    control_->object = this;
    LiveList::Get().Add(this);
}

Object::Object(const Object& other) : Object(other.name_) {}

int Object::ExchangeNextInstanceId(int next) {
    return nextInstanceId.exchange(next);
}

Object::~Object() {
    control_->object = nullptr;
    LiveList::Get().Remove(this);
}

std::vector<Object*> LiveObjects() {
    return LiveList::Get().Snapshot();
}

}  // namespace engine
