/*
 * Builds one long list of registration functions by alternating literal blocks of function
 * addresses with smaller lists fetched from scriptapi. The functions are only named here, not
 * called, so building the list needs no Lua state. Position carries meaning: RegistryCheck.cpp
 * compares the registered entries index by index with a table of its own. An insertion, removal or
 * swap therefore has to be repeated in that table, and a changed total in kEntryCount too.
 */
#include "scriptapi/BindCustom.h"

#include <cassert>

#include "boot/wrap_Boot.h"
#include "core/scene/wrap_DrawCurveUtils.h"
#include "core/scene/wrap_EngineUtils.h"
#include "core/scene/wrap_TransformUtils.h"
#include "core/wrap_Core.h"
#include "devtools/census/wrap_ResDumper.h"
#include "devtools/console/wrap_ADebugServer.h"
#include "devtools/debugflags/wrap_DebugFlag.h"
#include "devtools/debugflags/wrap_DebugHelper.h"
#include "devtools/overlays/wrap_DebugLine.h"
#include "devtools/propconsole/wrap_ADebugConsole.h"
#include "devtools/rerun/wrap_PrintLua.h"
#include "devtools/testcomponents/wrap_TestComponents.h"
#include "grid/files/wrap_GridLoader.h"
#include "grid/move/wrap_GridMove.h"
#include "grid/wrap_GridApi.h"
#include "net/link/LinkBindings.h"
#include "net/wrap_Net.h"
#include "platform/desktop/wrap_WinHelper.h"
#include "platform/wrap_Platform.h"
#include "presentation/wrap_Presentation.h"
#include "scriptapi/outside/OutsideTypes.h"
#include "ui/emoticons/wrap_Emoticons.h"
#include "ui/events/wrap_Events.h"
#include "ui/lists/wrap_ScrollLayout.h"
#include "ui/notice/wrap_Notice.h"
#include "ui/pagers/wrap_Pagers.h"
#include "ui/share/wrap_Share.h"
#include "ui/sorting/wrap_Sorting.h"
#include "ui/text/wrap_TextWidgets.h"
#include "ui/tweens/wrap_Tweens.h"
#include "ui/wrap_TableView.h"

namespace {

// Takes the second list by value, so the temporary returned by a scriptapi function becomes the
// parameter and its operations can be moved out without disturbing a list held elsewhere. Their
// order is kept behind what the target already holds, and an empty list adds nothing.
void Append(engine::lua::BindList& list, engine::lua::BindList more) {
    for (auto& op : more)
        list.push_back(std::move(op));
}

}  // namespace

// The using directive lets functions declared in Brisel, such as BindDodgeCurve and BindQteRange,
// stand unqualified beside global ones such as BindAttackRange. The numbers at the right count
// from 1 and are kept by hand; they have no effect on the code but match the entry numbers in the
// check's messages.
engine::lua::BindList BindCustom::GetBindList() {
    using namespace Brisel;
    engine::lua::BindList list;
    // Sets capacity, not size: the list is still empty and the first block starts at index 0. Up
    // to 185 entries then fit without the inserts and appends below reallocating.
    list.reserve(kEntryCount);
    // clang-format off
    list.insert(list.end(), {
        &BindAttackRange,                     // 1
        &Utils::BindIgnoreShadow,
        &BindLODGroupClassify,
        &BindBenchmark,
        &BindSimpleModel,                     // 5
        &BindParticleSysTimeModifier,
        &BindResetScene,
        &BindSceneSetting,
        &BindSfxCollectionPart,
        &Bindshanxingkaihe,                   // 10
        &BindSceneAnimatorEffectManager,
        &BindSceneEffectManager,
        &BindPrintLua,
        &BindTestMesh,
        &BindSequenceWrapper,                 // 15
        &BindTweenerWrapper,
        &BindDragPage,
        &Platform::BindApplicationTrigger,
        &BindDragTrigger,
        &BindPointerClickTrigger,             // 20
        &BindPointerUpDownTrigger,
        &BindSelectTrigger,
        &BindZoomTrigger,
        &BindJoystick,
        &Platform::BindNotchScreenAdapt,      // 25
        &BindCentreNoticeController,
        &BindDamageMotion,
        &BindPages,
        &BindAnimateImage,
        &BindRichTextProcess,                 // 30
        &BindTextEventTrigger,
        &BindScrollLayout,
        &BindScrollPage,
        &BindUsualEmoticon,
        &BindUsualExpression,                 // 35
        &BindBarValueIncrement,
        &boot::BindCoverLoading,
        &BindPanoramaHelper,
        &BindSpriteList,
        &BindTextBgSizeFitter,                // 40
        &BindTextNumberIncrement,
        &BindUIAnimationHelper,
        &BindAutoDestroy,
        &boot::BindSurviveSceneLoad,
        &BindFileUtils,                       // 45
        &BindFileAttr,
        &BindPartBoneInfo,
        &BindPartWeaponColorInfo,
        &BindSinkDown,
        &BindSkeletonBoneInfo,                // 50
        &BindDebugLine,
        &BindDeviceClassify,
        &Platform::BindForEditorUseWrapper,
        &boot::BindLuaBehaviour,
        &Platform::BindPlayMovie,             // 55
        &BindDepthZ,
        &BindDravik_ScreenAngulation,
        &BindDravik_ScreenAngulation2,
        &BindQuenta_DepthOfField,
        &BindPostEffectsBase,                 // 60
        &BindMaskTexWipe,
        &BindRadialBlurEffect,
        &BindDravik_DepthOfField,
        &BindScreenBlurEffect,
        &BindHeightFogInfo,                   // 65
        &CameraAnim::BindCameraAnimData,
        &Effector::BindShakeEffect,
    });
    // The block above holds 67 entries and this list 20, so the next block starts at 88. The
    // length can't be seen at the call: one extra operation in it would move all later entries by
    // one, and the platform helper would turn up at 89 where the check table expects it at 88.
    Append(list, scriptapi::VoiceClientBindList());  // 68 to 87
    // Order matters inside this block. The platform helper at 88 is the base of the Android,
    // editor, iOS and Non helpers, and the editor helper at 90 is in turn the base of the Windows
    // helper at 96.
    list.insert(list.end(), {
        &Platform::BindPlatformHelper,        // 88
        &Platform::BindAndroidHelper,
        &Platform::BindEditorHelper,          // 90
        &Platform::BindIOSHelper,
        &Platform::BindMessageVoice,
        &Platform::BindNonHelper,
        &Platform::BindPushNotification,
        &Platform::BindRealtimeVoice,         // 95
        &Platform::BindWinHelper,
        &BindGridApi,
        &BindArrangeSetting,
        &BindGridLoaderArg,
        &BindPrivateColliderSetting,          // 100
        &BindGridLoader,
        &BindEMoveResult,
        &BindECurveResult,
        &BindTableView,
        &BindDodgeCurve,                      // 105
        &BindQteRange,
    });
    // The 19 entries from 88 to 106 come first, so this pair takes 107 and 108.
    Append(list, scriptapi::FirstSequencerBindList());  // 107, 108
    list.insert(list.end(), {
        &BindEffectNameForUI,                 // 109
        &BindMultiJoin,                       // 110
        &BindAESUtil,
        &Utils::BindCameraUtils,
        &boot::BindClientLogger,
        &boot::BindLoadAppUtils,
        &Utils::BindDebugFlagUtils,           // 115
        &Utils::BindDebugHelper,
        &Utils::BindDrawCurveUtils,
        &BindGameLogger,
        &BindH5Guide,
        &BindMemoryHolder,                    // 120
        &Aio::BindPingHelp,
        &Utils::BindPlayableHelper,
        &boot::BindTips,
        &BindStringUtils,
        &BindTimeUtils,                       // 125
        &Utils::BindTransformUtils,
        &Aio::BindEnginePing,
        &Utils::BindEngineUtils,
        &BindPanoramaWrapper,
        &BindPathResult,                      // 130
        &BindPathRequest,
        &BindJumpJoinpoint,
        &BindPathfindingSettingArg,
        &BriselAR::BindColorfulMonsterGen,
        &BriselAR::BindTouchObj,              // 135
        &scriptapi::BindVoiceMessageNotice,
        &Utils::BindDrawPointType,
    });
    // Fourteen entries here and eight in the next call fill 138 to 159. Swapping the two calls
    // would leave the total at 185, so the length assert can't reveal such a mistake.
    Append(list, scriptapi::ClassLibraryBindList());  // 138 to 151
    Append(list, scriptapi::NetworkBindList());       // 152 to 159
    list.insert(list.end(), {
        &scriptapi::BindIOSGeneration,        // 160
        &Aio::BindLink,
        &Aio::BindConnectState,
        &ADebugger::BindADebugConsole,
        &ADebugger::BindADebugServer,
        &Aio::BindOctets,                     // 165
        &Aio::BindOctetsStream,
        &Aio::BindLinkHelper,
        &boot::BindRes,
        &ResUpdater::BindResDumper,
    });
    Append(list, scriptapi::TweenBindList());  // 170, 171
    list.insert(list.end(), {
        &scriptapi::BindRaycasterList,        // 172
        &BindLuaPut,
        &scriptapi::BindSecondSequencerCutscene,
    });
    Append(list, scriptapi::EngineExtrasBindList());  // 175 to 177
    // The last eight entries bring the total from 177 to 185. One more registration at the end
    // would be number 186 and would need a larger kEntryCount and a new last row in kPositions.
    list.insert(list.end(), {
        &BindQuenta_Shadow,                   // 178
        &BindBloom,
        &BindDravik_Blur,                     // 180
        &BindDravik_Bloom,
        &BindWater,
        &BindBeHitScript,
        &BindDravik_ScreenGray,
        &BindWeatherSystem,                   // 185
    });
    // clang-format on
    assert(list.size() == kEntryCount && "the registry holds one operation per entry");
    // The assert above is compiled out when NDEBUG is defined. A list of the wrong length is then
    // returned as it is, and the count comparison in CheckBindCustom is what reports it.
    return list;
}
