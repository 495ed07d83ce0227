/*
 * Stores and reads a material's values by property name, with a separate map for each kind of
 * value. Setters write through Put and getters through Read, which supplies the default for a name
 * that was never set. The shader is not consulted, so a value can be stored under a name the
 * shader does not declare.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {

template <class Map, class V>
void Put(Map& map, std::string_view key, V&& value) {
    // The maps compare with std::less<>, so the lookup takes the string_view directly; a
    // std::string key is built only when the name is new.
    auto it = map.find(key);
    if (it == map.end())
        map.emplace(std::string(key), std::forward<V>(value));
    else
        it->second = std::forward<V>(value);
}

template <class Map, class V>
V Read(const Map& map, std::string_view key, V fallback) {
    auto it = map.find(key);
    // Returns a copy and never inserts, so reading an unset name leaves the map, and any draw
    // snapshot taken from it, unchanged.
    return it == map.end() ? fallback : it->second;
}

}  // namespace

void Material::SetFloat(std::string_view name, float value) {
    Put(values_.floats, name, value);
}
float Material::GetFloat(std::string_view name) const {
    return Read(values_.floats, name, 0.0f);
}
// Ints and floats do not convert into each other: after SetInt("_X", 2), GetFloat("_X") still
// reads 0.
void Material::SetInt(std::string_view name, int value) {
    Put(values_.ints, name, value);
}
int Material::GetInt(std::string_view name) const {
    return Read(values_.ints, name, 0);
}
void Material::SetColor(std::string_view name, const Color& value) {
    Put(values_.colors, name, value);
}
Color Material::GetColor(std::string_view name) const {
    return Read(values_.colors, name, Color::white());
}
void Material::SetVector(std::string_view name, const Vec4& value) {
    Put(values_.vectors, name, value);
}
Vec4 Material::GetVector(std::string_view name) const {
    return Read(values_.vectors, name, Vec4(0.0f));
}
// A null texture is stored as an entry, yet GetTexture returns null for it just as for a name
// never set.
void Material::SetTexture(std::string_view name, TexturePtr texture) {
    Put(values_.textures, name, std::move(texture));
}
TexturePtr Material::GetTexture(std::string_view name) const {
    return Read(values_.textures, name, TexturePtr());
}
void Material::SetMatrix(std::string_view name, const Mat4& value) {
    Put(values_.matrices, name, value);
}
Mat4 Material::GetMatrix(std::string_view name) const {
    return Read(values_.matrices, name, Mat4(1.0f));
}
void Material::SetFloatArray(std::string_view name, std::vector<float> values) {
    Put(values_.floatArrays, name, std::move(values));
}
std::vector<float> Material::GetFloatArray(std::string_view name) const {
    return Read(values_.floatArrays, name, std::vector<float>());
}
void Material::SetTextureOffset(std::string_view name, const Vec2& offset) {
    Put(values_.textureOffsets, name, offset);
}
Vec2 Material::GetTextureOffset(std::string_view name) const {
    return Read(values_.textureOffsets, name, Vec2(0.0f));
}
void Material::SetTextureScale(std::string_view name, const Vec2& scale) {
    Put(values_.textureScales, name, scale);
}
Vec2 Material::GetTextureScale(std::string_view name) const {
    return Read(values_.textureScales, name, Vec2(1.0f));
}

}  // namespace engine
