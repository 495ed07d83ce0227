#pragma once
// One cached preview model: the model row, the profession (none for a
// monster), the sex and, once generated, the model's scene object.

#include <string_view>

#include "engine/scene/GameObject.h"

namespace EffectorCfg::Model {
class DataCharmodel;
}
namespace EffectorCfg::Profession {
class DataProfession;
}

namespace Effector {

class ModelGenInfo {
public:
    ModelGenInfo(const EffectorCfg::Model::DataCharmodel* model, const EffectorCfg::Profession::DataProfession* profession,
                 bool isMale)
        : model(model), profession(profession), isMale(isMale) {}

    const EffectorCfg::Model::DataCharmodel* model;             // The model.charmodel row.
    const EffectorCfg::Profession::DataProfession* profession;  // The profession row, or none.
    bool isMale;                                                // Sex of the model.
    engine::Ref<engine::GameObject> go;                         // The generated model; none until generated.

    // Generating belongs to the editor side: `go` becomes none, and none is returned.
    engine::GameObject* GenerateModel(std::string_view modelName);
};

}  // namespace Effector
