// Key-frame camera animation: evaluating the keys at and between their
// times, angles along the shorter arc, playing on a camera, and showing one
// key.

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "presentation/cameraanim/CameraAnimData.h"
#include "presentation/cameraanim/CameraAnimMaker.h"
#include "tests/support/VecNear.h"

namespace {

using CameraAnim::AnimKeyInfo;
using CameraAnim::AnimKeyPtr;
using CameraAnim::CameraAnimData;
using engine::Vec3;

// Default tolerance for vector checks; the Euler angle check on the camera passes a wider one.
constexpr testsupport::VecNear ExpectNear{1e-4f};

// The start time comes first here but last in AnimKeyInfo, so the order of the braced values
// matters. Shared pointers let tests compare keys by identity.
AnimKeyPtr Key(float start, Vec3 pos, Vec3 euler = Vec3(0.0f), float fov = 60.0f) {
    return std::make_shared<AnimKeyInfo>(AnimKeyInfo{pos, euler, fov, start});
}

TEST(CameraAnimData, EvaluatesBetweenAtAndBeyondTheKeys) {
    CameraAnimData data;
    data.duration = 2.0f;
    data.keyInfos.items = {Key(0, Vec3(0, 0, 0), Vec3(0), 40), Key(1, Vec3(2, 4, 6), Vec3(0), 60)};
    struct Case {
        float t;
        Vec3 pos;
        float fov;
    };
    // Times outside the keys give the nearest one: -1 gives the key at 0, and 3, past the 2 s
    // duration, gives the last. At 0.5 the fov is halfway from 40 to 60.
    for (const Case& c : {Case{-1, Vec3(0, 0, 0), 40}, Case{0.5f, Vec3(1, 2, 3), 50}, Case{1.5f, Vec3(2, 4, 6), 60},
                          Case{3, Vec3(2, 4, 6), 60}}) {
        AnimKeyPtr key;
        ASSERT_TRUE(data.Evaluate(c.t, key)) << c.t;
        ExpectNear(key->offsetPos, c.pos, std::to_string(c.t));
        EXPECT_FLOAT_EQ(c.fov, key->fov) << c.t;
    }
    // On the last key the stored key itself comes back, not a copy.
    AnimKeyPtr last;
    // Since the pointer is the stored one, writing through the result would change the animation
    // data.
    data.Evaluate(1.5f, last);
    EXPECT_EQ(data.keyInfos.items[1], last);
    AnimKeyPtr between;
    data.Evaluate(0.5f, between);
    EXPECT_NE(data.keyInfos.items[0], between);
    // The blended key does not carry the time asked for: its startTime is 0, not 0.5.
    EXPECT_EQ(0.0f, between->startTime);
}

TEST(CameraAnimData, NoKeyBeforeTheFirstStartAndNoneInAnEmptyList) {
    CameraAnimData data;
    data.duration = 2.0f;
    AnimKeyPtr key;
    EXPECT_FALSE(data.Evaluate(1.0f, key));
    data.keyInfos.items = {Key(0.5f, Vec3(1, 1, 1))};
    // On failure the key is still set, but to zeros, including a fov of 0, so callers must check
    // the return value before using it.
    EXPECT_FALSE(data.Evaluate(0.2f, key));
    ASSERT_TRUE(key);
    ExpectNear(key->offsetPos, Vec3(0.0f));
    EXPECT_EQ(0.0f, key->fov);
    EXPECT_TRUE(data.Evaluate(0.6f, key));
}

TEST(CameraAnimData, AnglesTakeTheShorterArcAndEqualStartsTakeTheSecond) {
    CameraAnimData data;
    data.duration = 3.0f;
    data.keyInfos.items = {Key(0, Vec3(0), Vec3(350, 0, 10)), Key(1, Vec3(0), Vec3(10, 0, 350))};
    AnimKeyPtr key;
    data.Evaluate(0.5f, key);
    // From 350 to 10 the short way is +20, so halfway is 360; the result is not wrapped back to 0.
    // For z, 10 to 350 is -20, and halfway is 0.
    EXPECT_NEAR(360.0f, key->offsetEuler.x, 1e-3f);  // through 0, not through 180
    EXPECT_NEAR(0.0f, key->offsetEuler.z, 1e-3f);
    data.Evaluate(0.25f, key);
    EXPECT_NEAR(355.0f, key->offsetEuler.x, 1e-3f);

    // Two keys at 1 s: from 1 s on the second is taken and interpolated towards the third.
    data.keyInfos.items = {Key(0, Vec3(0)), Key(1, Vec3(5, 0, 0)), Key(1, Vec3(10, 0, 0)), Key(2, Vec3(20, 0, 0))};
    data.Evaluate(1.0f, key);
    ExpectNear(key->offsetPos, Vec3(10, 0, 0));
    // Halfway from 10 to 20, so the first key of the pair no longer plays a part.
    data.Evaluate(1.5f, key);
    ExpectNear(key->offsetPos, Vec3(15, 0, 0));
    data.Evaluate(0.5f, key);  // towards the first of the pair
    ExpectNear(key->offsetPos, Vec3(2.5f, 0, 0));
}

TEST(CameraAnimData, SortsByStartTime) {
    CameraAnimData data;
    data.keyInfos.items = {Key(2, Vec3(2)), Key(0, Vec3(0)), Key(1, Vec3(1))};
    data.SortSequenceInfo();
    EXPECT_EQ(0.0f, data.keyInfos.items[0]->startTime);
    EXPECT_EQ(1.0f, data.keyInfos.items[1]->startTime);
    EXPECT_EQ(2.0f, data.keyInfos.items[2]->startTime);
    EXPECT_EQ(2, data.GetNextId(1));
    // The last index is its own successor, so the result stays a valid index.
    EXPECT_EQ(2, data.GetNextId(2));
}

// A camera, a focus and a maker with three keys. The focus stands at x = 10 with a yaw of 90
// degrees, so its local +Z points along world +X and an offset of z = -2 lands at x = 8.
struct Player {
    Player() {
        focus = world.CreateGameObject("hero")->transform();
        focus->SetPosition(Vec3(10, 0, 0));
        focus->SetEulerAngles(Vec3(0, 90, 0));
        camera = world.CreateGameObject("cam")->AddComponent<engine::Camera>();
        maker = world.CreateGameObject("maker")->AddComponent<CameraAnim::CameraAnimMaker>();
        maker->focusTrans = focus;
        maker->focusCamera = camera;
        maker->data = std::make_shared<CameraAnimData>();
        maker->data->duration = 0.3f;
        maker->data->keyInfos.items = {Key(0, Vec3(0, 1, -2), Vec3(10, 0, 0), 50),
                                 Key(0.2f, Vec3(0, 1, -4), Vec3(10, 0, 0), 70),
                                 Key(0.3f, Vec3(0, 2, -4), Vec3(20, 0, 0), 80)};
        // Called last, when the data is complete; the maker's duration reads 0.3 afterwards.
        maker->OnValidate();
    }
    engine::World world;
    engine::Transform* focus = nullptr;
    engine::Camera* camera = nullptr;
    CameraAnim::CameraAnimMaker* maker = nullptr;
};

TEST(CameraAnimMaker, PlaysOnceAroundTheFocusAndKeepsTheLastKey) {
    Player p;
    EXPECT_FLOAT_EQ(0.3f, p.maker->duration);
    p.world.Tick(0.1f);
    p.maker->Play();
    p.maker->Play();  // a second Play while playing does nothing
    EXPECT_TRUE(p.maker->IsPlaying());
    // The first step ran at once, at t = 0: in the focus frame (turned 90 degrees).
    ExpectNear(p.camera->transform()->position(), Vec3(8, 1, 0));
    // The key's pitch of 10 combines with the focus's yaw of 90.
    ExpectNear(p.camera->transform()->eulerAngles(), Vec3(10, 90, 0), 1e-3f);
    EXPECT_FLOAT_EQ(50.0f, p.camera->fieldOfView());
    p.world.Tick(0.1f);  // t = 0.1: halfway to the second key
    // The offset z is halfway from -2 to -4, so -3, which puts the camera at 10 - 3 = 7.
    ExpectNear(p.camera->transform()->position(), Vec3(7, 1, 0));
    EXPECT_FLOAT_EQ(60.0f, p.camera->fieldOfView());
    // Five more ticks run well past the 0.3 s end, which shows that playing neither loops nor
    // moves the camera back.
    for (int i = 0; i < 5; ++i)
        p.world.Tick(0.1f);
    EXPECT_FALSE(p.maker->IsPlaying());
    ExpectNear(p.camera->transform()->position(), Vec3(6, 2, 0));
    EXPECT_NEAR(80.0f, p.camera->fieldOfView(), 1e-3f);
}

TEST(CameraAnimMaker, SelectPidShowsOneKeyAndIgnoresOthers) {
    Player p;
    // No key has a fov of 33, so finding it unchanged later proves that showing a key leaves the
    // camera's fov alone.
    p.camera->SetFieldOfView(33.0f);
    // With three keys the valid indices are 0 to 2. An index outside them leaves both pid and the
    // camera as they were.
    p.maker->SelectPid(5);
    EXPECT_EQ(-1, p.maker->pid);
    ExpectNear(p.camera->transform()->position(), Vec3(0.0f));
    p.maker->SelectPid(1);
    EXPECT_EQ(1, p.maker->pid);
    ExpectNear(p.camera->transform()->position(), Vec3(6, 1, 0));
    EXPECT_FLOAT_EQ(33.0f, p.camera->fieldOfView());
    // Without a focus there is no frame to place the key in, so even a valid index is ignored and
    // pid stays 1.
    p.maker->focusTrans.Reset();
    p.maker->SelectPid(0);
    EXPECT_EQ(1, p.maker->pid);
}

}  // namespace
