/*
 * Heights given as floats pass through the collider file's encoder, while heights read back bypass
 * it and keep their exact stored values.
 */
#include "tools/world/dynamic/DynamicCollider.h"

#include "grid/files/ColliderFile.h"

namespace GridEditor {

DynamicCube::DynamicCube(float topY, float bottomY) {
    SetTopY(topY);
    SetBottomY(bottomY);
}

DynamicCube DynamicCube::FromRead(std::int16_t topY, std::int16_t bottomY) {
    DynamicCube cube;
    // For example, 150 and -25 read back as 1.5 and -0.25.
    cube._ShortTopY = topY;
    cube._ShortBottomY = bottomY;
    return cube;
}

void DynamicCube::SetTopY(float value) {
    _ShortTopY = Brisel::ColliderFile::EncodeHeight(value);
}

void DynamicCube::SetBottomY(float value) {
    _ShortBottomY = Brisel::ColliderFile::EncodeHeight(value);
}

}  // namespace GridEditor
