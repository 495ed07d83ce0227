/*
 * Maps type names to component types through one list kept in registration order. The built-in
 * types join it at the first Find or NameOf. Find compares names; NameOf goes by the object's
 * runtime type and falls back to testing which registered types it derives from. Register does not
 * bring in the built-ins, so a name registered before the first lookup is replaced if a built-in
 * also uses it.
 */
#include "engine/scene/ComponentTypes.h"

#include <mutex>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/KitComponents.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneParts.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"

namespace engine {

namespace {

std::vector<ComponentTypes::Entry>& Entries() {
    // A function-local static exists from the first call, so a registration made during static
    // initialisation finds the list ready.
    static std::vector<ComponentTypes::Entry> entries;
    return entries;
}

std::once_flag builtinsOnce;

void RegisterBuiltins() {
    // Registered on first use rather than by static initialisers, which a
    // static library may drop.
    std::call_once(builtinsOnce, [] {
        // These calls run inside call_once and must not reach Find or NameOf, which would enter
        // the same flag again and deadlock.
        ComponentTypes::Register<Component>("Component");
        ComponentTypes::Register<Behaviour>("Behaviour");
        ComponentTypes::Register<GameBehaviour>("GameBehaviour");
        ComponentTypes::Register<Transform>("Transform");
        ComponentTypes::Register<RectTransform>("RectTransform");
        // The other engine components that scripts name.
        RegisterColliderTypes();
        RegisterCameraType();
        RegisterProjectorType();
        RegisterKitComponentTypes();
        RegisterRendererTypes();
        RegisterScenePartTypes();
        RegisterAnimatorType();
        RegisterAnimationType();
        RegisterAudioSourceType();
        RegisterUITypes();
        RegisterVideoPlayerType();
        RegisterParticleTypes();
    });
}

}  // namespace

void ComponentTypes::Add(Entry entry) {
    auto& entries = Entries();
    for (auto& e : entries) {
        if (e.name == entry.name) {
            e = std::move(entry);
            return;
        }
    }
    entries.push_back(std::move(entry));
}

// The pointer leads into the vector, so it holds only until a registration makes the list grow.
// The same goes for the view NameOf returns.
const ComponentTypes::Entry* ComponentTypes::Find(std::string_view name) {
    RegisterBuiltins();
    for (auto& e : Entries())
        if (e.name == name) return &e;
    return nullptr;
}

std::string_view ComponentTypes::NameOf(const Component& component) {
    RegisterBuiltins();
    // typeid of a polymorphic reference gives the runtime type. A type registered under two names
    // reports the one listed first.
    std::type_index type(typeid(component));
    for (auto& e : Entries())
        if (e.type == type) return e.name;
    // Not registered itself: the first registered type it derives from,
    // preferring anything over the generic bases.
    const Entry* best = nullptr;
    // For an unregistered class derived from GameBehaviour, "Component" matches first and gives
    // way; "GameBehaviour" is not one of the two generic names, so once chosen it stays.
    for (auto& e : Entries()) {
        if (!e.isA(component)) continue;
        if (!best || best->name == "Component" || best->name == "Behaviour") best = &e;
    }
    return best ? std::string_view(best->name) : std::string_view("Component");
}

}  // namespace engine
