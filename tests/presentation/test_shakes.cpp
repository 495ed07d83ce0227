// Camera shakes: the value-noise shake and its timed action, and the round
// shake on the rig camera with its freeze window and overlapping shakes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/timeline/TimedActionDriver.h"
#include "presentation/rig/RpgCameraController.h"
#include "presentation/shake/CameraRoundShaker.h"
#include "presentation/shake/ShakeAction.h"
#include "presentation/shake/ShakeEffect.h"
#include "tests/support/VecNear.h"

namespace {

using Effector::CameraRoundShaker;
using Effector::ShakeEffect;
using engine::Vec3;

// Compares vectors within 1e-4 unless a call passes its own tolerance, and a label with it, as the
// freeze test does.
constexpr testsupport::VecNear ExpectNear{1e-4f};
constexpr float kPi = 3.1415927f;

// The literals fix the exact noise sequence, so a changed constant or wider arithmetic in the hash
// shows up here even if the shake still looks right. The first noise value is easy to check by
// hand: halfway between whole numbers 0 and 1 it is the mean of the two hashes, (0 + 0.38591003) /
// 2 = 0.19295502.
TEST(ShakeEffect, PinnedNoiseValuesInSinglePrecision) {
    EXPECT_NEAR(0.0f, ShakeEffect::hash11(0.0f, 0.0f), 1e-6f);
    EXPECT_NEAR(0.38591003f, ShakeEffect::hash11(0.0f, 1.0f), 1e-5f);
    EXPECT_NEAR(0.54144287f, ShakeEffect::hash11(1.5f, 2.0f), 1e-5f);
    EXPECT_NEAR(0.70283508f, ShakeEffect::hash11(3.0f, -1.0f), 1e-5f);
    EXPECT_NEAR(0.19295502f, ShakeEffect::noise11(0.0f, 0.5f), 1e-5f);
    EXPECT_NEAR(0.52306080f, ShakeEffect::noise11(1.5f, 2.25f), 1e-5f);
    // At a whole number the noise is the hash there, and it repeats.
    EXPECT_EQ(ShakeEffect::hash11(0.0f, 3.0f), ShakeEffect::noise11(0.0f, 3.0f));
    EXPECT_EQ(ShakeEffect::noise11(7.0f, 1.3f), ShakeEffect::noise11(7.0f, 1.3f));
}

TEST(ShakeEffect, AxesAmplitudesAndAttenuation) {
    // A constant curve of 1 leaves the attenuation out of the result, so the checks below see
    // amplitude and noise alone.
    const engine::AnimationCurve flat = engine::AnimationCurve::Constant(0, 1, 1);
    // The arguments are amplitude, frequency, attenuation curve, duration and seed.
    const ShakeEffect onlyY(Vec3(0, 2, 0), 3.0f, flat, 2.0f, 5.0f);
    for (float t : {0.0f, 0.37f, 1.0f, 1.9f}) {
        // An axis with amplitude 0 must give exactly 0, hence the exact comparison for x and z.
        const Vec3 v = onlyY.GetShakeValue(t);
        EXPECT_EQ(0.0f, v.x) << t;
        EXPECT_EQ(0.0f, v.z) << t;
        EXPECT_LE(std::fabs(v.y), 2.0f) << t;
        // Noise from 0 to 1 is spread to -1 to 1 before the amplitude scales it, so the swing goes
        // both ways: noise 0.75 gives 2 * (1.5 - 1) = 1 here, and noise 0.25 gives -1.
        EXPECT_FLOAT_EQ(2.0f * (2.0f * ShakeEffect::noise11(5.0f + 3.0f, 3.0f * t) - 1.0f), v.y) << t;
    }
    // Negative amplitudes shake like their absolute values.
    const ShakeEffect negative(Vec3(-1, -2, -3), 3.0f, flat, 2.0f, 5.0f);
    ExpectNear(negative.amp, Vec3(1, 2, 3));
    ExpectNear(negative.GetShakeValue(0.8f), ShakeEffect(Vec3(1, 2, 3), 3.0f, flat, 2.0f, 5.0f).GetShakeValue(0.8f));
    // A curve falling to 0 ends the shake at rest; at half time it halves.
    const engine::AnimationCurve falling = engine::AnimationCurve::Linear(0, 1, 1, 0);
    // The curve is read at time / duration. With a duration of 2, time 2 reads it at 1, where it
    // is 0, and time 1 reads it at 0.5, where it is 0.5.
    ShakeEffect fading(Vec3(4, 4, 4), 1.0f, falling, 2.0f, 0.0f);
    ExpectNear(fading.GetShakeValue(2.0f), Vec3(0.0f));
    fading.LastTime = 1.0f;
    // GetLastShakeValue evaluates the shake at LastTime. The reference has the same amplitude,
    // frequency and seed but no fading, so the two differ by the attenuation factor alone.
    ExpectNear(fading.GetLastShakeValue(), ShakeEffect(Vec3(4, 4, 4), 1.0f, flat, 2.0f, 0.0f).GetShakeValue(1.0f) * 0.5f);
    // Duration 0 reads the attenuation at the curve's end, not at 0 / 0.
    const ShakeEffect instant(Vec3(1, 1, 1), 1.0f, engine::AnimationCurve::Linear(0, 0, 1, 1), 0.0f, 2.0f);
    const Vec3 v = instant.GetShakeValue(0.0f);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    ExpectNear(v, ShakeEffect(Vec3(1, 1, 1), 1.0f, flat, 1.0f, 2.0f).GetShakeValue(0.0f));
}

TEST(ShakeAction, ShakesThePivotThroughTheDriverBothWays) {
    engine::World world;
    world.Tick(0.25f);  // the game time seeds the shake
    auto asset = std::make_shared<Effector::CameraShakeUnion>();
    asset->frequency = 2.0f;
    asset->eulerAmplitude = Vec3(0, 10, 0);
    asset->attenuationCurve = engine::AnimationCurve::Constant(0, 1, 1);
    engine::Transform* pivot = world.CreateGameObject("pivot")->transform();
    // A pose other than zero makes the later resets visible, because the action puts the pivot at
    // zero rotation and not back at this one.
    pivot->SetLocalEulerAngles(Vec3(5, 5, 5));
    auto* action = world.CreateGameObject("shake")->AddComponent<ShakeAction>();
    action->union_ = asset;
    action->shakeTrans = pivot;
    action->startTime = 1.0f;
    action->duration = 2.0f;
    engine::TimedActionDriver<ShakeAction> driver;
    driver.Add(action);

    // The action covers 1 s to 3 s on the driver's clock. Its shake instance exists only while the
    // driver's time lies in that span.
    driver.MoveTo(0.5);
    EXPECT_FALSE(action->shakeInstance.has_value());
    driver.MoveTo(1.5);
    ASSERT_TRUE(action->shakeInstance.has_value());
    EXPECT_FLOAT_EQ(0.25f, action->shakeInstance->seed);
    EXPECT_FLOAT_EQ(2.0f, action->shakeInstance->duration);
    // Driver time 1.5 is 0.5 s into the action, so the shake is evaluated at local time 0.5.
    const Vec3 want = action->shakeInstance->GetShakeValue(0.5f);
    // Without this check a shake of zero would let the rotation comparison pass on a pivot that
    // was merely reset.
    EXPECT_NE(0.0f, want.y);
    // Compared as rotations, because different Euler angles can describe the same rotation.
    EXPECT_TRUE(engine::NearlyEqual(engine::Euler(want), pivot->localRotation()));

    driver.MoveTo(4.0);  // past the end: reset, no shake
    EXPECT_FALSE(action->shakeInstance.has_value());
    ExpectNear(pivot->localEulerAngles(), Vec3(0.0f));

    // The world clock goes from 0.25 to 0.75 and supplies only the seed. The driver's position is
    // set by MoveTo alone, so the two times are independent.
    world.Tick(0.5f);
    driver.MoveTo(2.0);  // backwards into it: a fresh shake with a new seed
    ASSERT_TRUE(action->shakeInstance.has_value());
    EXPECT_FLOAT_EQ(0.75f, action->shakeInstance->seed);
    EXPECT_TRUE(engine::NearlyEqual(engine::Euler(action->shakeInstance->GetShakeValue(1.0f)), pivot->localRotation()));
    driver.MoveTo(0.0);
    EXPECT_FALSE(action->shakeInstance.has_value());
    ExpectNear(pivot->localEulerAngles(), Vec3(0.0f));

    // Without an asset the pivot is still reset; without a pivot nothing moves.
    action->union_.reset();
    // The pivot is turned away from zero again, so that the reset on entering the action can be
    // told from a pivot nobody touched.
    pivot->SetLocalEulerAngles(Vec3(0, 30, 0));
    driver.MoveTo(1.5);
    EXPECT_FALSE(action->shakeInstance.has_value());
    ExpectNear(pivot->localEulerAngles(), Vec3(0.0f));
}

// The rig as scenes build it: "RpgCharacterController" with its camera
// controller and the camera on "Main Camera", frames of 0.05 s.
struct RigCamera {
    // The controller is switched off last, after one tick with it on. The end of the last running
    // shake switches it on again, so the tests read an enabled controller as the sign that the
    // camera was handed back.
    RigCamera() {
        root = world.CreateGameObject("RpgCharacterController");
        controller = root->AddComponent<RpgCameraController>();
        engine::GameObject* cam = world.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetParent(root->transform(), false);
        cam->AddComponent<engine::Camera>();
        camera = cam->transform();
        camera->SetPosition(Vec3(0, 2, -5));
        world.Tick(dt);
        controller->SetEnabled(false);
    }
    // Adds a new shaker at each call, so two calls give two overlapping shakes on one camera. The
    // freeze times count in seconds from the start of the shake, and equal times mean no freeze.
    CameraRoundShaker* Shake(float strength, float duration, float rounds, float freezeStart = 0,
                             float freezeEnd = 0) {
        auto* s = camera->gameObject()->AddComponent<CameraRoundShaker>();
        s->SetDataAndStart(strength, duration, rounds, Vec3(1, 0, 0), camera, freezeStart, freezeEnd);
        return s;
    }
    void Frame() { world.Tick(dt); }

    static constexpr float dt = 0.05f;
    engine::World world;
    engine::GameObject* root = nullptr;
    RpgCameraController* controller = nullptr;
    engine::Transform* camera = nullptr;
};

TEST(CameraRoundShaker, SwingsWithACosineAndRestoresTheCamera) {
    RigCamera rig;
    CameraRoundShaker* s = rig.Shake(3.0f, 1.0f, 2.0f);
    // The angular speed fits the rounds into the duration: 2 * pi * 2 rounds / 1 s = 4 * pi.
    EXPECT_FLOAT_EQ(4.0f * kPi, s->speed);
    EXPECT_FLOAT_EQ(0.1f, s->strenth);
    // The first step ran at once: a full step along the camera's right.
    ExpectNear(rig.camera->position(), Vec3(0.1f, 2, -5));
    float x = rig.camera->position().x;
    for (int i = 0; i < 10; ++i) {
        // The time is read before the frame because the step uses the value from before it
        // advances. The steps add up: each moves the camera by cos(time * speed) * 0.1 from where
        // it is, so at time 0.25 the cosine of pi gives a step of -0.1.
        const float t = s->mytime;
        rig.Frame();
        EXPECT_NEAR(x + std::cos(t * s->speed) * 0.1f, rig.camera->position().x, 1e-4f) << t;
        x = rig.camera->position().x;
    }
    // The count limit turns a shake that never ends into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 20 && !rig.controller->enabled(); ++i)
        rig.Frame();
    EXPECT_TRUE(rig.controller->enabled());
    EXPECT_EQ(0, CameraRoundShaker::RunningOn(rig.camera));
    rig.Frame();  // the ended shaker is gone at the end of its frame
    EXPECT_EQ(nullptr, rig.camera->gameObject()->GetComponent<CameraRoundShaker>());
}

TEST(CameraRoundShaker, HoldsStillInsideTheFreezeWindow) {
    RigCamera rig;
    CameraRoundShaker* s = rig.Shake(3.0f, 1.0f, 2.0f, 0.2f, 0.4f);
    // The frozen 0.2 s are taken off the duration, so both rounds still fit in the 0.8 s that
    // move, at 5 * pi instead of 4 * pi.
    EXPECT_FLOAT_EQ(2.0f * kPi * 2.0f / 0.8f, s->speed);
    int frozen = 0;
    while (s->mytime <= 1.0f) {
        const float t = s->mytime;
        const Vec3 before = rig.camera->position();
        rig.Frame();
        if (t > 0.2f && t < 0.4f) {
            ++frozen;
            ExpectNear(rig.camera->position(), before, 1e-6f, "frozen");
        }
    }
    // Frames of 0.05 s put 0.25, 0.3 and 0.35 inside the window. The count proves that the
    // comparison in the loop really ran.
    EXPECT_GE(frozen, 3);
}

TEST(CameraRoundShaker, OverlappingShakesRestoreTheFirstPositionAtTheLastEnd) {
    RigCamera rig;
    rig.Shake(3.0f, 0.5f, 1.0f);
    // Two frames move the camera away before the second shake starts, so a start position saved by
    // that shake would differ from the first one.
    rig.Frame();
    rig.Frame();
    rig.Shake(6.0f, 0.5f, 1.0f);
    EXPECT_EQ(2, CameraRoundShaker::RunningOn(rig.camera));
    // The rest position belongs to the camera and is kept while any shake runs on it. If the
    // second shake replaced it, the camera would end up at a shifted place.
    ExpectNear(CameraRoundShaker::iniPosOf(rig.camera), Vec3(0, 2, -5));
    bool firstEnded = false;
    for (int i = 0; i < 40 && !rig.controller->enabled(); ++i) {
        rig.Frame();
        // The first shake began two frames earlier, so there are frames with just one left. During
        // these the controller must stay off, or it would work against the shake still running.
        if (CameraRoundShaker::RunningOn(rig.camera) == 1) {
            firstEnded = true;
            EXPECT_FALSE(rig.controller->enabled());
        }
    }
    EXPECT_TRUE(firstEnded);
    EXPECT_TRUE(rig.controller->enabled());
    ExpectNear(rig.camera->position(), Vec3(0, 2, -5));
}

TEST(CameraRoundShaker, TwoShakesEndingInOneFrameStillRestore) {
    RigCamera rig;
    rig.Shake(3.0f, 0.5f, 1.0f);
    // Equal durations with no frame in between make both shakes end in the same frame, so the
    // count goes from 2 to 0 within it.
    rig.Shake(9.0f, 0.5f, 3.0f);
    for (int i = 0; i < 40 && CameraRoundShaker::RunningOn(rig.camera) > 0; ++i)
        rig.Frame();
    EXPECT_EQ(0, CameraRoundShaker::RunningOn(rig.camera));
    EXPECT_TRUE(rig.controller->enabled());
    ExpectNear(rig.camera->position(), Vec3(0, 2, -5));
}

TEST(CameraRoundShaker, AFreezeWindowAsLongAsTheShakeWarnsAndStillRestores) {
    RigCamera rig;
    // The capture has to exist before the shake starts, since the warning is logged during the
    // start.
    engine::LogCapture log;
    CameraRoundShaker* s = rig.Shake(3.0f, 0.5f, 1.0f, 0.0f, 0.5f);
    // The moving time is 0.5 - 0.5 = 0, so dividing by it would give an infinite speed. The speed
    // is 0 instead, and the positions stay finite.
    EXPECT_EQ(0.0f, s->speed);
    EXPECT_TRUE(log.Contains("is not shorter than the duration"));
    for (int i = 0; i < 20 && !rig.controller->enabled(); ++i) {
        rig.Frame();
        const Vec3 p = rig.camera->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    EXPECT_TRUE(rig.controller->enabled());
    ExpectNear(rig.camera->position(), Vec3(0, 2, -5));
}

TEST(CameraRoundShaker, AShakerDestroyedEarlyStopsCountingAndRestores) {
    RigCamera rig;
    CameraRoundShaker* s = rig.Shake(3.0f, 5.0f, 1.0f);
    rig.Frame();
    // The shake has run for one frame of its 5 s. DestroyImmediate does its cleanup during the
    // call, so the checks need no further frame, and the shaker's pointer must not be used after
    // it.
    engine::Object::DestroyImmediate(s);
    EXPECT_EQ(0, CameraRoundShaker::RunningOn(rig.camera));
    EXPECT_TRUE(rig.controller->enabled());
    ExpectNear(rig.camera->position(), Vec3(0, 2, -5));
}

}  // namespace
