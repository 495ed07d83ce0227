#pragma once
// A loaded scene: a name and its ordered root objects.

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

enum class SceneLoadMode { Single, Additive };

class Scene {
public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class World;
    friend class Transform;
    std::string name_;               // Registered name.
    int handle_;                     // Unique per load.
    bool loaded_ = true;             // False once unloaded.
    std::vector<Transform*> roots_;  // Root objects in order.
};

}  // namespace engine
