#pragma once
// Component types by name, for code that names types in text (the script
// binder: GetComponent("Camera"), AddComponent("BoxCollider")).

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class ComponentTypes {
public:
    struct Entry {
        std::string name;                        // Registered type name.
        std::type_index type;                    // The C++ type.
        bool (*isA)(const Component&);           // True for the type and types derived from it.
        std::unique_ptr<Component> (*create)();  // Null when the type cannot be made by name.
        std::uint8_t receivers;                  // Per-frame calls (game components).
    };

    // Registers T under `name` (a later registration of the same name wins).
    template <class T>
    static void Register(std::string name);

    static const Entry* Find(std::string_view name);
    // Name of the most derived registered type of `component`.
    static std::string_view NameOf(const Component& component);

private:
    static void Add(Entry entry);
};

}  // namespace engine

#include "engine/scene/GameBehaviour.h"

namespace engine {

template <class T>
void ComponentTypes::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    std::unique_ptr<Component> (*create)() = nullptr;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        create = []() -> std::unique_ptr<Component> {
            auto c = std::make_unique<T>();
            if constexpr (std::is_copy_constructible_v<T>) c->SetCloner(&CloneAs<T>);
            return c;
        };
    }
    std::uint8_t receivers = 0;
    if constexpr (std::is_base_of_v<GameBehaviour, T>) receivers = ReceiversOf<T>();
    Add(Entry{std::move(name), std::type_index(typeid(T)),
              [](const Component& c) {
                  if constexpr (std::is_same_v<T, Component>)
                      return true;
                  else
                      return dynamic_cast<const T*>(&c) != nullptr;
              },
              create, receivers});
}

}  // namespace engine
