// The presentation classes as scripts see them, under the host's whole bind
// list: the registry check, the camera helpers (with the pull-in on a grid
// world the script loads through the grid loader), the zoom source and the
// model manipulator.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/HostBindings.h"
#include "engine/app/Input.h"
#include "engine/lua/Class.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "grid/GridApi.h"
#include "grid/files/GridLoader.h"
#include "presentation/imageeffects/PostEffectsBase.h"
#include "tests/grid/GridFixtures.h"
#include "tests/support/ScriptProbe.h"
#include "tests/support/TempDir.h"

namespace {

// An empty behaviour with no code of its own, which gives the grid test a GameBehaviour to hand to
// Brisel.GridLoader.LoadFile as its first argument.
struct Host : engine::GameBehaviour {};

// Each test gets its own world and script runtime. A script run through lua.Run leaves its results
// in Lua globals, since locals end with the chunk; the C++ side then ticks the world or moves
// touches where the test needs it and reads the globals back through Eval. Input, the loaded grid
// and the collider maps are static and outlive a test, so the constructor and destructor have to
// put them back.
class PresentationScripts : public ::testing::Test {
protected:
    PresentationScripts() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), app::HostBindList());
        // Touches are static state: the reset here gives a test no fingers to start with, and the
        // one in the destructor takes away those it began.
        engine::Input::Reset();
    }
    ~PresentationScripts() override {
        engine::Input::Reset();
        // Only a test that loads a grid leaves an api here, hence the null check. It is disposed
        // before the pointer is dropped, and since a destructor body runs before the members go,
        // the world and the script runtime still exist at that point.
        // CameraHelpersAsScriptsCallThem relies on this: it expects the error for no loaded grid.
        if (Brisel::GridLoader::gridApi) Brisel::GridLoader::gridApi->Dispose();
        Brisel::GridLoader::gridApi.reset();
        gridtest::ColliderMapsReset::Reset();
    }
    // Results come back as text, so expectations compare strings: a missing value is "nil", a
    // boolean "true" or "false". Inside a concatenation the scripts wrap booleans in tostring,
    // because Lua cannot join them with the .. operator.
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }

    // The order of these members matters. The probe is built from rt and must follow it, and since
    // members are destroyed in reverse, the probe and the runtime go while the world still stands.
    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

// Checks both sides of the bind list: the classes scripts may use read as tables and the others as
// nil. A dotted name such as Effector.CameraRoundShaker can read as nil only because Effector
// itself is a table, which Effector.ShakeEffect in the first list shows; indexing a missing
// Effector would be an error instead.
TEST_F(PresentationScripts, TheHostListPassesTheRegistryCheck) {
    const engine::lua::SelfCheckReport report = engine::lua::CheckRegistry(rt.State());
    // Only the first problem is printed, and the empty check keeps front() off an empty list, as
    // the message must not read a problem that is not there.
    EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems.front());
    for (const char* name :
         {"Utils.CameraUtils", "ZoomTrigger", "BriselAR.TouchObj", "Camera", "PointerEventData", "Effector.ShakeEffect",
          "CameraAnim.CameraAnimData", "DamageMotion", "BeHitScript", "SinkDown", "ParticleSysTimeModifier",
          "SimpleModel", "Brisel.DodgeCurve", "Brisel.QteRange", "BriselAR.ColorfulMonsterGen", "AutoDestroy",
          "PanoramaHelper", "AttackRange", "shanxingkaihe", "SkeletonBoneInfo", "PartBoneInfo", "SfxCollectionPart",
          "PartWeaponColorInfo", "PostEffectsBase", "MaskTexWipe", "RadialBlurEffect", "Dravik_DepthOfField",
          "Quenta_DepthOfField", "Dravik_Blur", "Dravik_Bloom", "Dravik_ScreenAngulation", "Dravik_ScreenAngulation2",
          "Dravik_ScreenGray", "ScreenBlurEffect", "Bloom", "Quenta_Shadow"})
        EXPECT_EQ("table", Eval("type(" + std::string(name) + ")")) << name;
    // The rig and the small camera components stay out of the scripts' reach.
    for (const char* name : {"RpgCameraController", "RpgCharacterController", "RpgJoystick", "AjustCameraRect",
                             "CamEdge", "Effector.CameraRoundShaker", "ShakeAction", "CanYing", "GlowPlane",
                             "AjustFace", "Delay", "GodRay", "SelectiveColor", "DravikBloom", "RTSceneRen",
                             "SfxPartBinder", "SkinMeshToBone", "GrassNoise", "GrassPhysics", "SilkEffect",
                             "ProjectorEffectMove"})
        EXPECT_EQ("nil", Eval(name)) << name;
}

// Covers two ways of treating a missing object. The two setters called with nil must do nothing,
// as an error there would fail the whole Run, while WorldToScreenPoint with a nil camera must
// raise an error that names the call.
TEST_F(PresentationScripts, CameraHelpersAsScriptsCallThem) {
    ASSERT_TRUE(lua.Run(R"(
        local go = GameObject("cam")
        cam = go:AddComponent("Camera")
        cam.orthographic = true
        cam.orthographicSize = 360
        local p = Utils.CameraUtils.WorldToScreenPoint(cam, 0, 0, 4)
        sx, sy, sz = p.x, p.y, p.z
        dx, dz = Utils.CameraUtils.TransformXzDir(go.transform, 0, 1)
        inside = Utils.CameraUtils.IsINTriangle(Vector2(1, 1), Vector2(0, 0), Vector2(4, 0), Vector2(0, 4))
        Utils.CameraUtils.SetCameraLayerDistance(nil, 1, 2, 3)
        Utils.CameraUtils.SetUIPositionByWorldPosition(nil, 0, 0, 0, cam, cam, 0)
        made = Utils.CameraUtils() ~= nil
    )"));
    // The point lies 4 units straight ahead of an unturned camera at the origin, so it lands in
    // the middle of the screen, 640 by 360, and z keeps the distance of 4.
    EXPECT_EQ("640 360 4", Eval("sx .. ' ' .. sy .. ' ' .. sz"));
    // The transform is not turned, so the direction (0, 1) comes back as it went in, as two plain
    // numbers and not a vector.
    EXPECT_EQ("0 1", Eval("dx .. ' ' .. dz"));
    // The triangle has its corners at (0, 0), (4, 0) and (0, 4), so its slanted side is x + y = 4;
    // the point (1, 1) gives 2 and lies inside.
    EXPECT_EQ("true", Eval("inside"));
    EXPECT_EQ("true", Eval("made"));
    EXPECT_NE(std::string::npos, lua.ErrorOf("Utils.CameraUtils.WorldToScreenPoint(nil, 0, 0, 1)")
                                     .find("CameraUtils.WorldToScreenPoint: the camera is missing"));
    // Without a grid the call must raise an error. A plain false would look to the script like a
    // clear view.
    EXPECT_NE(std::string::npos,
              lua.ErrorOf("Utils.CameraUtils.CameraCollision(Vector3(0, 3, 0), Vector3(0, 2, 0), 0.3, 60, 1.5)")
                  .find("no grid world is loaded"));
}

// Loads a grid the way a script does, from files through GridLoader.LoadFile, and calls
// CameraCollision inside the load callback, when the grid is there. The C++ part writes the files,
// points the loader at them and ticks the world until the callback has run.
TEST_F(PresentationScripts, CameraCollisionOnAGridTheScriptLoaded) {
    // Ground over 12 x 3 cells with a wall in column 6.
    auto map = Brisel::BlockFile::Map::Make(12, 3, 1.0f, 0.6f);
    // Ground columns get a height of 1 and the wall column 10. The script's lines run at heights 2
    // to 3, so they pass over the ground and can be stopped only by the wall.
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 3; ++z)
            map.Column(x, z).push_back(
                {gridtest::Mask(0, Brisel::GridCube::MASK_MAINLAND), x == 6 ? 10.0f : 1.0f, 0.0f, 1});
    testsupport::TempDir dir;
    const auto block = gridtest::BlockZip(map);
    dir.Write("blockcfg/scene1", std::string(block.begin(), block.end()));
    // The loader argument also names a file of dynamic colliders, so the test writes one with a
    // single small shape. The shape plays no part in the collision results below.
    auto cart = Brisel::ColliderFile::Shape::Make(2, 2, 0.5f, 1, 1, 0);
    cart.Column(1, 1).push_back({1, 0});
    const auto shapes = engine::Zip::Write({{"cart", Brisel::ColliderFile::Write(cart), true}});
    dir.Write("blockcfg/dynamic.colliders", std::string(shapes.begin(), shapes.end()));
    // ResolvePath is a static hook shared by the whole process, so the old one is kept here and
    // put back once the load is over.
    const auto previousResolve = Brisel::GridLoader::ResolvePath;
    // The script passes relative names such as "blockcfg/scene1", and the hook places them under
    // the temporary folder. It captures the folder's path by value, so it does not depend on the
    // local dir object.
    Brisel::GridLoader::ResolvePath = [d = dir.path()](std::string_view name) {
        return (d / std::string(name)).string();
    };
    Host* host = world.CreateGameObject("grid")->AddComponent<Host>();
    // The host is pushed as a GameBehaviour, the type the value template is given here, and
    // lua_setglobal then pops it off the stack and leaves it under the name "host".
    engine::lua::Value<engine::GameBehaviour*>::Push(rt.Bind(), rt.State(), host);
    lua_setglobal(rt.State(), "host");

    // The results go into globals that stay nil until the callback has run, which is how the loop
    // below knows the load is done. CameraCollision returns four values: the first call takes the
    // flag and the point, the second keeps only the flag.
    ASSERT_TRUE(lua.Run(R"(
        local s = AStarPathfinding.PathfindingSettingArg()
        s.terrainTypeCount = 1
        s.penaltyCoefficientListList = {1}
        s.allowSmoothListList = {true}
        s.typeCount = 1
        local arg = Brisel.GridLoaderArg()
        arg.blockfileName = "blockcfg/scene1"
        arg.hitTypeArray = {0, 0}
        arg.pathfindingSettingArg = s
        arg.dynamicColliderFileName = "blockcfg/dynamic.colliders"
        Brisel.GridLoader.LoadFile(host, arg, function(api)
            hit, x, y, z = Utils.CameraUtils.CameraCollision(Vector3(14, 2, 1.5), Vector3(2.5, 2, 1.5), 0.3, 60, 16 / 9)
            clear = Utils.CameraUtils.CameraCollision(Vector3(5, 3, 1.5), Vector3(2.5, 2, 1.5), 0.3, 60, 16 / 9)
        end)
    )"));
    // The load does not finish inside LoadFile, so the world is ticked until hit is set, with a 1
    // ms sleep to give the work real time. The limit of 2000 frames turns a load that never ends
    // into a failed expectation on "hit" and not a hang.
    for (int frame = 0; frame < 2000 && Eval("hit") == "nil"; ++frame) {
        world.Tick(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Brisel::GridLoader::ResolvePath = previousResolve;
    EXPECT_EQ("true", Eval("hit"));
    // The line runs level from x = 2.5 to x = 14 and crosses the wall, whose cell of size 1 begins
    // at x = 6. The point returned is that face plus the 0.3 passed as the third argument, so 6.3,
    // while y and z keep the line's 2 and 1.5. One decimal hides float rounding.
    EXPECT_EQ("6.3", Eval("string.format('%.1f', x)"));
    EXPECT_EQ("2.0 1.5", Eval("string.format('%.1f %.1f', y, z)"));
    // This line runs only from x = 2.5 to x = 5 and ends before the wall at 6, so nothing is hit.
    EXPECT_EQ("false", Eval("clear"));
}

// Follows a pinch from a script's point of view: pointer events tell the trigger which fingers are
// down, the touches in Input give their positions, and a drag reports the change in distance to
// zoomHandler.
TEST_F(PresentationScripts, ZoomTriggerReportsToAScriptHandler) {
    ASSERT_TRUE(lua.Run(R"(
        zoom = GameObject("pinch"):AddComponent("ZoomTrigger")
        changes = {}
        zoom.zoomHandler = function(d) changes[#changes + 1] = d end
        local function finger(id)
            local e = PointerEventData()
            e.pointerId = id
            return e
        end
        zoom:OnPointerDown(finger(1))
        zoom:OnPointerDown(finger(2))
        zoom:OnPointerDown(nil)
        count = zoom:GetPointersCount()
        hasDragEvent = zoom.onDrag ~= nil
        drag = finger(1)
    )"));
    // Three downs were sent, but the nil event is ignored, so only pointers 1 and 2 count.
    EXPECT_EQ("2", Eval("count"));
    EXPECT_EQ("true", Eval("hasDragEvent"));
    // The touches use the same ids, 1 and 2, as the pointer events above. They stand 100 apart
    // during the tick and 110 apart when the drag comes, so the handler is called once with 110 -
    // 100 = 10. The tick must come between the two positions.
    engine::Input::BeginTouch(1, engine::Vec2(100, 100));
    engine::Input::BeginTouch(2, engine::Vec2(200, 100));
    world.Tick(0.02f);
    engine::Input::MoveTouch(2, engine::Vec2(210, 100));
    ASSERT_TRUE(lua.Run("zoom:OnDrag(drag)"));
    EXPECT_EQ("1 10", Eval("#changes .. ' ' .. changes[1]"));
    // The same event object serves for the release; its pointerId is 1, so pointer 2 is the one
    // left.
    ASSERT_TRUE(lua.Run("zoom:OnPointerUp(drag) count = zoom:GetPointersCount()"));
    EXPECT_EQ("1", Eval("count"));
}

// The script sets canMove and canScale and leaves canRotate alone, so the third value read back is
// its default, false. The camera put in lookCamera must also read back as an object.
TEST_F(PresentationScripts, TouchObjSwitchesAsScriptsSetThem) {
    ASSERT_TRUE(lua.Run(R"(
        local model = GameObject("model")
        touch = model:AddComponent("BriselAR.TouchObj")
        touch.lookCamera = GameObject("look"):AddComponent("Camera")
        touch.canMove = true
        touch.canScale = true
        looks = touch.lookCamera ~= nil
    )"));
    EXPECT_EQ("true true false", Eval("tostring(touch.canMove) .. ' ' .. tostring(touch.canScale) .. ' ' .. "
                                      "tostring(touch.canRotate)"));
    EXPECT_EQ("true", Eval("looks"));
}

// Uses one counter for three callbacks that add 1, 10 and 100, so each decimal digit tells how
// often its own callback ran.
TEST_F(PresentationScripts, ADamageMotionRunWithAScriptCallbackCallsItOnce) {
    ASSERT_TRUE(lua.Run(R"(
        local go = GameObject("damage")
        hasText = go:AddComponent("Text") ~= nil
        motion = go:AddComponent("DamageMotion")
        calls = 0
        motion:Init(Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 0), 0.2, 0.1, 1, 1.5, 1, 0.05, 0.05)
        motion:Run(function() calls = calls + 1 end)
    )"));
    // Twenty ticks of 0.05 make one second. The motion must have ended by then, and ticks after
    // its end must not call the callback again.
    for (int i = 0; i < 20; ++i)
        world.Tick(0.05f);
    EXPECT_EQ("1 true", Eval("calls .. ' ' .. tostring(hasText)"));
    EXPECT_EQ("true", Eval("motion.transform.localPosition.y > 0.2"));
    // The slot takes a function too, called when the text is disabled; on an
    // inactive text Run calls back at once.
    ASSERT_TRUE(lua.Run(R"(
        motion.m_Callback = function() calls = calls + 10 end
        motion.gameObject:SetActive(false)
        motion:Run(function() calls = calls + 100 end)
    )"));
    // 111 is 1 from the finished run, 10 from the slot when the object is switched off and 100
    // from Run on the inactive object, each exactly once.
    EXPECT_EQ("111", Eval("calls"));
}

// Checks a shake's values, then that a camera animation without keys can be evaluated and sorted
// without an error. The collection right after the asset is made would take it away if the
// script's handle did not hold it.
TEST_F(PresentationScripts, ShakesAndCameraKeysAsScriptsMakeThem) {
    ASSERT_TRUE(lua.Run(R"(
        local curve = AnimationCurve.Linear(0, 1, 1, 0)
        shake = Effector.ShakeEffect(Vector3(0, -2, 0), 4, curve, 2, 1.5)
        v = shake:GetShakeValue(0.5)
        shake.LastTime = 0.5
        last = shake:GetLastShakeValue()
        h = Effector.ShakeEffect.hash11(0, 1)
        n = Effector.ShakeEffect.noise11(0, 1)
        data = CameraAnim.CameraAnimData()
        collectgarbage("collect")
        data.duration = 2
        found, key = data:Evaluate(1)
        data:SortSequenceInfo()
    )"));
    // The amplitude went in as -2 and reads back as 2: the sign is dropped.
    EXPECT_EQ("2", Eval("shake.amp.y"));
    // The seed is not bound, so scripts cannot see it.
    EXPECT_EQ("nil", Eval("shake.seed"));
    // The amplitude is zero on x and z, so the shake is too. GetLastShakeValue samples at
    // LastTime, set to 0.5 here, and must give the same y as GetShakeValue(0.5).
    EXPECT_EQ("0 0 true", Eval("v.x .. ' ' .. v.z .. ' ' .. tostring(v.y == last.y)"));
    // At the whole number 0 the noise has nothing to blend and equals the hash exactly. The hash
    // itself is compared with a tolerance because it is a float.
    EXPECT_EQ("true", Eval("math.abs(h - 0.38591) < 1e-4 and h == n"));
    EXPECT_EQ("2 false 0", Eval("data.duration .. ' ' .. tostring(found) .. ' ' .. data.keyInfos.Count"));
    // The script's handle keeps the asset; destroying it makes the handle read missing.
    ASSERT_TRUE(lua.Run("Object.Destroy(data) collectgarbage('collect')"));
    world.Tick(0.02f);
    EXPECT_EQ("nil", Eval("data.duration"));
}

// Adds the keys in the wrong order, sorts them with a script comparator returning -1, 0 or 1, and
// evaluates between the keys and past the last one. A blank key must start with zeros, which the
// early key relies on for its start time and offsets.
TEST_F(PresentationScripts, AScriptFillsCameraKeysAndTheLastKeyItGetsBackIsTheAssetsOwn) {
    ASSERT_TRUE(lua.Run(R"(
        data = CameraAnim.CameraAnimData()
        data.duration = 2
        local blank = CameraAnim.AnimKeyInfo()
        zero = blank.offsetPos.x + blank.offsetEuler.y + blank.fov + blank.startTime
        local late = CameraAnim.AnimKeyInfo()
        late.offsetPos = Vector3(2, 4, 6)
        late.offsetEuler = Vector3(10, 0, 0)
        late.fov = 60
        late.startTime = 1
        local early = CameraAnim.AnimKeyInfo()
        early.fov = 40
        data.keyInfos:Add(late)
        data.keyInfos:Add(early)
        data.keyInfos:Sort(function(a, b) return a.startTime < b.startTime and -1 or (a.startTime > b.startTime and 1 or 0) end)
        found, mid = data:Evaluate(0.5)
        last = select(2, data:Evaluate(1.5))
        last.fov = 75
    )"));
    EXPECT_EQ("0", Eval("zero"));
    // The list counts from 0, unlike a Lua table. After the sort the key starting at 0 comes
    // first, although it was added second.
    EXPECT_EQ("2 0 1", Eval("data.keyInfos.Count .. ' ' .. data.keyInfos:getItem(0).startTime .. ' ' .. "
                            "data.keyInfos:getItem(1).startTime"));
    // Time 0.5 lies halfway between the keys at 0 and 1, so the offsets are half of (2, 4, 6) and
    // of 10, and fov is 40 + (60 - 40) / 2 = 50. The start time is not blended and stays 0. The
    // later change of the last key to 75 does not reach this result.
    EXPECT_EQ("true 1 2 3 5 50 0",
              Eval("tostring(found) .. ' ' .. mid.offsetPos.x .. ' ' .. mid.offsetPos.y .. ' ' .. mid.offsetPos.z .. "
                   "' ' .. mid.offsetEuler.x .. ' ' .. mid.fov .. ' ' .. mid.startTime"));
    // The last key is handed out itself: the change shows in the list.
    EXPECT_EQ("75 true", Eval("data.keyInfos:getItem(1).fov .. ' ' .. tostring(rawequal(last, data.keyInfos:getItem(1)))"));
    // setItem replaces a key; the list is the asset's.
    ASSERT_TRUE(lua.Run("local k = CameraAnim.AnimKeyInfo() k.fov = 20 data.keyInfos:setItem(0, k)"));
    EXPECT_EQ("20", Eval("select(2, data:Evaluate(0)).fov"));
    // With two keys the valid indexes are 0 and 1; reading index 2 must raise an error, not return
    // nil.
    EXPECT_NE(lua.ErrorOf("data.keyInfos:getItem(2)"), "");
}

// Builds root with the children spine and Count, and hand under spine. The bone called Count has
// the same name as a member of the map, to show which of the two a plain read gives.
TEST_F(PresentationScripts, ASkeletonsBoneMapReadsByNameCountsAndWalksInItsOrder) {
    ASSERT_TRUE(lua.Run(R"(
        local skeleton = GameObject("root")
        local spine = GameObject("spine")
        spine.transform:SetParent(skeleton.transform, false)
        GameObject("hand").transform:SetParent(spine.transform, false)
        GameObject("Count").transform:SetParent(skeleton.transform, false)
        bones = skeleton:AddComponent("SkeletonBoneInfo")
        map = bones.BoneName2Bones
        names = {}
        for name, bone in pairs(map) do names[#names + 1] = name .. "=" .. bone.name end
        found, hand = map:TryGetValue("hand")
        missing, none = map:TryGetValue("foot")
    )"));
    // The map holds the skeleton's own object as well as the three below it. The plain read gives
    // the number of entries, so the member wins over the bone of that name.
    EXPECT_EQ("4", Eval("map.Count"));
    EXPECT_EQ("hand nil", Eval("map['hand'].name .. ' ' .. tostring(map['foot'])"));
    EXPECT_EQ("true hand false nil", Eval("tostring(found) .. ' ' .. hand.name .. ' ' .. tostring(missing) .. ' ' .. "
                                          "tostring(none)"));
    // The walk goes by name in byte order, where capitals come before small letters, so Count
    // leads and the order does not follow the hierarchy.
    EXPECT_EQ("Count=Count,hand=hand,root=root,spine=spine", Eval("table.concat(names, ',')"));
    // A bone named like a member is still found by TryGetValue.
    EXPECT_EQ("Count", Eval("select(2, map:TryGetValue('Count')).name"));
    // Plain tables still walk as before.
    EXPECT_EQ("1", Eval("(function() local n = 0 for _ in pairs({a = 1}) do n = n + 1 end return n end)()"));
}

// Sets fields on many components and reads them back. Fractions such as 0.5 and 0.25 are exact in
// binary, so their text has no rounding tail. Calls like DoRefresh and SetPartVisible on a bare
// model only have to run without an error.
TEST_F(PresentationScripts, CombatAndSceneComponentsAsScriptsSetThem) {
    ASSERT_TRUE(lua.Run(R"(
        local corpse = GameObject("corpse")
        sink = corpse:AddComponent("SinkDown")
        sink.Delay = 1
        sink.SinkDistance = 4
        sink.SinkSpeed = 2
        hit = corpse:AddComponent("BeHitScript")
        hit.HideTime = 0.5
        local fx = GameObject("fx")
        timing = fx:AddComponent("ParticleSysTimeModifier")
        timing:SetDuration(2)
        ini = timing.myIniDuration
        auto = GameObject("auto"):AddComponent("AutoDestroy")
        auto.autoDestroy = false
        auto.time = 7
        pano = GameObject("pano"):AddComponent("PanoramaHelper")
        emptyPano = pano.material == nil
        model = GameObject("model"):AddComponent("SimpleModel")
        model.scale = 2
        model:DoRefresh(1, true)
        model:SetPartVisible()
        dodge = GameObject("dodge"):AddComponent("Brisel.DodgeCurve")
        dodge.Phase_2_Height = AnimationCurve.Linear(0, 0, 1, 3)
        dodge.Phase_2_Cd = 4
        qte = GameObject("qte"):AddComponent("Brisel.QteRange")
        qte.min, qte.max = 0.25, 0.75
        monsters = GameObject("monsters"):AddComponent("BriselAR.ColorfulMonsterGen")
        monsters.startAppearTime = 1
        grade = BriselAR.ColorfulMonsterGen.evalMaxGrade(3, 2, 1)
    )"));
    EXPECT_EQ("1 4 2 0.5", Eval("sink.Delay .. ' ' .. sink.SinkDistance .. ' ' .. sink.SinkSpeed .. ' ' .. hit.HideTime"));
    // The initial duration is read after SetDuration(2) and is still 6, so setting a duration does
    // not overwrite it.
    EXPECT_EQ("6 7 false true", Eval("ini .. ' ' .. auto.time .. ' ' .. tostring(auto.autoDestroy) .. ' ' .. "
                                      "tostring(emptyPano)"));
    // The curve runs from 0 to 3 over one second, so halfway it gives 1.5; the curve a script
    // assigns is usable when read back.
    EXPECT_EQ("2 1.5 4", Eval("model.scale .. ' ' .. dodge.Phase_2_Height:Evaluate(0.5) .. ' ' .. dodge.Phase_2_Cd"));
    EXPECT_EQ("0.25 0.75 1 0", Eval("qte.min .. ' ' .. qte.max .. ' ' .. monsters.startAppearTime .. ' ' .. grade"));
    // A direct call destroys the component even with autoDestroy false, and the handle reads as
    // missing at once, with no tick in between.
    ASSERT_TRUE(lua.Run("auto:OnCompleteDestroy()"));
    EXPECT_EQ("nil", Eval("auto.time"));
}

// Most of these objects lack the meshes, shaders or effects they would have in a scene, so the
// calls must cope with that: an error in any of them fails the Run.
TEST_F(PresentationScripts, WarningsBindingAndEffectsAsScriptsSetThem) {
    ASSERT_TRUE(lua.Run(R"(
        local warning = GameObject("warning")
        range = warning:AddComponent("AttackRange")
        range.rangeType = 6
        range.roleType = 1
        range.m_Radius = 4
        range.m_ChildRadius = 2
        range.EffectTime = 1.5
        range.ColorRed = true
        range:triggerTuiBoEft()
        fill = GameObject("sector"):AddComponent("shanxingkaihe")
        fill.radius = 13
        fill.m_Timer = 2
        local skeleton = GameObject("skeleton")
        GameObject("hand").transform:SetParent(skeleton.transform, false)
        bones = skeleton:AddComponent("SkeletonBoneInfo")
        hasMap = bones.BoneName2Bones ~= nil
        bones:UpdateBones()
        part = GameObject("body"):AddComponent("PartBoneInfo")
        part.RootBoneName = "hand"
        part.BoneNames = {"hand"}
        part:RetargetBone(bones)
        noFix = part:Fix() == nil
        group = GameObject("group"):AddComponent("SfxCollectionPart")
        group:SetTargetSkeleton(skeleton)
        group:Free()
        GameObject("sword"):AddComponent("PartWeaponColorInfo"):ResetWeaponColorInfo()
        local cam = GameObject("cam")
        wipe = cam:AddComponent("MaskTexWipe")
        wipe.Value = 0.5
        noMaterial = wipe._Material == nil and wipe.shader == nil
        blur = cam:AddComponent("Dravik_Blur")
        blur.aperture = 0.5
        shadow = cam:AddComponent("Quenta_Shadow")
        shadow.Size = 8
        shadow.textureSize = 256
    )"));
    EXPECT_EQ("6 1 4 2 1.5 true", Eval("range.rangeType .. ' ' .. range.roleType .. ' ' .. range.m_Radius .. ' ' .. "
                                      "range.m_ChildRadius .. ' ' .. range.EffectTime .. ' ' .. "
                                      "tostring(range.ColorRed)"));
    EXPECT_EQ("13 2 true true", Eval("fill.radius .. ' ' .. fill.m_Timer .. ' ' .. tostring(hasMap) .. ' ' .. "
                                     "tostring(noFix)"));
    // The Lua table given to BoneNames becomes an array with a Length that counts from 0, so the
    // table's first entry is item 0.
    EXPECT_EQ("hand 1 hand", Eval("part.RootBoneName .. ' ' .. part.BoneNames.Length .. ' ' .. part.BoneNames:getItem(0)"));
    // No shader was given to the wipe, so it has no material either, and reading both must give
    // nil and not an error.
    EXPECT_EQ("0.5 true 0.5 8 256", Eval("wipe.Value .. ' ' .. tostring(noMaterial) .. ' ' .. blur.aperture .. ' ' .. "
                                          "shadow.Size .. ' ' .. shadow.textureSize"));
}

TEST_F(PresentationScripts, ADepthOfFieldReadsBackTheFocusClampedToTheClipPlanes) {
    // The camera as a scene holds it: the effect with its shader.
    engine::GameObject* camObject = world.CreateGameObject("Camera");
    camObject->SetTag("MainCamera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    camera->SetNearClipPlane(0.5f);
    camera->SetFarClipPlane(100.0f);
    // The object is inactive while the effect is added, so the shader is already in place when the
    // component first becomes active.
    camObject->SetActive(false);
    camObject->AddComponent<Dravik_DepthOfField>()->shader =
        std::make_shared<engine::Shader>("DepthOfField", std::vector<std::string>{}, true);
    camObject->SetActive(true);
    // The value is read back before any tick and is still the 0.1 just set: the clamp belongs to
    // the frame, not to the setter.
    ASSERT_TRUE(lua.Run(R"(
        dof = GameObject.Find("Camera"):GetComponent("Dravik_DepthOfField")
        dof.focalDistance = 0.1
        before = dof.focalDistance
    )"));
    world.Tick(1.0f / 30);
    // The tick raises 0.1 to the near plane at 0.5. The format is needed because 0.1 has no exact
    // float and would print with a tail.
    EXPECT_EQ("0.1 0.5", Eval("string.format('%.1f %.1f', before, dof.focalDistance)"));
    ASSERT_TRUE(lua.Run("dof.focalDistance = 500"));
    world.Tick(1.0f / 30);
    // On the other side 500 comes down to the far plane at 100.
    EXPECT_EQ("100", Eval("dof.focalDistance"));
}

}  // namespace
