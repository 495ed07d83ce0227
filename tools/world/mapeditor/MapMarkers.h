#pragma once
// Marker components of the map editor's hierarchy: they only tell the
// parser what an object stands for.

#include <cstdint>

#include "engine/scene/GameBehaviour.h"

namespace MapEditor {

class Region : public engine::GameBehaviour {};
class Cube : public Region {};      // A box region.
class Cylinder : public Region {};  // An upright cylinder region.
class Group : public engine::GameBehaviour {};

}  // namespace MapEditor
