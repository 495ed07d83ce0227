// The camera nodes: the rotation shakes that overlap and give the camera
// back, the heading shake and the position shake with the camera
// controller, the screen effect's slots, and the attributes of each kind
// both ways, kept asset paths included.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/xml/Xml.h"
#include "presentation/rig/RpgCameraController.h"
#include "presentation/shake/CameraRoundShaker.h"
#include "tests/support/VecNear.h"
#include "tests/tools/effects/EffectFixture.h"
#include "tools/effects/actions/CameraActions.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/tree/EffectFileReader.h"

namespace {

using namespace Effector;
using engine::Vec3;

// Shakes are added to the angles and taken off again in floating point, so restored vectors are
// compared within a small tolerance.
constexpr testsupport::VecNear ExpectNear{1e-4f};
constexpr float kPi = 3.1415927f;

// Builds a rig with its controller and a tagged camera beneath it, the scene in which the camera
// nodes find what they act on. Tests drive nodes directly through Trigger, UpdateTime, End and
// Stop, and call Frame when the components in the world have to advance too.
class CameraActionsTest : public effecttest::EffectTest {
protected:
    CameraActionsTest() {
        MakeEffect();
        rig = world.CreateGameObject("RpgCharacterController");
        controller = rig->AddComponent<RpgCameraController>();
        engine::GameObject* cam = world.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetParent(rig->transform(), false);
        camera = cam->AddComponent<engine::Camera>();
        camera->transform()->SetPosition(Vec3(0, 2, -5));
        // The starting angles are not zero, so a shake that reset the camera to zero instead of
        // giving its angles back would be noticed.
        camera->transform()->SetEulerAngles(Vec3(10, 20, 0));
        Frame();
    }
    // The list of running shakes is static and outlives the fixture. Clearing it keeps a test that
    // stopped halfway from leaving its shakes to the next one.
    ~CameraActionsTest() override { PlayCameraShakeEnhance::shakeEffects().clear(); }

    void Frame() { world.Tick(kDt); }
    engine::Transform* Cam() { return camera->transform(); }
    // A shake asset registered under "Assets/<path>".
    std::shared_ptr<CameraShakeUnion> Union(const std::string& path, const Vec3& amplitude) {
        auto asset = std::make_shared<CameraShakeUnion>();
        asset->frequency = 3.0f;
        asset->eulerAmplitude = amplitude;
        asset->attenuationCurve = engine::AnimationCurve::Constant(0, 1, 1);
        Store().RegisterAsset("Assets/" + path, asset);
        return asset;
    }
    // Sets the data directly and so bypasses Unmarshal and the asset lookup; a null pointer stands
    // for a node without data.
    PlayCameraShakeEnhance* Enhance(const std::shared_ptr<CameraShakeUnion>& data, float duration = 1.0f) {
        auto* node = Add<PlayCameraShakeEnhance>(top, 0.0f, duration);
        node->data = data;
        return node;
    }
    // The camera turns like `euler`.
    void ExpectTurned(const Vec3& euler, const std::string& what) {
        EXPECT_LT(engine::Angle(Cam()->rotation(), engine::Euler(euler)), 0.01f) << what;
    }
    std::string Written(EffectorAction& node) {
        pugi::xml_document doc;
        Attrs attrs(doc.append_child("e"), "");
        node.Marshal(attrs);
        return engine::OuterXml(doc.first_child());
    }
    // AttrFormatError passes through to the caller, which the test of required attributes relies
    // on. A failed ASSERT leaves only this helper, not the test that called it.
    void Read(EffectorAction& node, const std::string& attributes) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(("<e " + attributes + "/>").c_str()));
        Attrs attrs(doc.first_child(), "");
        node.Unmarshal(attrs);
    }

    static constexpr float kDt = 0.05f;
    engine::GameObject* rig = nullptr;
    RpgCameraController* controller = nullptr;
    engine::Camera* camera = nullptr;
};

// Each shake must take off only its own share while another is running, and the angles must return
// when the last one ends. The second pass starts from the angles that the first has restored, so
// an error left by the first would show there too.
TEST_F(CameraActionsTest, OverlappingRotationShakesGiveBackTheAnglesInEitherEndOrder) {
    const Vec3 origin = Cam()->eulerAngles();
    auto data = Union("res/shake/a.asset", Vec3(4, 3, 2));
    for (bool firstEndsFirst : {true, false}) {
        const std::string order = firstEndsFirst ? "first ends first" : "second ends first";
        auto* a = Enhance(data);
        auto* b = Enhance(data);
        a->Trigger(Attacker());
        a->UpdateTime(Attacker(), 0.1f, 0.1f);
        // Without this frame both shakes would start at the same moment, and the check for
        // different seeds below would have nothing to tell them apart.
        Frame();  // the second starts later, with another seed
        b->Trigger(Attacker());
        ASSERT_EQ(PlayCameraShakeEnhance::shakeEffects().size(), 2u);
        EXPECT_NE(a->shakeInstance->seed, b->shakeInstance->seed);
        // The updates are interleaved on purpose. Each one has to replace its own previous value
        // and leave the other's alone, so that after a reaches 0.2 and b reaches 0.3 just those
        // two values remain.
        b->UpdateTime(Attacker(), 0.1f, 0.1f);
        a->UpdateTime(Attacker(), 0.2f, 0.1f);
        b->UpdateTime(Attacker(), 0.3f, 0.2f);
        // The camera carries the sum of both on top of its angles.
        ExpectTurned(origin + a->shakeInstance->GetShakeValue(0.2f) + b->shakeInstance->GetShakeValue(0.3f), order);

        PlayCameraShakeEnhance* first = firstEndsFirst ? a : b;
        PlayCameraShakeEnhance* second = firstEndsFirst ? b : a;
        // Taken before the first shake ends: this is the share that must still be on the camera
        // afterwards.
        const Vec3 left = second->shakeInstance->GetLastShakeValue();
        first->End(Attacker());
        EXPECT_EQ(first->shakeInstance, nullptr);
        ExpectTurned(origin + left, order + ", one running");
        second->End(Attacker());
        EXPECT_TRUE(PlayCameraShakeEnhance::shakeEffects().empty());
        ExpectNear(Cam()->eulerAngles(), origin, order);
    }
}

TEST_F(CameraActionsTest, TheFirstUpdateAppliesTheWholeValueLaterOnesTheChange) {
    const Vec3 origin = Cam()->eulerAngles();
    auto* node = Enhance(Union("res/shake/a.asset", Vec3(6, 0, 3)), 2.0f);
    node->Trigger(Attacker());
    ExpectTurned(origin, "no update yet");
    // This reference is good only while the shake runs. The SetTime call past the duration clears
    // shakeInstance, so nothing may use it after that.
    const ShakeEffect& shake = *node->shakeInstance;
    EXPECT_EQ(shake.duration, 2.0f);
    EXPECT_EQ(shake.amp, Vec3(6, 0, 3));
    node->UpdateTime(Attacker(), 0.4f, 0.4f);
    ExpectTurned(origin + shake.GetShakeValue(0.4f), "first update");
    // Something else turns the camera meanwhile: the shake only adds its change.
    Cam()->SetEulerAngles(Cam()->eulerAngles() + Vec3(0, 5, 0));
    node->UpdateTime(Attacker(), 0.7f, 0.3f);
    ExpectTurned(origin + Vec3(0, 5, 0) + shake.GetShakeValue(0.7f), "second update");
    EXPECT_EQ(shake.LastTime, 0.7f);
    // On the sequencer's timeline: 0 < t <= duration updates, beyond it ends.
    node->SetTime(Attacker(), 3.0f, 0.1f);
    EXPECT_EQ(node->shakeInstance, nullptr);
    ExpectNear(Cam()->eulerAngles(), origin);
}

TEST_F(CameraActionsTest, RotationShakeBookkeepingSurvivesStopsEndsWithoutAShakeAndDestruction) {
    auto data = Union("res/shake/a.asset", Vec3(5, 5, 5));
    const Vec3 origin = Cam()->eulerAngles();

    // Stopped while running, then played again: one shake listed, the angles come back.
    auto* node = Enhance(data);
    node->Trigger(Attacker());
    node->UpdateTime(Attacker(), 0.3f, 0.3f);
    // Stop comes without End. The next Trigger must not leave the old shake listed beside the new
    // one, or the camera would be turned by both.
    node->Stop(Attacker());
    node->Trigger(Attacker());
    EXPECT_EQ(PlayCameraShakeEnhance::shakeEffects().size(), 1u);
    node->UpdateTime(Attacker(), 0.5f, 0.5f);
    node->End(Attacker());
    ExpectNear(Cam()->eulerAngles(), origin, "after a stop");

    // An end with no shake running leaves the camera where it is now.
    Cam()->SetEulerAngles(Vec3(0, 90, 0));
    Enhance(data)->End(Attacker());
    ExpectNear(Cam()->eulerAngles(), Vec3(0, 90, 0), "end without a shake");

    // A node destroyed mid-shake takes its shake off.
    node->Trigger(Attacker());
    node->UpdateTime(Attacker(), 0.2f, 0.2f);
    // Neither End nor Stop is called here, so destruction itself has to unlist the shake and give
    // the angles back. The starting angles are now (0, 90, 0), not the fixture's.
    engine::Object::DestroyImmediate(node->gameObject());
    EXPECT_TRUE(PlayCameraShakeEnhance::shakeEffects().empty());
    ExpectNear(Cam()->eulerAngles(), Vec3(0, 90, 0), "destroyed");

    // Without data nothing runs, and the trigger says why.
    auto* empty = Enhance(nullptr);
    // One message is expected for both calls: the trigger reports the missing data and the update
    // stays silent.
    engine::LogCapture log;
    empty->Trigger(Attacker());
    empty->UpdateTime(Attacker(), 0.2f, 0.2f);
    EXPECT_EQ(empty->shakeInstance, nullptr);
    EXPECT_EQ(log.Texts(engine::LogType::Error), std::vector<std::string>{"Can't find Custom CameraShakeUnion Data!"});
}

// The node only starts the shaker component on the camera. From then on the shaker works by itself
// and enables the controller when it is done, so the node's End must not do so.
TEST_F(CameraActionsTest, HeadingShakeSwitchesTheControllerOffAndTheLastShakerOn) {
    const struct {
        float freezeStart, freezeEnd, speed;
    } cases[] = {{-1.0f, -1.0f, 2 * kPi * 3 / 2.0f}, {0.5f, 1.0f, 2 * kPi * 3 / 1.5f}};
    const Vec3 start = Cam()->position();
    for (const auto& c : cases) {
        auto* node = Add<PlayCameraRoundShake>(top, 0.0f, 2.0f);
        node->round = 3.0f;
        node->freezeStart = c.freezeStart;
        node->freezeEnd = c.freezeEnd;
        node->Trigger(Attacker());
        EXPECT_FALSE(controller->enabled()) << c.freezeStart;
        auto* shaker = camera->gameObject()->GetComponent<CameraRoundShaker>();
        ASSERT_NE(shaker, nullptr);
        EXPECT_FLOAT_EQ(shaker->speed, c.speed) << c.freezeStart;
        // The node keeps its initial strenth of 4, and the shaker receives a thirtieth of it.
        EXPECT_FLOAT_EQ(shaker->strenth, 4.0f / 30.0f);
        EXPECT_EQ(shaker->target.Get(), Cam());
        node->End(Attacker());
        EXPECT_FALSE(controller->enabled()) << "the end leaves it to the shaker";
        // No frame has run since the trigger, so the camera has already been moved by then.
        EXPECT_NE(Cam()->position(), start);
        // Sixty frames of 0.05 are 3 seconds, more than the node's 2, so a shaker that did not
        // finish would fail the test rather than hang it.
        for (int i = 0; i < 60 && !controller->enabled(); ++i)
            Frame();
        EXPECT_TRUE(controller->enabled()) << c.freezeStart;
        ExpectNear(Cam()->position(), start);
        // The shaker is looked for only after one more frame, to let its removal take effect. If
        // it stayed, the next case could find this old shaker instead of its own.
        Frame();
        EXPECT_EQ(camera->gameObject()->GetComponent<CameraRoundShaker>(), nullptr);
    }
}

TEST_F(CameraActionsTest, PositionShakeMovesTheCameraWhileTheControllerIsOff) {
    auto* node = Add<PlayCameraShake>(top, 0.0f, 0.5f);
    node->strengthVector = Vec3(1, 1, 1);
    const Vec3 start = Cam()->position();
    node->Trigger(Attacker());
    EXPECT_FALSE(controller->enabled());
    // The node gets no UpdateTime here; the movement comes from the world's frames alone.
    Frame();
    Frame();
    EXPECT_NE(Cam()->position(), start);
    node->End(Attacker());
    EXPECT_TRUE(controller->enabled());
    // Switched off by hand after the shake has ended, to show that Stop enables the controller
    // even with no shake running.
    controller->SetEnabled(false);
    node->Stop(Attacker());
    EXPECT_TRUE(controller->enabled());
}

TEST_F(CameraActionsTest, WithoutTheRigOrItsCameraTheShakesDoNothing) {
    // A rig camera object without a camera component is reported.
    engine::Object::DestroyImmediate(camera);
    {
        engine::LogCapture log;
        EXPECT_EQ(CameraRig::GetMainCamera(), nullptr);
        EXPECT_EQ(log.Texts(engine::LogType::Error), std::vector<std::string>{"No camera founded."});
    }
    // No rig at all: nothing to switch, nothing to shake, no message.
    engine::Object::DestroyImmediate(rig);
    engine::LogCapture log;
    EXPECT_EQ(CameraRig::GetMainCamera(), nullptr);
    Add<PlayCameraRoundShake>(top, 0.0f, 1.0f)->Trigger(Attacker());
    Add<PlayCameraShake>(top, 0.0f, 1.0f)->Trigger(Attacker());
    auto* enhance = Enhance(Union("res/shake/a.asset", Vec3(1, 1, 1)));
    enhance->Trigger(Attacker());
    enhance->UpdateTime(Attacker(), 0.5f, 0.5f);
    enhance->End(Attacker());
    // A frame is run before the final checks, so that anything the nodes had left in the world
    // would act and log by now.
    Frame();
    EXPECT_TRUE(PlayCameraShakeEnhance::shakeEffects().empty());
    EXPECT_TRUE(log.Texts(engine::LogType::Error).empty());
}

TEST_F(CameraActionsTest, ScreenEffectEndEmptiesEverySlotThatHoldsAComponent) {
    auto* twist = Add<PlayCameraTwist>(top);
    Read(*twist, "effectType='9'");
    EXPECT_EQ(static_cast<int>(twist->effectType), 9);
    EXPECT_EQ(Written(*twist), "<e effectType=\"9\"/>");
    // An absent type reads as Twist; the 9 from the previous read is not kept.
    Read(*twist, "");
    EXPECT_EQ(twist->effectType, EffectType::Twist);

    // The update is what fills mainCamera.
    twist->UpdateTime(Attacker(), 0.1f, 0.1f);
    EXPECT_EQ(twist->mainCamera.Get(), camera);
    engine::GameObject* cam = camera->gameObject();
    // The slots are filled by hand, so the test covers the clearing without depending on which
    // components an effect type would create.
    twist->twistCom = cam->AddComponent<Dravik_ScreenAngulation>();
    twist->grayCom = cam->AddComponent<Dravik_ScreenGray>();
    twist->End(Attacker());
    // The slots already read as empty right after End, while the components are looked up on the
    // camera only after a frame.
    EXPECT_FALSE(twist->twistCom);
    EXPECT_FALSE(twist->grayCom);
    Frame();
    EXPECT_EQ(cam->GetComponent<Dravik_ScreenAngulation>(), nullptr);
    EXPECT_EQ(cam->GetComponent<Dravik_ScreenGray>(), nullptr);
    // Stop has to clear like End, shown with a third slot.
    twist->fuzzyCom = cam->AddComponent<RadialBlurEffect>();
    twist->Stop(Attacker());
    Frame();
    EXPECT_EQ(cam->GetComponent<RadialBlurEffect>(), nullptr);
}

TEST_F(CameraActionsTest, AttributesInOrderWithTheirDefaultsAndRequiredOnes) {
    auto* shake = Add<PlayCameraShake>(top);
    auto* round = Add<PlayCameraRoundShake>(top);
    auto* anim = Add<PlayCameraAnim>(top);
    EXPECT_EQ(shake->strengthVector, Vec3(0, 0, 1));
    EXPECT_EQ(Written(*shake), "<e strengthVector=\"0,0,1\" vibrato=\"10\" randomness=\"90\" broadcastDistance=\"0\"/>");
    EXPECT_EQ(Written(*round),
              "<e strenth=\"4\" round=\"4\" heading=\"1,0,0\" broadcastDistance=\"0\" freezeStart=\"-1\" "
              "freezeEnd=\"-1\"/>");

    // Absent vectors read as their read defaults, not as a new node's values.
    Read(*shake, "vibrato='3' randomness='45.5'");
    EXPECT_EQ(shake->strengthVector, Vec3(0, 0, 0));
    EXPECT_EQ(shake->vibrato, 3);
    EXPECT_EQ(shake->randomness, 45.5f);
    Read(*round, "strenth='2' round='1' broadcastDistance='7' freezeStart='0.2' freezeEnd='0.4'");
    EXPECT_EQ(round->heading, Vec3(1, 0, 0));
    EXPECT_EQ(round->broadcastDistance, 7.0f);
    EXPECT_EQ(round->freezeEnd, 0.4f);

    // Each row breaks one kind of node and names the attribute that the exception must report. A
    // malformed value counts like a missing one. The row with heading "1,2" also lacks freezeEnd,
    // so it shows that an optional vector still fails when malformed and that heading is read
    // first.
    const struct {
        EffectorAction* node;
        const char* attributes;
        const char* missing;
    } required[] = {
        {shake, "randomness='1'", "vibrato"},
        {shake, "vibrato='x' randomness='1'", "vibrato"},
        {shake, "vibrato='1'", "randomness"},
        {round, "round='1' freezeStart='0' freezeEnd='0'", "strenth"},
        {round, "strenth='1' freezeStart='0' freezeEnd='0'", "round"},
        {round, "strenth='1' round='1' freezeEnd='0'", "freezeStart"},
        {round, "strenth='1' round='1' freezeStart='0' heading='1,2'", "heading"},
        {anim, "animDataPath=''", "blendInTime"},
    };
    for (const auto& c : required) {
        // Read must throw, so reaching ADD_FAILURE means the attributes were accepted. Exceptions
        // of other types are not caught and fail the test by themselves.
        try {
            Read(*c.node, c.attributes);
            ADD_FAILURE() << c.attributes << " read";
        } catch (const AttrFormatError& e) {
            EXPECT_EQ(e.attribute(), c.missing) << c.attributes;
        }
    }
}

TEST_F(CameraActionsTest, AssetPathsLoadAreKeptWhenMissingAndAreReportedWhenEmpty) {
    // The asset is registered in mixed case and read in lower case, so the lookup ignores case.
    // The path is written back as it was read, not as it was registered.
    auto data = Union("Res/Shake/Hit.asset", Vec3(1, 1, 1));
    auto* enhance = Add<PlayCameraShakeEnhance>(top);
    Read(*enhance, "shakeUnionPath='res/shake/hit.asset'");
    EXPECT_EQ(enhance->data, data);
    EXPECT_EQ(Written(*enhance), "<e shakeUnionPath=\"res/shake/hit.asset\"/>");
    {
        engine::LogCapture log;
        // A path that leads nowhere gives one warning and null data, but the path is remembered.
        // Saving then logs an error and still writes it, so an effect does not lose its reference
        // because the asset is absent.
        Read(*enhance, "shakeUnionPath='res/shake/lost.asset'");
        EXPECT_EQ(enhance->data, nullptr);
        EXPECT_EQ(log.Texts(engine::LogType::Warning).size(), 1u);
        // Cleared so that the check below sees only what writing logs.
        log.Clear();
        EXPECT_EQ(Written(*enhance), "<e shakeUnionPath=\"res/shake/lost.asset\"/>");
        EXPECT_EQ(log.Texts(engine::LogType::Error), std::vector<std::string>{"Can't find Custom CameraShakeUnion Data!"});
    }
    {
        engine::LogCapture log;
        // An empty path replaces the lost one remembered before, and no load is attempted, hence
        // no warning. The capture is not cleared in between, so the two errors cover reading and
        // writing together.
        Read(*enhance, "");
        EXPECT_EQ(Written(*enhance), "<e shakeUnionPath=\"\"/>");
        EXPECT_EQ(log.Texts(engine::LogType::Error),
                  (std::vector<std::string>{"Can't find Custom CameraShakeUnion Data!", "空的CameraShakeUnion !!!"}));
        EXPECT_TRUE(log.Texts(engine::LogType::Warning).empty());
    }

    auto anim = std::make_shared<CameraAnim::CameraAnimData>();
    anim->duration = 1.5f;
    Store().RegisterAsset("Assets/res/camera/pull.asset", anim);
    auto still = std::make_shared<CameraAnim::CameraAnimData>();
    // This asset keeps its initial duration, which the node does not accept as a length, so the
    // 0.7 stays.
    Store().RegisterAsset("Assets/res/camera/still.asset", still);
    auto* node = Add<PlayCameraAnim>(top, 0.0f, 0.7f);
    node->detail.originalDuration = 0.7f;
    Read(*node, "animDataPath='res/camera/still.asset' blendInTime='0.5'");
    EXPECT_EQ(node->animData, still);
    EXPECT_EQ(node->Duration(), 0.7f) << "an asset without a known length keeps the duration";
    // A known length overrides the node's own: both the duration and originalDuration go from 0.7
    // to 1.5.
    Read(*node, "animDataPath='res/camera/pull.asset' blendInTime='0.5'");
    EXPECT_EQ(node->Duration(), 1.5f);
    EXPECT_EQ(node->detail.originalDuration, 1.5f);
    EXPECT_EQ(node->blendtime, 0.5f);
    EXPECT_EQ(Written(*node), "<e animDataPath=\"res/camera/pull.asset\" blendInTime=\"0.5\"/>");
    engine::LogCapture log;
    Read(*node, "animDataPath='res/camera/gone.asset' blendInTime='0.25'");
    EXPECT_EQ(log.Texts(engine::LogType::Warning).size(), 1u);
    // The missing asset does not stop the rest of the read, so the new blend time of 0.25 is
    // written along with the remembered path.
    EXPECT_EQ(Written(*node), "<e animDataPath=\"res/camera/gone.asset\" blendInTime=\"0.25\"/>");
    EXPECT_EQ(log.Texts(engine::LogType::Error), std::vector<std::string>{"Can't find Custom CameraAnim Data!"});
}

TEST_F(CameraActionsTest, AnEffectWithEveryCameraKindSavesAsItWasRead) {
    const std::string text =
        "<EffectBuff effectId=\"7\" effectBuffTemplateName=\"cam\">"
        "<EffectBuffTemplate time=\"0\" duration=\"3\" isNotForSkill=\"False\">"
        "<CameraShake time=\"0.1\" duration=\"0.3\" vibrato=\"8\" randomness=\"60\"/>"
        "<CameraRoundShake time=\"0.2\" duration=\"1\" strenth=\"3\" round=\"2\" heading=\"0,1,0\" "
        "broadcastDistance=\"12\" freezeStart=\"0.4\" freezeEnd=\"0.6\"/>"
        "<CameraShakeEnhance time=\"0.5\" duration=\"0.8\" shakeUnionPath=\"res/shake/big.asset\"/>"
        "<CameraAnim time=\"1\" duration=\"2\" animDataPath=\"res/camera/zoom.asset\" blendInTime=\"0.3\"/>"
        "<CameraTwist time=\"1.5\" duration=\"0.5\" effectType=\"3\"/>"
        "</EffectBuffTemplate></EffectBuff>";
    engine::LogCapture log;
    EffectorTrackGroup* read = ReadEffectText(text, "cam.xml", attackerTemplate);
    // One warning each for the shake asset and the animation asset, neither of which is
    // registered. Both paths survive the save, and without an asset length the animation keeps its
    // duration of 2.
    EXPECT_EQ(log.Texts(engine::LogType::Warning).size(), 2u);
    ASSERT_TRUE(read->SaveEffect());
    pugi::xml_document want, got;
    ASSERT_TRUE(want.load_string(text.c_str()));
    // The file name is made from the effect's id and its template name, 7 and "cam".
    ASSERT_TRUE(got.load_file((EffectDir() / "7_cam.xml").c_str()));
    // The position shake had no strength: it is written as read, (0, 0, 0).
    want.child("EffectBuff").child("EffectBuffTemplate").child("CameraShake").insert_attribute_after(
        "strengthVector", want.child("EffectBuff").child("EffectBuffTemplate").child("CameraShake").attribute("duration"))
        .set_value("0,0,0");
    // broadcastDistance is optional when read but is written even at its default of 0, so the
    // expected tree needs it too. The other nodes give all their attributes in the text and need
    // no such change.
    want.child("EffectBuff").child("EffectBuffTemplate").child("CameraShake").append_attribute("broadcastDistance")
        .set_value("0");
    EXPECT_EQ(effecttest::StructureDiff(got.document_element(), want.document_element()), "");
}

}  // namespace
