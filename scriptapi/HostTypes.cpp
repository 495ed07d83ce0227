#include "scriptapi/HostTypes.h"

#include "boot/wrap_Boot.h"
#include "core/scene/wrap_EngineUtils.h"
#include "grid/debug/wrap_GridDebug.h"
#include "grid/wrap_GridApi.h"
#include "net/link/LinkBindings.h"
#include "net/wrap_Net.h"
#include "presentation/wrap_Presentation.h"
#include "ui/wrap_TableView.h"

namespace scriptapi {

engine::lua::BindList GetHostTypesBindList() {
    // clang-format off
    return {
        &boot::BindLuaModule,                // "LuaModule"
        &Brisel::BindGridScene,              // "Brisel.GridScene"
        &Brisel::BindPathfinding,            // "AStarPathfinding.Pathfinding"
        &Aio::BindLogger,                    // "Aio.Logger"
        &Aio::BindNetMode,                   // "Aio.NetMode"
        &Aio::BindProtocolStruct,            // "Aio.ProtocolStruct"
        &boot::BindResCollections,           // "Aio.ResInfoData" and the hidden set and dictionary
        &Aio::BindIPEndPoint,                // "IPEndPoint"
        &boot::BindTextAsset,                // "TextAsset"
        &boot::BindAsyncOperation,           // "AsyncOperation"
        &Utils::BindAnimationGraphTypes,     // "PlayableGraph", "Playable", "AnimationPlayableOutput"
        &Utils::BindSmallComponents,         // "KeepOnSceneLoad" and the small components by name
        &Brisel::BindRange,                  // "Brisel.Range"
        // Nested enumerations before their enclosing registry entries: the
        // class registration reuses the table that already sits on its path.
        &BindWaterMode,                      // "Water.WaterMode"
        &BindDayTimeType,                    // "WeatherSystem.DAYTIMETYPE"
        &CameraAnim::BindAnimKeyInfo,        // "CameraAnim.AnimKeyInfo"
        &BindBoneMap,                        // SkeletonBoneInfo's BoneName2Bones
        // Component types by name, for AddComponent and scene content.
        [](lua_State*) { Brisel::RegisterGridDebugTypes(); },
        [](lua_State*) {
            RegisterPresentationTypes();
            DeclareRenderAssetTypes();
        },
    };
    // clang-format on
}

}  // namespace scriptapi
