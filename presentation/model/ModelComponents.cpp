/*
 * Stores expression values and forwards them to blend shapes on a face mesh that is looked up on
 * demand.
 */
#include "presentation/model/ModelComponents.h"

#include "engine/scene/GameObject.h"

engine::SkinnedMeshRenderer* AjustFace::smr() {
    if (!_smr) _smr = GetComponentInChildren<engine::SkinnedMeshRenderer>();
    return _smr.Get();
}

void AjustFace::Set(int& field, int index, int value) {
    // Stored first, so the getter reports the value even without a mesh.
    field = value;
    if (engine::SkinnedMeshRenderer* face = smr()) face->SetBlendShapeWeight(index, static_cast<float>(value));
}
