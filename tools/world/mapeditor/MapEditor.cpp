/*
 * Walks the editor hierarchy below a root object and turns it into map data. ParseMap hands the
 * objects under the point and region roots to ParseMapElem, which recurses through groups and
 * passes single objects to ParsePoint or ParseRegion. The kind of an element comes from the root
 * found above it, while its values come from transforms, marker components and child names.
 * Positions go through the shared relativeTrans when relative mode is on, so that frame must be
 * set before parsing.
 */
#include "tools/world/mapeditor/MapEditor.h"

#include <exception>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tools/world/mapeditor/MapMarkers.h"

namespace MapEditor {

bool MapEditor::IsPointRoot(const engine::Transform* t) { return t && t->gameObject()->name() == PointRoot; }
bool MapEditor::IsRegionRoot(const engine::Transform* t) { return t && t->gameObject()->name() == RegionRoot; }

// Elements are appended one by one, so when an exception ends the walk, the map keeps those
// already finished. The element being parsed at that moment is lost, and the ones after it are not
// visited.
MapData MapEditor::ParseMap(engine::GameObject* root) {
    MapData map;
    try {
        map.SetProperty("id", root->name());
        for (engine::Transform* child : root->transform()->children()) {
            // Only direct children of the root are tested; a child that is neither root is passed
            // over silently.
            if (IsPointRoot(child)) {
                for (engine::Transform* t : child->children())
                    map.points.push_back(ParseMapElem(map, t));
            } else if (IsRegionRoot(child)) {
                for (engine::Transform* t : child->children())
                    map.regions.push_back(ParseMapElem(map, t));
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
    return map;
}

MapElem MapEditor::ParseMapElem(MapData& map, engine::Transform* t) {
    MapElem elem(GetMapElemName(t));
    // Groups are handled before the name is checked and return early. Their children climb through
    // the group to the same root, so nested groups keep the kind of the outermost one.
    if (t->gameObject()->GetComponent<Group>()) {
        elem.SetProperty("type", std::string("list"));
        elem.SetProperty("id", t->gameObject()->name());
        for (engine::Transform* child : t->children())
            elem.children.push_back(ParseMapElem(map, child));
        return elem;
    }
    if (elem.name == MapElem::PointName)
        ParsePoint(elem, t);
    else if (elem.name == MapElem::RegionName)
        ParseRegion(elem, t);
    else
        engine::Log::Error("MapEditor.ParseMapElem wrong map element name:" + elem.name);
    return elem;
}

void MapEditor::ParsePoint(MapElem& elem, engine::Transform* t) {
    elem.SetProperty("id", t->gameObject()->name());
    elem.SetProperty("pos", Relative() ? relativeTrans->InverseTransformPoint(t->position()) : t->position());
    const glm::vec3 euler = t->eulerAngles();
    elem.SetProperty("dir", Relative() ? relativeTrans->InverseTransformDirection(euler).y : euler.y);
    std::string camera;
    for (engine::Transform* child : t->children()) {
        const std::string& name = child->gameObject()->name();
        // These two are display parts of the marker, not map data; without the skip their names
        // would be stored as the model.
        if (name == "arrow" || name == "facet") continue;
        if (name.rfind("camera_", 0) == 0) {
            // Camera names are joined with a plus sign: children camera_a and camera_b give
            // "camera_a+camera_b".
            camera += camera.empty() ? name : "+" + name;
            continue;
        }
        // Text up to the first plus is dropped, so "12+hero" gives "hero"; a name without a plus
        // is taken whole.
        const std::size_t plus = name.find('+');
        elem.SetProperty("model", plus == std::string::npos ? name : name.substr(plus + 1));
    }
    if (!camera.empty()) elem.SetProperty("camera", camera);
}

void MapEditor::ParseRegion(MapElem& elem, engine::Transform* t) {
    elem.SetProperty("id", t->gameObject()->name());
    const glm::vec3 center = Relative() ? relativeTrans->InverseTransformPoint(t->position()) : t->position();
    const glm::vec3 scale = t->localScale();
    // The marker component decides the shape. A region with neither marker keeps only its id.
    if (t->gameObject()->GetComponent<Cube>()) {
        elem.SetProperty("type", std::string("cube"));
        elem.SetProperty("center", center);
        elem.SetProperty("xlen", scale.x);
        elem.SetProperty("zlen", scale.z);
        elem.SetProperty("height", scale.y);
        elem.SetProperty("dir", t->localEulerAngles().y);
    } else if (t->gameObject()->GetComponent<Cylinder>()) {
        elem.SetProperty("type", std::string("cylinder"));
        elem.SetProperty("center", center);
        // The x scale is the diameter: a scale of 6 gives a radius of 3.
        elem.SetProperty("radius", scale.x * 0.5f);
        elem.SetProperty("height", scale.y);
    }
}

// The climb starts at the object itself and stops at the nearest root. With no root above, the
// empty name makes ParseMapElem log an error for anything but a group.
std::string MapEditor::GetMapElemName(engine::Transform* t) {
    for (engine::Transform* at = t; at; at = at->parent()) {
        if (IsPointRoot(at)) return std::string(MapElem::PointName);
        if (IsRegionRoot(at)) return std::string(MapElem::RegionName);
    }
    engine::Log::Info("MapEditor.GetMapElemName can not judge map element name, go:" + t->gameObject()->name());
    return {};
}

}  // namespace MapEditor
