#pragma once
// The node kinds of an effect. Every node class is listed once in the fixed
// table of tools/effects/actions/NodeKinds.cpp: the table is the only way
// from an element name to a class (the reader never makes a class by an
// arbitrary name) and from a node to its kind.
//
// A class "PlayAnim" has the kind "Anim", its element name; objects of its
// nodes are named "anim". The kinds of effect objects ("Sfx", "SfxBind",
// "Missile") are written as the element "CreateObj" told apart by the
// attribute "objtype"; "Target" and "Modifier" are tag elements, which
// carry no times.

#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/scene/GameObject.h"

namespace Effector {

class EffectorEvent;

struct NodeKind {
    std::string_view className;                        // The class without its namespace, e.g. "PlayAnim".
    std::type_index type;                              // The C++ class.
    bool isEvent;                                      // An EffectorEvent (else an EffectorAction).
    engine::Component* (*add)(engine::GameObject& go);  // Adds a node of the class to an object.

    // The class name without its first four letters: "Anim".
    std::string_view kind() const { return className.substr(4); }
    // The kind in lower case: object names.
    std::string lowerKind() const;
    // The element the kind is written as.
    std::string element() const;
    // "Sfx", "SfxBind" and "Missile".
    bool isObject() const;
    // "Target" and "Modifier".
    bool isTag() const;
};

// The table entry of a node class.
template <class T>
NodeKind MakeNodeKind(std::string_view className) {
    return NodeKind{className, std::type_index(typeid(T)), std::is_base_of_v<EffectorEvent, T>,
                    [](engine::GameObject& go) -> engine::Component* { return go.AddComponent<T>(); }};
}

// Every node kind (tools/effects/actions/NodeKinds.cpp).
const std::vector<NodeKind>& NodeKinds();
// By full class name, "Effector.PlayAnim"; null for a name not in the table.
const NodeKind* FindNodeKind(std::string_view fullClassName);
// Of a node object's class; null for a class not in the table.
const NodeKind* NodeKindOf(const engine::Component& node);
const NodeKind* NodeKindOf(std::type_index type);

// The full class name of an element: "Effector.Play" + its name, and for
// "CreateObj" the class its "objtype" names ("sfx", "sfxbind", anything
// else a missile).
std::string ClassNameOfElement(std::string_view element, std::string_view objtype);

}  // namespace Effector
