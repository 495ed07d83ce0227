#pragma once
// Writes the height-fog shader values from its own fields and lets scripts
// push and restore fog distances. While isChange is set it holds the fog at
// changeStart and changeEnd, overriding pushes on the next frame.

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"

class HeightFogInfo : public engine::GameBehaviour {
public:
    engine::Color sunColor{0, 0, 0, 0};     // "SunColor".
    engine::Color topColor{0, 0, 0, 0};     // "TopColor".
    engine::Color bottomColor{0, 0, 0, 0};  // "BottomColor".
    float topValue = 0;                     // Fog top height ("HeightEnd").
    float bottomValue = 0;                  // Fog bottom height ("HeightStart").
    float start = 0;                        // Fog start distance ("Start").
    float end = 0;                          // Fog end distance ("End").
    float oldstart = 0;                     // Distances BackChageFog returns to.
    float oldend = 0;
    bool isChange = false;                  // Hold the fog at the change distances.
    float changeStart = 0;
    float changeEnd = 0;
    bool isOK = false;                      // The globals were written at least once.
    engine::Vec4 SunPos{0, 0, 0, 0};        // "SunPos".

    void Start() override;
    void Update() override;

    void SetfogColor();
    void ChageFog(float fstart, float fend);
    void BackChageFog();
};
