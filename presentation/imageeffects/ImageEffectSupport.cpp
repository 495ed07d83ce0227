/*
 * Tests shaders, makes and destroys effect materials, and turns scene values into sizes and depths
 * that stay defined for extreme input. The functions keep no state between calls. Callers
 * therefore hold the materials themselves and pair each Temporary with a Release.
 */
#include "presentation/imageeffects/ImageEffectSupport.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/app/SystemInfo.h"
#include "engine/scene/GameObject.h"

namespace imagefx {

bool DeviceSupportsEffects() {
    return engine::SystemInfo::supportsImageEffects;
}

bool Usable(const engine::ShaderPtr& shader) {
    return shader && shader->isSupported();
}

engine::MaterialPtr MakeTested(const engine::ShaderPtr& shader) {
    if (!Usable(shader)) return nullptr;
    auto m = std::make_shared<engine::Material>(shader);
    m->hideFlags = engine::kDontSave;
    return m;
}

engine::MaterialPtr MakeUntested(const engine::ShaderPtr& shader, bool hidden) {
    auto m = std::make_shared<engine::Material>(shader);
    m->hideFlags = engine::kDontSave | (hidden ? engine::kHideInHierarchy : 0u);
    return m;
}

engine::MaterialPtr CheckShaderAndCreateMaterial(const engine::ShaderPtr& shader,
                                                 const engine::MaterialPtr& current) {
    if (!shader) return nullptr;
    // Reuse needs a live material built from this same shader. After a shader swap a new one is
    // returned, and the old one is left to the caller.
    if (shader->isSupported() && current && !current->IsDestroyed() && current->shader() == shader) return current;
    if (!shader->isSupported()) return nullptr;
    return MakeTested(shader);
}

void DestroyNow(engine::MaterialPtr& material) {
    if (material) engine::Object::DestroyImmediate(material.get());
    material.reset();
}

int DivideSize(int size, long long divisor) {
    if (divisor == 0) return 0;
    // Dividing in 64 bits lets INT_MIN / -1 give 2147483648, which the clamp lowers to INT_MAX.
    const long long q = static_cast<long long>(size) / divisor;
    return static_cast<int>(std::clamp<long long>(q, INT_MIN, INT_MAX));
}

int ShiftSize(int size, int shift) {
    // 1920 shifted by 2 gives 480, but 3 gives 0, which Temporary raises to 1.
    return size >> std::clamp(shift, 0, 15);
}

int ToInt(float v) {
    if (std::isnan(v)) return 0;
    // INT_MAX rounds up to 2147483648 as a float, so this catches the values just past the int
    // range before the cast.
    if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

engine::RenderTexturePtr Temporary(int width, int height, engine::RenderTextureFormat format) {
    return engine::RenderTexture::GetTemporary(std::max(width, 1), std::max(height, 1), 0, format);
}

void Release(const engine::RenderTexturePtr& texture) {
    engine::RenderTexture::ReleaseTemporary(texture);
}

float FocalDistance01(const engine::Camera& camera, float distance) {
    const engine::Transform* t = camera.transform();
    const float range = camera.farClipPlane() - camera.nearClipPlane();
    if (t == nullptr || range == 0.0f) return 0.0f;
    // With near 1, far 101 and distance 51 the point lies 50 ahead; a viewport depth of 50 over
    // the range of 100 gives 0.5.
    const engine::Vec3 point = t->position() + t->forward() * (distance - camera.nearClipPlane());
    return camera.WorldToViewportPoint(point).z / range;
}

}  // namespace imagefx
