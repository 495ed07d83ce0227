#pragma once
// The day cycle: a four-phase day (morning, noon, afternoon, night) on a
// clock of its own, blending the scene's fog, ambient light, rain, sky box,
// listed material colours and the three shared height-fog colours between
// the values set for each phase. Scripts pause it, set its speed, jump to a
// phase or a time of day and hear each phase change.

#include <cstdint>
#include <vector>

#include "engine/lua/SharedCallbacks.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/scene/GameBehaviour.h"

// Materials whose colour follows the day, one group per colour entry.
struct ListContainer {
    std::vector<engine::MaterialPtr> ContainedList;  // Materials of this group.
};
struct ListMaster {
    std::vector<ListContainer> MasterList;  // Groups, by colour-list index.
};

class WeatherSystem : public engine::GameBehaviour {
public:
    enum DAYTIMETYPE : std::int32_t {
        DAYTIME_NONE = -1,
        DAYTIME_MORNING = 0,
        DAYTIME_MOON = 1,  // noon
        DAYTIME_AFTERNOON = 2,
        DAYTIME_NIGHT = 3,
    };
    static constexpr int PhasesPerDay = 4;
    static constexpr int m_nDayTimeAnimationInterval = 100;  // Scale of the blend curve.
    static inline float NORMAL_SPEED = 1.0f;                 // Clock speed when running.

    using Color = engine::Color;

    // Fog colour.
    Color m_FogOriginColor = Color::white();
    Color m_FogMorningColor{0, 0, 0, 0}, m_FogNoonColor{0, 0, 0, 0}, m_FogAfternoonColor{0, 0, 0, 0},
        m_FogNightColor{0, 0, 0, 0};
    // Fog start and end distances.
    float m_FogOriginStartDistance = 20, m_FogOriginEndDistance = 300;
    float m_FogMorningStartDistance = 20, m_FogMorningEndDistance = 300;
    float m_FogNoonStartDistance = 20, m_FogNoonEndDistance = 300;
    float m_FogAfternoonStartDistance = 20, m_FogAfternoonEndDistance = 300;
    float m_FogNightStartDistance = 20, m_FogNightEndDistance = 300;
    // Ambient light.
    Color m_EmbientOriginColor = Color::white();
    Color m_EmbientMorningColor{0, 0, 0, 0}, m_EmbientNoonColor{0, 0, 0, 0}, m_EmbientAfternoonColor{0, 0, 0, 0},
        m_EmbientNightColor{0, 0, 0, 0};
    // Rain strength per phase and the materials that show it.
    float m_MorningRain = 0, m_NoonRain = 0, m_AfternoonRain = 0, m_NightRain = 0;
    std::vector<engine::MaterialPtr> m_RainMaterial;  // Get "_Rain"; empty entries skipped.
    engine::MaterialPtr m_SkyBox;                     // Gets "_Change" = phase + fraction.
    // Height-fog colours per phase (the shared "SunColor", "TopColor", "BottomColor").
    Color m_HeightFogColorSunMorning{0, 0, 0, 0}, m_HeightFogColorTopMorning{0, 0, 0, 0},
        m_HeightFogColorBottomMorning{0, 0, 0, 0};
    Color m_HeightFogColorSunNoon{0, 0, 0, 0}, m_HeightFogColorTopNoon{0, 0, 0, 0},
        m_HeightFogColorBottomNoon{0, 0, 0, 0};
    Color m_HeightFogColorSunAfternoon{0, 0, 0, 0}, m_HeightFogColorTopAfternoon{0, 0, 0, 0},
        m_HeightFogColorBottomAfternoon{0, 0, 0, 0};
    Color m_HeightFogColorSunNight{0, 0, 0, 0}, m_HeightFogColorTopNight{0, 0, 0, 0},
        m_HeightFogColorBottomNight{0, 0, 0, 0};
    // Material colours: group i takes entry i of each phase list.
    ListMaster m_MaterialList;
    std::vector<Color> m_OriginColor, m_MorningColor, m_NoonColor, m_AfternoonColor, m_NightColor;
    engine::AnimationCurve m_MaterialCurve = engine::AnimationCurve::Linear(0, 0, 100, 100);  // Colour blend.
    // Clock.
    int SecondsPerDay = 20;             // Clock units per day.
    float speed = 1.0f;                 // Clock units per second of frame time.
    float m_nCurrentDayTime = 0;        // The clock.
    float m_nCurrentDayTimeSlider = 0;  // The preview clock.
    bool previewTime = false;           // Run on the preview clock.
    float TestSecondsPerDay = 120;      // Preview day length.
    float RefreshMaterialCycle = 1;     // Seconds between colour updates.
    float elapsedTime = 0;              // Since the last colour update.
    int m_CurrentDayTimeType = DAYTIME_NONE;  // Current phase, -1 before the first change.
    float timeInterval = 0;             // The last colour blend factor.
    engine::lua::Action<int> OnPhaseChanged;  // Called with the new phase 1..4.

    // Carried for the scripts; nothing here reads them.
    float dayTime = 0;
    int m_nMaterialCount = 0;
    engine::MaterialPtr m_DefaultMaterial;
    Color m_DefaultColor = Color::white();
    Color m_LensFlareOriginColor = Color::white();
    Color m_LensFlareMorningColor{0, 0, 0, 0}, m_LensFlareNoonColor{0, 0, 0, 0},
        m_LensFlareAfternoonColor{0, 0, 0, 0}, m_LensFlareNightColor{0, 0, 0, 0};
    engine::Ref<engine::GameObject> m_lensFlareObj;
    engine::AnimationCurve m_EmbientColorCurve = engine::AnimationCurve::Linear(0, 0, 100, 100);
    engine::AnimationCurve m_FogColorCurve = engine::AnimationCurve::Linear(0, 0, 100, 100);
    float m_SkyBoxMorningSlider = 0, m_SkyBoxNoonSlider = 0.25f, m_SkyBoxAfternoonSlider = 0.5f,
          m_SkyBoxNightSlider = 1;
    float m_SkyBoxSliderDelta = 0.005f, m_SkyBoxSliderBegin = 0, m_SkyBoxSliderEnd = 0, m_SkyBoxCurrentSlider = 0;
    engine::Ref<engine::GameObject> NightLight;
    float m_nCurrentSyncDayTime = 0, m_nLastDayTimeSlider = 0;
    bool m_bUsingEditorTime = false;
    int m_CurrentDayTimeType_RealTime = DAYTIME_NONE, m_LastDayTimeType_RealTime = DAYTIME_NONE;
    float m_fSyncServerTimeInterval = 1, m_fElapseSyncServerTimeInterval = 0;
    int m_nDayTimeStart = 0;

    WeatherSystem();
    void Start() override;
    void OnDestroy() override;

    void Pause(bool on) { speed = on ? 0.0f : NORMAL_SPEED; }
    void SetSpeed(float v) { speed = v; }
    void SetPhase(int phase);
    void SetTime(float ratio);
    int GetPhase() const { return m_CurrentDayTimeType + 1; }
    int GetCurrentDayTimeType() const { return m_CurrentDayTimeType; }
    int GetCurrentDayTimeMinute() const;
    int GetCurrentDayTimeSeconds() const;

    // The repeating 0.1 s step: the clock, then the colours once a cycle.
    void WeaterSystemUpdate();
    // Blends the atmosphere for the clock as it stands.
    void UpdateColor();

    // Clock units per phase: a quarter of the day, at least 1.
    int QuarterLength() const;

private:
    int PhaseOf(float clock) const;
    void ClockStep();
};
