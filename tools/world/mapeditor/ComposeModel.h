#pragma once
// Assembles a character preview model from part records of the model
// tables: each part's model is instanced from the project's asset store,
// the parts are put under the skeleton (skinned parts retargeted onto its
// bones), and the face and weapon are mounted on their bones.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
}
namespace EffectorCfg::Model {
class DataPart;
class DataParttype;
}  // namespace EffectorCfg::Model

namespace MapEditor {

enum class Appearance : std::int32_t { Fashion = 0, Equip = 1, Entire = 2 };

// Part type -> part, in insertion order (a part may be absent).
using PartMap = std::vector<std::pair<const EffectorCfg::Model::DataParttype*, const EffectorCfg::Model::DataPart*>>;

class ComposeModel {
public:
    // The skeleton object; none for an appearance other than Fashion or
    // Equip. A missing Skeleton part (or Face part when the skeleton has a
    // head bone) raises std::out_of_range naming the part type.
    static engine::GameObject* CreateModel(const PartMap& parts, Appearance appearance);
    static bool IsAppearanceMatch(Appearance appearance, const EffectorCfg::Model::DataParttype* type);
    // A new instance of the template at the path; std::runtime_error naming
    // the path when the store holds none.
    static engine::GameObject* InstantiateByPath(const std::string& path);
    static engine::GameObject* InstantiateEntireModel(const PartMap& parts);
};

}  // namespace MapEditor
