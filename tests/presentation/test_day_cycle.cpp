// The day cycle on the virtual clock (phase changes, wrap, jumps, the time
// of day, the colour blends and the reset) and the height-fog component.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "presentation/atmosphere/HeightFogInfo.h"
#include "presentation/atmosphere/WeatherSystem.h"

namespace {

using engine::Color;

// Compares one channel at a time, so a failure names the channel that is off. Alpha is checked
// too: a colour that was never written and still has alpha 0 does not pass for Grey(0), whose
// alpha is 1.
void ExpectColor(const Color& expected, const Color& actual, float tol = 1e-5f) {
    EXPECT_NEAR(expected.r, actual.r, tol);
    EXPECT_NEAR(expected.g, actual.g, tol);
    EXPECT_NEAR(expected.b, actual.b, tol);
    EXPECT_NEAR(expected.a, actual.a, tol);
}

// With alpha fixed at 1, a blend from Grey(0) to Grey(1) gives the blend factor itself in all
// three colour channels, so the expected values below can be read as factors.
Color Grey(float v) {
    return Color(v, v, v, 1.0f);
}

// Shader globals and render settings are static state that outlives a test, so both ends of the
// fixture reset them. The world is stepped by hand; no real time is involved.
class DayCycle : public ::testing::Test {
protected:
    DayCycle() {
        engine::Shader::ResetGlobals();
        engine::RenderSettings::Reset();
        go = world.CreateGameObject("weather");
        weather = go->AddComponent<WeatherSystem>();
        // Records the phase and the clock in the same call, so clocks[i] is the time at which
        // phases[i] was announced. The handler reads the clock while the event is being raised,
        // which is how the wrap to zero can be seen.
        weather->OnPhaseChanged.Set(engine::lua::Action<int>::MakeTarget([this](int phase) {
            phases.push_back(phase);
            clocks.push_back(weather->m_nCurrentDayTime);
        }));
    }
    // This body runs before the world member is destroyed, so whatever components write while the
    // world goes down comes after this reset. The reset in the constructor is what gives the next
    // test a known start.
    ~DayCycle() override {
        engine::Shader::ResetGlobals();
        engine::RenderSettings::Reset();
    }
    // Ticks of 0.1 s, so each repeating step advances the clock by 0.1.
    void Run(int ticks) {
        for (int i = 0; i < ticks; ++i)
            world.Tick(0.1f);
    }

    engine::World world;
    engine::GameObject* go = nullptr;
    WeatherSystem* weather = nullptr;
    std::vector<int> phases;
    std::vector<float> clocks;
};

// The 224 ticks make 22.4 s. The clock stands still for the first second and so covers a little
// over 21 units of a 20-unit day: three inner boundaries plus the wrap, which is announced as
// phase 1. The first morning is entered without an event, since the first phase recorded is 2.
TEST_F(DayCycle, PhasesChangeEveryQuarterDayAndTheDayWrapsToZero) {
    Run(9);  // the repeating step starts after one second
    EXPECT_FLOAT_EQ(0.0f, weather->m_nCurrentDayTime);
    EXPECT_EQ(0, weather->GetPhase());
    Run(215);
    // Must stop the test when it fails: the lines below index four entries and build a range from
    // begin() + 4, which would run past the end of a shorter vector.
    ASSERT_GE(phases.size(), 4u);
    EXPECT_EQ((std::vector<int>{2, 3, 4, 1}), std::vector<int>(phases.begin(), phases.begin() + 4));
    // A boundary is noticed on the first step that reaches or passes it, so the clock may read up
    // to one 0.1 step late. The extra 0.01 leaves room for rounding in the summed steps.
    EXPECT_NEAR(5.0f, clocks[0], 0.11f);
    EXPECT_GE(clocks[0], 5.0f);
    EXPECT_NEAR(10.0f, clocks[1], 0.11f);
    EXPECT_NEAR(15.0f, clocks[2], 0.11f);
    EXPECT_FLOAT_EQ(0.0f, clocks[3]);  // the overshoot past 20 is dropped
    // The type is read only if exactly four changes were recorded; a fifth would put 0 into the
    // comparison instead.
    EXPECT_EQ(WeatherSystem::DAYTIME_MORNING, phases.size() == 4 ? weather->GetCurrentDayTimeType() : 0);
}

// A jump puts the clock at the start of the phase, (3 - 1) * 5 = 10 for phase 3, without calling
// the handler. Phases 0 and 5 leave both the clock and the type as they were.
TEST_F(DayCycle, SetPhaseJumpsSilentlyAndIgnoresPhasesOutsideOneToFour) {
    weather->m_nCurrentDayTime = 2.0f;
    weather->SetPhase(0);
    weather->SetPhase(5);
    EXPECT_FLOAT_EQ(2.0f, weather->m_nCurrentDayTime);
    EXPECT_EQ(WeatherSystem::DAYTIME_NONE, weather->GetCurrentDayTimeType());
    weather->SetPhase(3);  // before any frame: no frame time is added
    EXPECT_FLOAT_EQ(10.0f, weather->m_nCurrentDayTime);
    EXPECT_EQ(3, weather->GetPhase());
    EXPECT_TRUE(phases.empty());
}

// The ratio is multiplied by the 20-unit day: 0.5 gives 10, the first moment of the third quarter.
// A negative ratio is held at 0 and so lands in the morning.
TEST_F(DayCycle, SetTimeTakesARatioOfTheDay) {
    weather->SetTime(0.5f);
    EXPECT_EQ(WeatherSystem::DAYTIME_AFTERNOON, weather->GetCurrentDayTimeType());
    EXPECT_EQ(3, weather->GetPhase());
    EXPECT_FLOAT_EQ(10.0f, weather->m_nCurrentDayTime);
    weather->SetTime(-3.0f);
    EXPECT_EQ(WeatherSystem::DAYTIME_MORNING, weather->GetCurrentDayTimeType());
    EXPECT_FLOAT_EQ(0.0f, weather->m_nCurrentDayTime);
}

// A ratio of 1 would put the clock at 20, which no phase covers, so it counts as 0 of the next
// day.
TEST_F(DayCycle, TheEndOfTheDayIsTheNextMorningAndTheCycleKeepsRunning) {
    weather->SetTime(1.0f);
    EXPECT_EQ(1, weather->GetPhase());
    EXPECT_FLOAT_EQ(0.0f, weather->m_nCurrentDayTime);
    // Seven seconds less the one-second wait leave about six units, enough to cross the boundary
    // at 5 but not the one at 10.
    Run(70);
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(2, phases.front());
}

TEST_F(DayCycle, MinutesAndSecondsOfTheClock) {
    // A longer day, so that a clock of 125.7 lies inside it. The fraction is dropped: 125 = 2 * 60
    // + 5.
    weather->SecondsPerDay = 3600;
    weather->m_nCurrentDayTime = 125.7f;
    EXPECT_EQ(2, weather->GetCurrentDayTimeMinute());
    EXPECT_EQ(5, weather->GetCurrentDayTimeSeconds());
}

// In whole numbers 3 / 4 is 0, which would leave phases without length, so the quarter is held at
// 1 or more. The first change then comes at clock 1 instead of 5.
TEST_F(DayCycle, ADayShorterThanFourUnitsHasPhasesOfOneUnit) {
    weather->SecondsPerDay = 3;
    EXPECT_EQ(1, weather->QuarterLength());
    Run(30);
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(2, phases.front());
    EXPECT_NEAR(1.0f, clocks.front(), 0.11f);
}

// The clock is put at 0.379 of the morning. Colours use that fraction cut, not rounded, to 0.37,
// while fog distances, rain and the sky material take the full 0.379.
TEST_F(DayCycle, ColoursBlendInHundredthsWhileDistancesAndRainBlendExactly) {
    auto rain = std::make_shared<engine::Material>("rain");
    auto sky = std::make_shared<engine::Material>("sky");
    auto wall = std::make_shared<engine::Material>("wall");
    auto roof = std::make_shared<engine::Material>("roof");
    weather->m_FogMorningColor = Grey(0);
    weather->m_FogNoonColor = Grey(1);
    weather->m_FogMorningStartDistance = 0;
    weather->m_FogNoonStartDistance = 100;
    weather->m_FogMorningEndDistance = 200;
    weather->m_FogNoonEndDistance = 300;
    weather->m_NoonRain = 1;
    weather->m_RainMaterial = {nullptr, rain};  // an empty entry is skipped
    weather->m_SkyBox = sky;
    weather->m_EmbientMorningColor = weather->m_HeightFogColorTopMorning = Grey(0);
    weather->m_HeightFogColorBottomMorning = weather->m_HeightFogColorSunMorning = Grey(0);
    weather->m_EmbientNoonColor = Grey(1);
    weather->m_HeightFogColorTopNoon = Grey(1);
    weather->m_HeightFogColorBottomNoon = Grey(0.5f);
    weather->m_HeightFogColorSunNoon = Grey(0.25f);
    // Groups are matched to the colour lists by index. The null material in the first group must
    // be passed over without ending the update.
    weather->m_MaterialList.MasterList = {ListContainer{{wall, nullptr}}, ListContainer{{roof}}};
    weather->m_MorningColor = {Grey(0), Grey(0)};
    weather->m_NoonColor = {Grey(1)};  // no entry for the second group: skipped
    // Red serves as a marker: no blend in this test can produce it, so a roof that is still red
    // was not written to.
    roof->SetColor(Color::red());
    // Type and clock are set directly and UpdateColor is called by hand. A tick could move the
    // clock and change the fraction under test.
    weather->m_CurrentDayTimeType = WeatherSystem::DAYTIME_MORNING;
    weather->m_nCurrentDayTime = 0.379f * 5.0f;
    weather->UpdateColor();

    EXPECT_FLOAT_EQ(0.37f, weather->timeInterval);
    ExpectColor(Grey(0.37f), engine::RenderSettings::fogColor);
    // From 0 to 100 at 0.379 is 37.9, and from 200 to 300 it is 237.9. With the cut fraction these
    // would be 37 and 237.
    EXPECT_NEAR(37.9f, engine::RenderSettings::fogStartDistance, 1e-4f);
    EXPECT_NEAR(237.9f, engine::RenderSettings::fogEndDistance, 1e-4f);
    EXPECT_NEAR(0.379f, rain->GetFloat("_Rain"), 1e-5f);
    EXPECT_NEAR(0.379f, sky->GetFloat("_Change"), 1e-5f);
    ExpectColor(Grey(0.37f), engine::RenderSettings::ambientLight);
    ExpectColor(Grey(0.37f), engine::Shader::GetGlobalColor("TopColor"));
    // The noon value is 0.5, so 0.5 * 0.37 = 0.185; the sun colour below gives 0.25 * 0.37 =
    // 0.0925.
    ExpectColor(Color(0.185f, 0.185f, 0.185f, 1), engine::Shader::GetGlobalColor("BottomColor"));
    ExpectColor(Color(0.0925f, 0.0925f, 0.0925f, 1), engine::Shader::GetGlobalColor("SunColor"));
    ExpectColor(Grey(0.37f), wall->color());
    ExpectColor(Color::red(), roof->color());
}

// Night runs from 15 to 20, so 17.5 is a factor of 0.5 between night and the following morning.
// With no phase set, a clock half through the first quarter still gives the full morning colour,
// unblended.
TEST_F(DayCycle, NightBlendsTowardMorningAndNoPhaseYetUsesMorningOnly) {
    weather->m_FogMorningColor = Grey(1);
    weather->m_FogNightColor = Grey(0);
    weather->m_CurrentDayTimeType = WeatherSystem::DAYTIME_NIGHT;
    weather->m_nCurrentDayTime = 17.5f;  // half through the night
    weather->UpdateColor();
    ExpectColor(Grey(0.5f), engine::RenderSettings::fogColor);
    weather->m_CurrentDayTimeType = WeatherSystem::DAYTIME_NONE;
    weather->m_nCurrentDayTime = 2.5f;
    weather->UpdateColor();
    ExpectColor(Grey(1), engine::RenderSettings::fogColor);
}

TEST_F(DayCycle, PauseFreezesTheClockButTheColoursStillRefresh) {
    Run(30);
    weather->Pause(true);
    const float clock = weather->m_nCurrentDayTime;
    // A marker colour: it can only disappear if the colour update still runs while the clock is
    // paused.
    engine::RenderSettings::fogColor = Color::red();
    Run(20);
    EXPECT_FLOAT_EQ(clock, weather->m_nCurrentDayTime);
    ExpectColor(Color(0, 0, 0, 0), engine::RenderSettings::fogColor);  // morning values again
    weather->Pause(false);
    // Half a second is enough to move the clock, so resuming does not repeat the one-second wait
    // of the start.
    Run(5);
    EXPECT_GT(weather->m_nCurrentDayTime, clock);
}

// The origin values are assigned after the component was added and no frame runs, so the restore
// has to read the fields as they stand at destruction.
TEST_F(DayCycle, DestroyingRestoresTheOriginAtmosphere) {
    auto wall = std::make_shared<engine::Material>("wall");
    auto roof = std::make_shared<engine::Material>("roof");
    roof->SetColor(Color::red());
    weather->m_EmbientOriginColor = Grey(0.6f);
    weather->m_FogOriginColor = Grey(0.4f);
    weather->m_FogOriginStartDistance = 7;
    weather->m_FogOriginEndDistance = 70;
    weather->m_MaterialList.MasterList = {ListContainer{{wall, nullptr}}, ListContainer{{roof}}};
    weather->m_OriginColor = {Grey(0.8f)};  // the second group has no origin: left alone
    // The immediate form finishes the teardown inside this call, so the checks below need no tick.
    engine::Object::DestroyImmediate(go);
    ExpectColor(Grey(0.6f), engine::RenderSettings::ambientLight);
    ExpectColor(Grey(0.4f), engine::RenderSettings::fogColor);
    EXPECT_FLOAT_EQ(7.0f, engine::RenderSettings::fogStartDistance);
    EXPECT_FLOAT_EQ(70.0f, engine::RenderSettings::fogEndDistance);
    ExpectColor(Grey(0.8f), wall->color());
    ExpectColor(Color::red(), roof->color());
}

class HeightFog : public ::testing::Test {
protected:
    HeightFog() { engine::Shader::ResetGlobals(); }
    ~HeightFog() override { engine::Shader::ResetGlobals(); }
    engine::World world;
};

// The first tick copies the fields to the shader globals, so they are set before it. The value
// names differ from the globals: bottomValue goes to HeightStart and topValue to HeightEnd.
TEST_F(HeightFog, StartWritesEveryGlobalAndRemembersTheDistances) {
    auto* fog = world.CreateGameObject("fog")->AddComponent<HeightFogInfo>();
    fog->topColor = Grey(0.9f);
    fog->bottomColor = Grey(0.1f);
    fog->sunColor = Grey(0.5f);
    fog->topValue = 40;
    fog->bottomValue = 4;
    fog->start = 10;
    fog->end = 100;
    fog->SunPos = engine::Vec4(1, 2, 3, 4);
    world.Tick(0.1f);
    EXPECT_TRUE(fog->isOK);
    ExpectColor(Grey(0.9f), engine::Shader::GetGlobalColor("TopColor"));
    ExpectColor(Grey(0.1f), engine::Shader::GetGlobalColor("BottomColor"));
    ExpectColor(Grey(0.5f), engine::Shader::GetGlobalColor("SunColor"));
    EXPECT_FLOAT_EQ(4.0f, engine::Shader::GetGlobalFloat("HeightStart"));
    EXPECT_FLOAT_EQ(40.0f, engine::Shader::GetGlobalFloat("HeightEnd"));
    EXPECT_FLOAT_EQ(10.0f, engine::Shader::GetGlobalFloat("Start"));
    EXPECT_FLOAT_EQ(100.0f, engine::Shader::GetGlobalFloat("End"));
    EXPECT_EQ(engine::Vec4(1, 2, 3, 4), engine::Shader::GetGlobalVector("SunPos"));
    EXPECT_FLOAT_EQ(10.0f, fog->oldstart);
    EXPECT_FLOAT_EQ(100.0f, fog->changeEnd);

    // ChageFog and BackChageFog write at once, without a frame between them: Start goes from 10 to
    // 1 and back to the 10 held since the first tick.
    fog->ChageFog(1, 2);
    EXPECT_FLOAT_EQ(1.0f, engine::Shader::GetGlobalFloat("Start"));
    fog->BackChageFog();
    EXPECT_FLOAT_EQ(10.0f, engine::Shader::GetGlobalFloat("Start"));
    EXPECT_FLOAT_EQ(100.0f, engine::Shader::GetGlobalFloat("End"));
}

TEST_F(HeightFog, HeldDistancesOverrideAPushOnTheNextFrame) {
    auto* fog = world.CreateGameObject("fog")->AddComponent<HeightFogInfo>();
    fog->start = 10;
    fog->end = 100;
    world.Tick(0.1f);
    // Set after the first tick, because that tick fills changeEnd from end and would overwrite the
    // 50. While isChange is on, the next frame copies the held distances over whatever ChageFog
    // pushed, so the 1 lasts only until then.
    fog->isChange = true;
    fog->changeStart = 5;
    fog->changeEnd = 50;
    fog->ChageFog(1, 2);
    EXPECT_FLOAT_EQ(1.0f, engine::Shader::GetGlobalFloat("Start"));
    world.Tick(0.1f);
    EXPECT_FLOAT_EQ(5.0f, fog->start);
    EXPECT_FLOAT_EQ(5.0f, engine::Shader::GetGlobalFloat("Start"));
    EXPECT_FLOAT_EQ(50.0f, engine::Shader::GetGlobalFloat("End"));
}

TEST_F(HeightFog, TheSharedColoursHoldWhicheverComponentWroteLast) {
    auto* fog = world.CreateGameObject("fog")->AddComponent<HeightFogInfo>();
    fog->topColor = Grey(0.9f);
    auto* weather = world.CreateGameObject("weather")->AddComponent<WeatherSystem>();
    world.Tick(0.1f);
    ExpectColor(Grey(0.9f), engine::Shader::GetGlobalColor("TopColor"));
    // Both ends of the morning blend are equal, so the result is 0.2 whatever the blend fraction.
    // SetPhase and SetfogColor each write TopColor at once, and neither component guards it from
    // the other.
    weather->m_HeightFogColorTopMorning = weather->m_HeightFogColorTopNoon = Grey(0.2f);
    weather->SetPhase(1);
    ExpectColor(Grey(0.2f), engine::Shader::GetGlobalColor("TopColor"));
    fog->SetfogColor();
    ExpectColor(Grey(0.9f), engine::Shader::GetGlobalColor("TopColor"));
}

}  // namespace
