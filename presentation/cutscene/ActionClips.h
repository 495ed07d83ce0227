#pragma once
// The host's own cutscene clips: actor shakes, child switches, re-parenting
// under named or role objects, the weather, subtitles, a full-screen blur,
// a UI text filled with script-given words and a skip control.

#include <array>
#include <cstdint>
#include <string>

#include "engine/cutscene/Cutscene.h"
#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/ui/graphics/Text.h"

class Dravik_Blur;

// One leg at a time from originalValue to targetValue; legs go out, back,
// to the other side and back until the count runs out.
class LerpShakeConfig {
public:
    LerpShakeConfig() = default;
    LerpShakeConfig(float step, float stepRate, int shakeCount, bool isLoop)
        : step(step), stepRate(stepRate), shakeCount(shakeCount), isLoop(isLoop) {}
    virtual ~LerpShakeConfig() = default;

    engine::Vec3 originalValue{0.0f};  // Start of the current leg.
    engine::Vec3 offset{0.0f};         // Size of one leg.
    engine::Vec3 targetValue{0.0f};    // End of the current leg.
    engine::Vec3 currentValue{0.0f};   // Where the shake is.
    float proportion = 0.0f;           // Progress through the leg, 0..1.
    float step = 30.0f;                // Legs per second at stepRate 1.
    float stepRate = 1.0f;             // Speed factor.
    bool isPlaying = false;            // Running.
    int shakeCount = 3;                // Rounds (four legs each).
    bool isLoop = false;               // Never ends.
    int currentCount = 0;              // Legs left.

    virtual void Init(const engine::Vec3& origin, const engine::Vec3& offset);
    virtual void Reset(bool isPlaying, int rate);
    virtual bool Update(float deltaTime);
    virtual bool IsFinish();
    virtual bool Shake(float deltaTime);

protected:
    // Counts a finished leg down; false when the shake has ended.
    bool CountLeg(int endRate);
};

// Legs of random size: out to a random point, back, out to another.
class RandomLerpShakeConfig : public LerpShakeConfig {
public:
    using LerpShakeConfig::LerpShakeConfig;
    void Init(const engine::Vec3& origin, const engine::Vec3& offset) override;
    bool Shake(float deltaTime) override;

private:
    engine::Vec3 RandomOffset() const;
};

class ShakeGo : public engine::CutsceneClip {
public:
    enum ShakeType : std::int32_t { LerpShake = 0, RandomShake = 1 };

    float _Length = 1.0f;                           // Clip length.
    engine::Vec3 offset{0.3f, 0.3f, 0.0f};          // Shake size per axis.
    float fps = 60.0f;                              // Steps per second at most; 0 every frame.
    ShakeType shakeType = RandomShake;              // How the actor moves.
    float lastTime = 0.0f;                          // Clip time of the last step.
    engine::Vec3 deltaPos{0.0f};                    // Random offset now applied.
    LerpShakeConfig lerpShakeConfig{30.0f, 1.0f, 3, false};  // Legs of the lerp shake.
    bool endReturnOrigin = true;                    // Put the actor back at the end.
    engine::Vec3 OriginalPos{0.0f};                 // World position at entry.
    engine::Ref<engine::Camera> renderCamera;       // Not used.

    float length() const override { return _Length; }
    void SetLength(float s) override { _Length = s; }
    void OnEnter() override;
    void OnUpdate(float time, float deltaTime) override;
    void OnExit() override;
    void OnReverseExit() override;

private:
    engine::Vec3 originalLocal_{0.0f};  // Local position at entry: the base of every local write.
};

class SetChildActive : public engine::CutsceneClip {
public:
    std::string childPath;  // Name prefix of the children to switch.
    bool toActive = false;  // Switch them on (else off).

    void OnEnter() override;
};

class SetTransformParentByHero : public engine::CutsceneClip {
public:
    float _length = 0.0f;         // Clip length; 0 keeps the new parent.
    std::string parentName;       // Active scene object to search below (name or path).
    std::string attachmentName;   // Transform name below it; empty for the object itself.
    bool resetPosition = false;   // Zero the local position under the new parent.
    bool resetRotation = false;   // Zero the local rotation.
    bool resetScale = false;      // Local scale one.
    bool hero1_asParent = false;  // Search below LuaPut.Role1Go without a named object.
    bool hero2_asParent = false;  // Search below LuaPut.Role2Go.
    engine::Ref<engine::Transform> originalParent;  // Parent before the clip.
    engine::Vec3 originalPos{0.0f};                 // Local placement before the clip.
    engine::Quat originalRot{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 originalScale{1.0f};
    bool temporary = false;  // The clip undoes itself at its end.

    float length() const override { return _length; }
    void SetLength(float s) override { _length = s; }
    void OnEnter() override;
    void OnExit() override;
    void OnReverseEnter() override;
    void OnReverseExit() override;

private:
    void Do();
    void Undo();
    bool done_ = false;  // A re-parenting is in effect and remembered.
};

class SetWeather : public engine::CutsceneClip {
public:
    float WeatherTime = 1.0f;  // Passed truncated to LuaPut.ActSetWeather.
    float _length = 1.0f;      // Clip length.

    float length() const override { return _length; }
    void SetLength(float s) override { _length = s; }
    void OnUpdate(float time, float deltaTime) override;
};

class TvSubtitle : public engine::CutsceneClip {
public:
    float _length = 1.0f;                 // Clip length.
    std::string content = "这是默认字幕";  // Subtitle text.
    bool SaidByHero = false;              // Prefix the hero's name.

    float length() const override { return _length; }
    void SetLength(float s) override { _length = s; }
    std::string label() const { return "'" + content + "'"; }
    void OnEnter() override;
    void OnExit() override;
    void OnCutsceneStart() override;

private:
    engine::GameObject* Panel() const;  // The panel's first child after the checks, or null.
};

class tvsfx : public engine::CutsceneClip {
public:
    engine::ShaderPtr shader;            // Blur shader, set with the cutscene.
    float _len = 5.0f;                   // Clip length.
    engine::Ref<Dravik_Blur> blurScript;  // The blur on the render camera while the cutscene runs.
    float Aperture = 0.0f;               // Blur strength inside the clip.

    float length() const override { return _len; }
    void SetLength(float s) override { _len = s; }
    void OnCutsceneStart() override;
    void OnEnter() override;
    void OnUpdate(float time, float deltaTime) override;
    void OnExit() override;
    void OnCutsceneStop() override;
};

// A UI text whose words come from LuaPut.replaceStr: {0}..{9} in its text
// are replaced when it starts.
class TvReplaceText : public engine::Text {
public:
    std::string oriText;  // The text as authored.
    void Start() override;
};

// Formats {0}..{9} from `args` ({{ and }} are literal braces). False, with
// `error` set, for an argument beyond {9} or unbalanced braces.
bool FormatReplaceText(const std::string& format, const std::array<std::string, 10>& args, std::string& out,
                       std::string& error);

class TVSkip : public engine::GameBehaviour {
public:
    engine::Ref<engine::Cutscene> cutscene;  // The scene's first cutscene, taken at start.

    void Start() override;
    void Skip();
    void Stop();
};
