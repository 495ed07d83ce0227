#include "engine/scene/ObjectCensus.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

ObjectCensus::SizeEstimator& Estimator() {
    static ObjectCensus::SizeEstimator estimator;
    return estimator;
}

constexpr std::int64_t kBaseObjectBytes = 64;

std::string Demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                               std::free);
    std::string name = status == 0 && raw ? raw.get() : type.name();
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

}  // namespace

std::vector<Object*> ObjectCensus::FindActiveObjects() {
    std::vector<Object*> out;
    World* world = World::Current();
    if (!world) return out;
    world->VisitObjects(
        [&](GameObject* go) {
            out.push_back(go);
            for (std::size_t i = 0; i < go->ComponentCount(); ++i)
                if (Component* c = go->GetComponentAt(i)) out.push_back(c);
            return true;
        },
        false);
    return out;
}

std::vector<Object*> ObjectCensus::FindAllObjects() {
    return LiveObjects();
}

std::string ObjectCensus::TypeName(const Object& object) {
    return Demangled(typeid(object));
}

std::string ObjectCensus::Text(const Object& object) {
    return object.name() + " (" + TypeName(object) + ")";
}

std::int64_t ObjectCensus::RuntimeMemorySize(const Object& object) {
    if (Estimator()) {
        if (auto bytes = Estimator()(object)) return *bytes;
    }
    std::int64_t bytes = kBaseObjectBytes + static_cast<std::int64_t>(object.name().size());
    if (auto* texture = dynamic_cast<const Texture*>(&object)) {
        const std::int64_t pixels = static_cast<std::int64_t>(texture->width()) * texture->height();
        bytes += pixels * 4;
        if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) bytes += pixels * (rt->depth() / 8);
    }
    return bytes;
}

void ObjectCensus::SetSizeEstimator(SizeEstimator estimator) {
    Estimator() = std::move(estimator);
}

}  // namespace engine
