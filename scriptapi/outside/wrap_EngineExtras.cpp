// The engine's extras that scripts use directly: the iOS device
// generations, the lightmap table and the network reachability.
#include <memory>
#include <vector>

#include "engine/app/Application.h"
#include "engine/lua/Class.h"
#include "engine/render/Lightmap.h"
#include "scriptapi/outside/IOSGeneration.h"
#include "scriptapi/outside/OutsideTypes.h"

namespace scriptapi {

namespace {

using namespace engine::lua;

// The scene's lightmap table as scripts see it: reading gives a new array of
// new entries (changing one changes nothing until the array is assigned
// back); assigning replaces the whole table.
struct LightmapTable {
    static std::vector<std::shared_ptr<engine::LightmapData>> Get() {
        std::vector<std::shared_ptr<engine::LightmapData>> out;
        for (const auto& entry : engine::LightmapSettings::lightmaps())
            out.push_back(std::make_shared<engine::LightmapData>(entry));
        return out;
    }
    static void Set(const std::vector<std::shared_ptr<engine::LightmapData>>& table) {
        std::vector<engine::LightmapData> next;
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (!table[i]) throw ScriptError("lightmaps: entry " + std::to_string(i) + " is nil");
            next.push_back(*table[i]);
        }
        engine::LightmapSettings::SetLightmaps(std::move(next));
    }
};

void BindLightmapSettings(lua_State* L) {
    Class<engine::LightmapSettings>(L, "LightmapSettings")  // LightmapSettings
        .staticProperty<&LightmapTable::Get, &LightmapTable::Set>("lightmaps")
        .finish();
}

void BindLightmapData(lua_State* L) {
    using D = engine::LightmapData;
    Class<D>(L, "LightmapData")  // LightmapData
        .ctor<Args<>>()
        .field<&D::lightmapColor>("lightmapColor")
        .field<&D::lightmapDir>("lightmapDir")
        .field<&D::shadowMask>("shadowMask")
        .finish();
}

void BindNetworkReachability(lua_State* L) {
    using R = engine::NetworkReachability;
    Enum(L, "NetworkReachability")  // NetworkReachability
        .value("NotReachable", R::NotReachable)
        .value("ReachableViaCarrierDataNetwork", R::ReachableViaCarrierDataNetwork)
        .value("ReachableViaLocalAreaNetwork", R::ReachableViaLocalAreaNetwork)
        .finish();
}

}  // namespace

void BindIOSGeneration(lua_State* L) {
    Enum e(L, "IOSDeviceGeneration");  // IOSDeviceGeneration
    int value = 0;
    for (const char* name : kIOSDeviceGenerationNames)
        e.value(name, value++);
    e.finish();
}

engine::lua::BindList EngineExtrasBindList() {
    return {&BindLightmapSettings, &BindLightmapData, &BindNetworkReachability};
}

}  // namespace scriptapi
