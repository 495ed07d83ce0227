/*
 * Starts a grid load on F7 from a fixed set of arguments and logs one line when the loader calls
 * back. The loaded grid is not kept here.
 */
#include "devtools/testcomponents/harness/TestGridScript.h"

#include <string>

#include "engine/app/Input.h"
#include "engine/log/Log.h"

// Builds a new record on each call and uses no component state, so it can be called without an
// instance.
Brisel::GridLoaderArg TestGridScript::SampleArg() {
    Brisel::GridLoaderArg arg;
    arg.blockfileName = std::string("blockcfg/") + kTownScene;
    // Bridge (1) and road (5) are always hit by a click, wall of air (4) never.
    arg.hitTypeArray = {0, 1, 0, 0, 2, 1};
    arg.ingoreDynamicObjWhenClickGround = false;
    auto& p = arg.pathfindingSettingArg;
    p.obstacleProximityPenalty = 20;
    p.blurKernelSize = 2;
    p.terrainTypeCount = 6;
    p.penaltyCoefficientListList.assign(36, 10);
    p.allowSmoothListList.assign(36, false);
    p.isAsync = true;
    p.typeCount = 2;
    p.astarNodePoolCapacity = 0;
    arg.dynamicColliderFileName = "blockcfg/dynamic.colliders";
    arg.arrangeSetting.checkCubeArrange = false;
    arg.arrangeSetting.allowableErrorHeightDifference = 0;
    arg.privateColliderSetting = {};
    return arg;
}

void TestGridScript::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::F7)) LoadData();
}

void TestGridScript::LoadData() {
    // The callback captures this, so it may run only while the component exists.
    Brisel::GridLoader::LoadFile(this, SampleArg(),
                                 [this](const std::shared_ptr<Brisel::GridApi>& api) { OnComplete(api); });
}

// The grid argument is ignored; the log line only shows that the callback was reached.
void TestGridScript::OnComplete(const std::shared_ptr<Brisel::GridApi>&) { engine::Log::Info(kCompleteLine); }
