/*
 * Copies the fog fields into global shader values at Start and again whenever the distances are
 * changed through its methods or the hold in Update.
 */
#include "presentation/atmosphere/HeightFogInfo.h"

#include "engine/render/Shader.h"

void HeightFogInfo::SetfogColor() {
    using engine::Shader;
    Shader::SetGlobalColor("TopColor", topColor);
    Shader::SetGlobalColor("BottomColor", bottomColor);
    Shader::SetGlobalColor("SunColor", sunColor);
    Shader::SetGlobalFloat("HeightStart", bottomValue);
    Shader::SetGlobalFloat("HeightEnd", topValue);
    Shader::SetGlobalFloat("Start", start);
    Shader::SetGlobalFloat("End", end);
    Shader::SetGlobalVector("SunPos", SunPos);
    isOK = true;
}

void HeightFogInfo::Start() {
    // Seeds both pairs, so a restore before any push, or a hold with untouched values, keeps the
    // initial distances.
    oldstart = changeStart = start;
    oldend = changeEnd = end;
    SetfogColor();
}

void HeightFogInfo::Update() {
    if (!isOK) SetfogColor();
    if (isChange && (start != changeStart || end != changeEnd)) {
        start = changeStart;
        end = changeEnd;
        SetfogColor();
    }
}

void HeightFogInfo::ChageFog(float fstart, float fend) {
    // Remembers one level only: from start 10, pushes of 20 and then 30 make BackChageFog return
    // to 20.
    oldstart = start;
    oldend = end;
    start = fstart;
    end = fend;
    SetfogColor();
}

void HeightFogInfo::BackChageFog() {
    start = oldstart;
    end = oldend;
    SetfogColor();
}
