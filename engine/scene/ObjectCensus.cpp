/*
 * Answers developer-tool queries about engine objects: which ones exist, how they print and
 * roughly how many bytes they take. One search walks the current world's active hierarchy, while
 * the other returns the registry that Object keeps and so needs no world. Size queries ask one
 * process-wide estimator first and fall back to a built-in formula.
 */
#include "engine/scene/ObjectCensus.h"

#include <typeinfo>

#include "engine/core/TypeName.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// A function-local static is built on first use, so an estimator can be installed even during
// static initialisation.
ObjectCensus::SizeEstimator& Estimator() {
    static ObjectCensus::SizeEstimator estimator;
    return estimator;
}

constexpr std::int64_t kBaseObjectBytes = 64;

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
    // Object is polymorphic, so typeid gives the dynamic class and not Object.
    return DottedTypeName(typeid(object));
}

std::string ObjectCensus::Text(const Object& object) {
    return object.name() + " (" + TypeName(object) + ")";
}

std::int64_t ObjectCensus::RuntimeMemorySize(const Object& object) {
    if (Estimator()) {
        // The test is on the optional, so an estimate of zero bytes is accepted.
        if (auto bytes = Estimator()(object)) return *bytes;
    }
    std::int64_t bytes = kBaseObjectBytes + static_cast<std::int64_t>(object.name().size());
    if (auto* texture = dynamic_cast<const Texture*>(&object)) {
        const std::int64_t pixels = static_cast<std::int64_t>(texture->width()) * texture->height();
        bytes += pixels * 4;
        // A 256 x 128 render texture with 24 depth bits has 32768 pixels: 131072 bytes of colour
        // and 32768 * 3 = 98304 more here.
        if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) bytes += pixels * (rt->depth() / 8);
    }
    return bytes;
}

void ObjectCensus::SetSizeEstimator(SizeEstimator estimator) {
    Estimator() = std::move(estimator);
}

}  // namespace engine
