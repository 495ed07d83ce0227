#pragma once
// Shaders by name, and the values every shader can read (global floats,
// colours, vectors and keywords). Headless, a shader is its name, whether
// the device supports it and the properties it declares; materials answer
// HasProperty from that list. Tests and scene set-up fill the registry.
// Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class Shader;
using ShaderPtr = std::shared_ptr<Shader>;

class Shader : public Object {
public:
    Shader(std::string name, std::vector<std::string> properties, bool supported = true);

    bool isSupported() const { return supported_; }
    void SetSupported(bool supported) { supported_ = supported; }
    // Declared properties, as written in the shader ("_MainTex", "_Color", ...).
    const std::vector<std::string>& properties() const { return properties_; }
    bool HasProperty(std::string_view name) const;

    // ---- Registry ----
    // The registered shader of that name, or null.
    static ShaderPtr Find(std::string_view name);
    // Adds a shader (replacing one of the same name) and returns it.
    static ShaderPtr Register(std::string name, std::vector<std::string> properties, bool supported = true);
    static void ClearRegistry();

    // ---- Global values ----
    // Values not set read 0, white and zero.
    static void SetGlobalFloat(std::string_view name, float value);
    static float GetGlobalFloat(std::string_view name);
    static void SetGlobalColor(std::string_view name, const Color& value);
    static Color GetGlobalColor(std::string_view name);
    static void SetGlobalVector(std::string_view name, const Vec4& value);
    static Vec4 GetGlobalVector(std::string_view name);
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
    // Every global value and keyword cleared (tests, scene restarts).
    static void ResetGlobals();

private:
    std::vector<std::string> properties_;  // Declared properties.
    bool supported_;                       // The device can run it.
};

}  // namespace engine
