#pragma once
// Materials: a shader and the values set on it by name. Renderers share
// them; a copy is a new instance with the same values (what a renderer's own
// material is). Values that were never set read 0, white, zero, null, and
// texture scale (1, 1); HasProperty answers from the shader's declared list,
// so a material without a shader has no properties.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/resources/Asset.h"

namespace engine {

// Everything set on a material, by property name. Copyable, so a draw can
// keep the values as they were when it was made.
struct MaterialValues {
    template <class V>
    using ByName = std::map<std::string, V, std::less<>>;
    ByName<float> floats;                    // SetFloat.
    ByName<int> ints;                        // SetInt.
    ByName<Color> colors;                    // SetColor.
    ByName<Vec4> vectors;                    // SetVector.
    ByName<TexturePtr> textures;             // SetTexture.
    ByName<std::vector<float>> floatArrays;  // SetFloatArray.
    ByName<Mat4> matrices;                   // SetMatrix.
    ByName<Vec2> textureOffsets;             // SetTextureOffset, per texture property.
    ByName<Vec2> textureScales;              // SetTextureScale, per texture property.
};

// A data asset, so the project's asset store can hold shared materials by path.
class Material : public Asset {
public:
    explicit Material(std::string name = "Default-Material", ShaderPtr shader = nullptr)
        : Asset(std::move(name)), shader_(std::move(shader)) {}
    explicit Material(ShaderPtr shader)
        : Asset(shader ? shader->name() : std::string()), shader_(std::move(shader)) {}
    // A new instance with the same shader and values (a fresh object of its own).
    Material(const Material& other) = default;

    const ShaderPtr& shader() const { return shader_; }
    void SetShader(ShaderPtr shader) { shader_ = std::move(shader); }
    bool HasProperty(std::string_view name) const { return shader_ && shader_->HasProperty(name); }

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value);
    int GetInt(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value);
    Color GetColor(std::string_view name) const;
    void SetVector(std::string_view name, const Vec4& value);
    Vec4 GetVector(std::string_view name) const;
    void SetTexture(std::string_view name, TexturePtr texture);
    TexturePtr GetTexture(std::string_view name) const;
    void SetFloatArray(std::string_view name, std::vector<float> values);
    std::vector<float> GetFloatArray(std::string_view name) const;
    void SetMatrix(std::string_view name, const Mat4& value);
    Mat4 GetMatrix(std::string_view name) const;  // identity when never set
    void SetTextureOffset(std::string_view name, const Vec2& offset);
    Vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vec2& scale);
    Vec2 GetTextureScale(std::string_view name) const;

    // The main colour ("_Color") and main texture ("_MainTex").
    Color color() const { return GetColor(kColor); }
    void SetColor(const Color& color) { SetColor(kColor, color); }
    TexturePtr mainTexture() const { return GetTexture(kMainTex); }
    void SetMainTexture(TexturePtr texture) { SetTexture(kMainTex, std::move(texture)); }
    Vec2 mainTextureOffset() const { return GetTextureOffset(kMainTex); }
    void SetMainTextureOffset(const Vec2& offset) { SetTextureOffset(kMainTex, offset); }
    Vec2 mainTextureScale() const { return GetTextureScale(kMainTex); }
    void SetMainTextureScale(const Vec2& scale) { SetTextureScale(kMainTex, scale); }

    const MaterialValues& values() const { return values_; }

    std::uint32_t hideFlags = 0;  // Editor flags (engine::HideFlags); recorded only.

    static constexpr const char* kColor = "_Color";
    static constexpr const char* kMainTex = "_MainTex";

    // Draw order of the material's objects among all queues (opaque
    // geometry is 2000, transparent 3000); kept in -1 to 5000.
    int renderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue) { renderQueue_ = std::clamp(queue, -1, 5000); }

private:
    ShaderPtr shader_;        // Null for a material made without one.
    MaterialValues values_;   // Everything set so far.
    int renderQueue_ = 2000;  // Draw queue.
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
