/*
 * Advances a day clock through four phases and blends fog, ambient light, rain, sky and material
 * colours between the current phase and the next. A repeating message drives ClockStep, which
 * moves the clock and reports phase changes, and at a slower pace UpdateColor, which turns the
 * clock into output. SetPhase and SetTime move the clock directly and refresh the output at once.
 * The clock and m_CurrentDayTimeType must agree, since UpdateColor measures progress from the
 * start of that phase.
 */
#include "presentation/atmosphere/WeatherSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/Math.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/Time.h"

using engine::Color;

WeatherSystem::WeatherSystem() {
    // The name must match the one Start passes to InvokeRepeating.
    RegisterMessage("WeaterSystemUpdate", &WeatherSystem::WeaterSystemUpdate);
}

void WeatherSystem::Start() {
    elapsedTime = 0;
    speed = NORMAL_SPEED;
    m_nCurrentDayTime = 0;
    m_nCurrentDayTimeSlider = 0;
    // The first step comes after 1 second, later ones every 0.1 seconds.
    InvokeRepeating("WeaterSystemUpdate", 1.0f, 0.1f);
}

int WeatherSystem::QuarterLength() const {
    // A day shorter than four units would give phases of length 0.
    return std::max(1, SecondsPerDay / PhasesPerDay);
}

int WeatherSystem::PhaseOf(float clock) const {
    // Phases count from 1: with a quarter of 6, clock 7 gives phase 2. Clock 24 would give phase
    // 5, which wraps to 1 and marks the end of the day.
    int phase = static_cast<int>(std::floor(clock / static_cast<float>(QuarterLength()))) + 1;
    return phase > PhasesPerDay ? 1 : phase;
}

void WeatherSystem::ClockStep() {
    const int oldPhase = PhaseOf(m_nCurrentDayTime);
    const float dt = engine::Time::deltaTime();
    if (previewTime) {
        m_nCurrentDayTimeSlider += dt * (120.0f / TestSecondsPerDay);
        m_nCurrentDayTime = m_nCurrentDayTimeSlider;
    } else {
        m_nCurrentDayTime += dt * speed;
    }
    const int newPhase = PhaseOf(m_nCurrentDayTime);
    if (newPhase == oldPhase) return;
    // Stored from 0, one less than the phase number that PhaseOf returns and OnPhaseChanged
    // receives.
    m_CurrentDayTimeType = newPhase - 1;
    if (oldPhase > 1 && newPhase == 1) {
        // The day wrapped: the overshoot past its end is dropped.
        m_nCurrentDayTime = 0;
        m_nCurrentDayTimeSlider = 0;
    }
    // Called last, so the listener sees the new phase type and a clock that has already wrapped.
    if (OnPhaseChanged) OnPhaseChanged(newPhase);
}

void WeatherSystem::WeaterSystemUpdate() {
    ClockStep();
    elapsedTime += engine::Time::deltaTime();
    // Colours are refreshed less often than the clock moves, as each refresh touches every listed
    // material.
    if (elapsedTime > RefreshMaterialCycle) {
        elapsedTime = 0;
        UpdateColor();
    }
}

void WeatherSystem::SetPhase(int phase) {
    if (phase < 1 || phase > PhasesPerDay) return;
    // Set by hand because ClockStep takes its old phase from the clock already moved here; it
    // normally sees no change, and then neither sets the type nor calls OnPhaseChanged.
    m_CurrentDayTimeType = phase - 1;
    // Phase 3 with a quarter of 6 puts the clock at 12, the first moment of that phase.
    m_nCurrentDayTime = static_cast<float>((phase - 1) * QuarterLength());
    m_nCurrentDayTimeSlider = 0;
    ClockStep();
    UpdateColor();
}

void WeatherSystem::SetTime(float ratio) {
    const float r = engine::Clamp01(ratio);
    // A ratio of 0.5 gives type 2, and with a day of 24 the clock goes to 12. A ratio of 1 gives
    // 4, which wraps to type 0.
    int type = static_cast<int>(std::floor(4.0f * r));
    if (type == 4) type = 0;
    m_CurrentDayTimeType = type;
    // A ratio of 1 is the start of the next day, so the cycle keeps running.
    m_nCurrentDayTime = std::fmod(r * static_cast<float>(SecondsPerDay), static_cast<float>(SecondsPerDay));
    m_nCurrentDayTimeSlider = 0;
    ClockStep();
    UpdateColor();
}

int WeatherSystem::GetCurrentDayTimeMinute() const {
    // Whole minutes on the clock, with GetCurrentDayTimeSeconds giving the rest: a clock of 125.5
    // reads as 2 minutes and 5 seconds.
    return static_cast<int>(m_nCurrentDayTime / 60.0f);
}

int WeatherSystem::GetCurrentDayTimeSeconds() const {
    return static_cast<int>(std::fmod(m_nCurrentDayTime, 60.0f));
}

void WeatherSystem::UpdateColor() {
    const int t = m_CurrentDayTimeType;
    // A type outside 0 to 3 falls back to the first phase for both ends, which keeps the array
    // lookups in range. The last phase blends toward the first, closing the cycle.
    const int from = (t >= 0 && t <= 3) ? t : 0;
    const int to = (t >= 0 && t <= 3) ? (t + 1) % PhasesPerDay : 0;
    const float q = static_cast<float>(QuarterLength());
    // f is the progress through the phase: type 2, quarter 6 and clock 15 give (15 - 12) / 6 =
    // 0.5.
    const float f = (m_nCurrentDayTime - static_cast<float>(t) * q) / q;
    // k is the curve's answer cut to whole steps. With an interval of 10 and a curve that returns
    // its input, f 0.57 becomes 5.7, then 5, then 0.5. Colours below use k and so move in steps,
    // while distances, rain and sky use f and move smoothly. The interval must not be 0.
    const float k = std::trunc(m_MaterialCurve.Evaluate(f * m_nDayTimeAnimationInterval)) /
                    static_cast<float>(m_nDayTimeAnimationInterval);
    timeInterval = k;

    const std::array<Color, 4> fog{m_FogMorningColor, m_FogNoonColor, m_FogAfternoonColor, m_FogNightColor};
    const std::array<float, 4> start{m_FogMorningStartDistance, m_FogNoonStartDistance, m_FogAfternoonStartDistance,
                                     m_FogNightStartDistance};
    const std::array<float, 4> end{m_FogMorningEndDistance, m_FogNoonEndDistance, m_FogAfternoonEndDistance,
                                   m_FogNightEndDistance};
    const std::array<float, 4> rain{m_MorningRain, m_NoonRain, m_AfternoonRain, m_NightRain};
    const std::array<Color, 4> ambient{m_EmbientMorningColor, m_EmbientNoonColor, m_EmbientAfternoonColor,
                                       m_EmbientNightColor};
    const std::array<Color, 4> top{m_HeightFogColorTopMorning, m_HeightFogColorTopNoon, m_HeightFogColorTopAfternoon,
                                   m_HeightFogColorTopNight};
    const std::array<Color, 4> bottom{m_HeightFogColorBottomMorning, m_HeightFogColorBottomNoon,
                                      m_HeightFogColorBottomAfternoon, m_HeightFogColorBottomNight};
    const std::array<Color, 4> sun{m_HeightFogColorSunMorning, m_HeightFogColorSunNoon, m_HeightFogColorSunAfternoon,
                                   m_HeightFogColorSunNight};
    const std::array<const std::vector<Color>*, 4> lists{&m_MorningColor, &m_NoonColor, &m_AfternoonColor,
                                                         &m_NightColor};

    engine::RenderSettings::fogColor = engine::Lerp(fog[from], fog[to], k);
    engine::RenderSettings::fogStartDistance = engine::Lerp(start[from], start[to], f);
    engine::RenderSettings::fogEndDistance = engine::Lerp(end[from], end[to], f);
    for (const engine::MaterialPtr& m : m_RainMaterial)
        if (m) m->SetFloat("_Rain", engine::Lerp(rain[from], rain[to], f));
    // The sky gets phase and progress in one number: type 2 at half way gives 2.5.
    if (m_SkyBox) m_SkyBox->SetFloat("_Change", static_cast<float>(t) + f);
    const std::vector<Color>& fromList = *lists[from];
    const std::vector<Color>& toList = *lists[to];
    for (std::size_t i = 0; i < m_MaterialList.MasterList.size(); ++i) {
        // Group i takes colour i of each phase list; a group missing from either list keeps its
        // present colour.
        if (i >= fromList.size() || i >= toList.size()) continue;
        const Color c = engine::Lerp(fromList[i], toList[i], k);
        for (const engine::MaterialPtr& m : m_MaterialList.MasterList[i].ContainedList)
            if (m) m->SetColor(c);
    }
    engine::RenderSettings::ambientLight = engine::Lerp(ambient[from], ambient[to], k);
    engine::Shader::SetGlobalColor("TopColor", engine::Lerp(top[from], top[to], k));
    engine::Shader::SetGlobalColor("BottomColor", engine::Lerp(bottom[from], bottom[to], k));
    engine::Shader::SetGlobalColor("SunColor", engine::Lerp(sun[from], sun[to], k));
}

void WeatherSystem::OnDestroy() {
    // Render settings and materials can outlive this component, so the original values are put
    // back. The per-phase fields get them too, so any later blend of ambient or fog would run
    // between equal values.
    m_EmbientMorningColor = m_EmbientNoonColor = m_EmbientAfternoonColor = m_EmbientNightColor = m_EmbientOriginColor;
    engine::RenderSettings::ambientLight = m_EmbientOriginColor;
    m_FogMorningColor = m_FogNoonColor = m_FogAfternoonColor = m_FogNightColor = m_FogOriginColor;
    m_FogMorningStartDistance = m_FogNoonStartDistance = m_FogAfternoonStartDistance = m_FogNightStartDistance =
        m_FogOriginStartDistance;
    m_FogMorningEndDistance = m_FogNoonEndDistance = m_FogAfternoonEndDistance = m_FogNightEndDistance =
        m_FogOriginEndDistance;
    engine::RenderSettings::fogColor = m_FogOriginColor;
    engine::RenderSettings::fogStartDistance = m_FogOriginStartDistance;
    engine::RenderSettings::fogEndDistance = m_FogOriginEndDistance;
    // Bounded by both lists, so a group without a stored original colour is left as it is.
    for (std::size_t i = 0; i < m_MaterialList.MasterList.size() && i < m_OriginColor.size(); ++i)
        for (const engine::MaterialPtr& m : m_MaterialList.MasterList[i].ContainedList)
            if (m) m->SetColor(m_OriginColor[i]);
}
