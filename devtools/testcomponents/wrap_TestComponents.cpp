/*
 * Connects the test components to two separate lookups: the component type table, which maps a
 * name to a C++ type, and the Lua classes of a given state. Both bind functions register the
 * component types before they describe their class, so it does not matter which of them runs
 * first, or whether a caller has already registered the types. The type registration happens once
 * per process, while the Lua binding is repeated for each state passed in.
 */
#include "devtools/testcomponents/wrap_TestComponents.h"

#include <mutex>

#include "devtools/testcomponents/Benchmark.h"
#include "devtools/testcomponents/FreeView.h"
#include "devtools/testcomponents/PlayerController.h"
#include "devtools/testcomponents/TestMesh.h"
#include "devtools/testcomponents/anim/AnimatorTest.h"
#include "devtools/testcomponents/anim/ClipStarters.h"
#include "devtools/testcomponents/curves/AutoJumpCurveViewer.h"
#include "devtools/testcomponents/curves/CurveReadWrite.h"
#include "devtools/testcomponents/editor/SceneObjectDeformer.h"
#include "devtools/testcomponents/harness/DataHolders.h"
#include "devtools/testcomponents/harness/SuperTest.h"
#include "devtools/testcomponents/harness/TestGridScript.h"
#include "devtools/testcomponents/harness/TestLoadLevel.h"
#include "devtools/testcomponents/harness/TestManifest.h"
#include "devtools/testcomponents/harness/TestTerrain.h"
#include "devtools/testcomponents/harness/TestUIScene.h"
#include "devtools/testcomponents/harness/testButton.h"
#include "devtools/testcomponents/editor/TestDrawLine.h"
#include "devtools/testcomponents/pathfinding/PathfindingManager.h"
#include "devtools/testcomponents/pathfinding/PathfindingUnit.h"
#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"

// Can be called without a Lua state, for a program that needs the component names but no scripts.
void RegisterTestComponentTypes() {
    static std::once_flag once;
    // Simultaneous first callers wait here until the list is complete. If a registration throws,
    // the flag stays unset and the next call runs the whole list again from the top.
    std::call_once(once, [] {
        // The strings are what lookups by name depend on, and they are independent of the C++
        // identifiers. Renaming a class leaves its string valid, whereas changing a string breaks
        // the data that uses the old one.
        engine::ComponentTypes::Register<Benchmark>("Benchmark");
        engine::ComponentTypes::Register<TestMesh>("TestMesh");
        engine::ComponentTypes::Register<PlayerController>("PlayerController");
        engine::ComponentTypes::Register<FreeView>("FreeView");
        engine::ComponentTypes::Register<TestDrawLine>("TestDrawLine");
        engine::ComponentTypes::Register<SuperTest>("SuperTest");
        engine::ComponentTypes::Register<testButton>("testButton");
        engine::ComponentTypes::Register<TestGridScript>("TestGridScript");
        engine::ComponentTypes::Register<TerrainRender>("TerrainRender");
        engine::ComponentTypes::Register<TerrainBrushScript>("TerrainBrushScript");
        engine::ComponentTypes::Register<MeshItems>("MeshItems");
        engine::ComponentTypes::Register<TestTerrain>("TestTerrain");
        engine::ComponentTypes::Register<TestUIScene>("TestUIScene");
        engine::ComponentTypes::Register<TestLoadLevel>("TestLoadLevel");
        // Types in a namespace are registered under their qualified name, with dots in place of
        // the C++ double colons.
        engine::ComponentTypes::Register<Assets::Script::Test::TestManifest>("Assets.Script.Test.TestManifest");
        engine::ComponentTypes::Register<AnimatorTest>("AnimatorTest");
        engine::ComponentTypes::Register<TestAnimator>("TestAnimator");
        engine::ComponentTypes::Register<testanimation>("testanimation");
        engine::ComponentTypes::Register<testanimation1>("testanimation1");
        engine::ComponentTypes::Register<aniController_Login>("aniController_Login");
        engine::ComponentTypes::Register<aniController_Win>("aniController_Win");
        engine::ComponentTypes::Register<CurveReadWrite>("CurveReadWrite");
        engine::ComponentTypes::Register<AutoJumpCurveViewer>("AutoJumpCurveViewer");
        engine::ComponentTypes::Register<SceneObjectDeformer>("SceneObjectDeformer");
        engine::ComponentTypes::Register<GizmoScript>("GizmoScript");
        // An engine type rather than a test component; it is registered here under its name
        // without the namespace.
        engine::ComponentTypes::Register<engine::CharacterController>("CharacterController");
        engine::ComponentTypes::Register<AStarPathfinding::PathfindingManager>("AStarPathfinding.PathfindingManager");
        engine::ComponentTypes::Register<AStarPathfinding::PathfindingUnit>("AStarPathfinding.PathfindingUnit");
    });
}

void BindBenchmark(lua_State* L) {
    // Makes the component name available by the time scripts can see the class; on later calls
    // this does nothing.
    RegisterTestComponentTypes();
    // Members are passed as template arguments, so a renamed or removed member fails to compile,
    // while the string beside it fixes the name scripts use. The chain ends with finish, which has
    // to stay last when entries are added.
    engine::lua::Class<Benchmark, engine::GameBehaviour>(L, "Benchmark")
        .method<&Benchmark::DoRefresh>("DoRefresh")
        .method<&Benchmark::SetPartVisible>("SetPartVisible")
        .field<&Benchmark::NUM_MODELS>("NUM_MODELS")
        .field<&Benchmark::scale>("scale")
        .field<&Benchmark::mocFile>("mocFile")
        .field<&Benchmark::texture>("texture")
        .field<&Benchmark::mtnFile>("mtnFile")
        .field<&Benchmark::mtnFiles>("mtnFiles")
        .finish();
}

void BindTestMesh(lua_State* L) {
    RegisterTestComponentTypes();
    // Exposes fields alone, so scripts can set the parameters but get no method of TestMesh itself
    // from this binding.
    engine::lua::Class<TestMesh, engine::GameBehaviour>(L, "TestMesh")
        .field<&TestMesh::radius>("radius")
        .field<&TestMesh::angleDegree>("angleDegree")
        .field<&TestMesh::segments>("segments")
        .field<&TestMesh::angleDegreePrecision>("angleDegreePrecision")
        .field<&TestMesh::radiusPrecision>("radiusPrecision")
        .finish();
}
