#include "engine/scene/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(nextInstanceId++), control_(std::make_shared<ObjectControl>()) {
    control_->object = this;
}

Object::Object(const Object& other) : Object(other.name_) {}

Object::~Object() {
    control_->object = nullptr;
}

}  // namespace engine
