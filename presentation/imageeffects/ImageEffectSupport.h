#pragma once
// What the camera image effects share: the support checks, the three ways
// they make their materials, reduced sizes, temporary textures and the
// focal-distance conversion of the depth-of-field effects.

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace imagefx {

// The device runs image effects at all.
bool DeviceSupportsEffects();
// The shader is set and the device can run it.
bool Usable(const engine::ShaderPtr& shader);

// A tested creation: no material without a usable shader. The material is
// never saved with the scene.
engine::MaterialPtr MakeTested(const engine::ShaderPtr& shader);
// An untested creation from whatever shader is set (null included); never
// saved, and hidden from the hierarchy when asked.
engine::MaterialPtr MakeUntested(const engine::ShaderPtr& shader, bool hidden);
// The test of the threshold bloom: null without a shader or with an
// unsupported one, the current material when it already uses the shader,
// otherwise a new one.
engine::MaterialPtr CheckShaderAndCreateMaterial(const engine::ShaderPtr& shader,
                                                 const engine::MaterialPtr& current);
// Destroys the material at once and forgets it.
void DestroyNow(engine::MaterialPtr& material);

// size ÷ divisor in integers: a divisor of 0 gives 0 and -1 the negated
// size (no overflow for the smallest int).
int DivideSize(int size, long long divisor);
// size >> shift with the shift kept in 0..15 (a scene can set any value; a
// shift outside the width is undefined).
int ShiftSize(int size, int shift);
// A float scene value as an int, saturating (NaN gives 0).
int ToInt(float v);

// A temporary texture of at least 1 × 1 from the engine's pool, without
// depth, in the given format.
engine::RenderTexturePtr Temporary(int width, int height, engine::RenderTextureFormat format);
void Release(const engine::RenderTexturePtr& texture);

// A world distance along the camera's view as depth in 0..1: the point at
// camera position + forward × (d − near), its viewport depth divided by
// (far − near); 0 when the planes coincide.
float FocalDistance01(const engine::Camera& camera, float distance);

}  // namespace imagefx
