/*
 * Holds the shader registry and the global shader values in one static object, which the static
 * methods of Shader reach through G(). Float, colour and vector setters go through Put and their
 * getters through Read, so reading a missing name yields the getter's fallback and adds no entry.
 * ClearRegistry and ResetGlobals each clear their own part and leave the other's alone.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <map>
#include <set>

namespace engine {

namespace {

// The std::less<> comparators let a string_view be looked up without first building a std::string.
struct Globals {
    std::map<std::string, ShaderPtr, std::less<>> shaders;  // Registry by name.
    std::map<std::string, float, std::less<>> floats;       // Global floats.
    std::map<std::string, Color, std::less<>> colors;       // Global colours.
    std::map<std::string, Vec4, std::less<>> vectors;       // Global vectors.
    std::set<std::string, std::less<>> keywords;            // Enabled keywords.
};

// Built on first use, so static initialisers in other source files can already call in.
Globals& G() {
    static Globals g;
    return g;
}

template <class Map, class V>
void Put(Map& map, std::string_view key, const V& value) {
    // Searching first means a std::string is made only for a new key; operator[] would need one
    // even to overwrite.
    auto it = map.find(key);
    if (it == map.end())
        map.emplace(std::string(key), value);
    else
        it->second = value;
}

template <class Map, class V>
V Read(const Map& map, std::string_view key, const V& fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

}  // namespace

Shader::Shader(std::string name, std::vector<std::string> properties, bool supported)
    : Object(std::move(name)), properties_(std::move(properties)), supported_(supported) {}

bool Shader::HasProperty(std::string_view name) const {
    return std::find(properties_.begin(), properties_.end(), name) != properties_.end();
}

ShaderPtr Shader::Find(std::string_view name) {
    return Read(G().shaders, name, ShaderPtr());
}

ShaderPtr Shader::Register(std::string name, std::vector<std::string> properties, bool supported) {
    // The name is copied here because the map key below still needs it. Whoever holds a replaced
    // shader of the same name keeps that old object; only later Find calls see the new one.
    auto shader = std::make_shared<Shader>(name, std::move(properties), supported);
    G().shaders[std::move(name)] = shader;
    return shader;
}

void Shader::ClearRegistry() {
    G().shaders.clear();
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
    Put(G().floats, name, value);
}
float Shader::GetGlobalFloat(std::string_view name) {
    return Read(G().floats, name, 0.0f);
}
void Shader::SetGlobalColor(std::string_view name, const Color& value) {
    Put(G().colors, name, value);
}
Color Shader::GetGlobalColor(std::string_view name) {
    return Read(G().colors, name, Color::white());
}
void Shader::SetGlobalVector(std::string_view name, const Vec4& value) {
    Put(G().vectors, name, value);
}
Vec4 Shader::GetGlobalVector(std::string_view name) {
    return Read(G().vectors, name, Vec4(0.0f));
}
void Shader::EnableKeyword(std::string_view keyword) {
    G().keywords.emplace(keyword);
}
void Shader::DisableKeyword(std::string_view keyword) {
    // Erased by iterator, since erasing a set entry by string_view key needs C++23.
    auto it = G().keywords.find(keyword);
    if (it != G().keywords.end()) G().keywords.erase(it);
}
bool Shader::IsKeywordEnabled(std::string_view keyword) {
    return G().keywords.find(keyword) != G().keywords.end();
}
void Shader::ResetGlobals() {
    G().floats.clear();
    G().colors.clear();
    G().vectors.clear();
    G().keywords.clear();
}

}  // namespace engine
