/*
 * Keeps one marker list for the selected type: selecting another type empties it, and adds or
 * clears for types IsEnabled rejects are ignored.
 */
#include "grid/GridMarkers.h"

namespace Brisel {

void GridMarkers::SetEnabled(EDrawPointType type) {
    if (type != selected) markers.clear();
    selected = type;
}

void GridMarkers::Add(EDrawPointType type, std::string name, const engine::Vec3& pos,
                      const engine::Color& color) {
    if (IsEnabled(type)) markers.push_back({type, std::move(name), pos, color});
}

void GridMarkers::Clear(EDrawPointType type) {
    if (IsEnabled(type)) markers.clear();
}

}  // namespace Brisel
