#pragma once
// Data assets: engine objects that hold authored data (shake settings,
// camera key frames, presets) and belong to whoever holds them through a
// shared pointer, not to a scene. Scripts may make them too: a script's
// handle keeps the asset alive, and Destroy makes every handle read missing.

#include <memory>
#include <string>

#include "engine/scene/Object.h"

namespace engine {

class Asset : public Object, public std::enable_shared_from_this<Asset> {
public:
    explicit Asset(std::string name = {}) : Object(std::move(name)) {}
    Asset(const Asset& other) : Object(other), std::enable_shared_from_this<Asset>() {}
};

}  // namespace engine
