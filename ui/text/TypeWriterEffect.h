#pragma once
// Types the text of the UI text on its object one character at a time: a
// character (16-bit unit; a surrogate pair counts as one) appears on the
// first frame after more than `speed` seconds of scaled time since the
// last, with a random click from `soundEffects` played at the origin.
// Enabling the component starts over from the first character of the text
// it took when it was created. Placed by scenes; driven by the engine.

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/ui/graphics/Text.h"

class TypeWriterEffect : public engine::GameBehaviour {
public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    float speed = 0.05f;                                 // Seconds to exceed before the next character.
    std::vector<engine::AudioClipPtr> soundEffects;      // Click sounds.
    engine::Ref<engine::Text> ComText;                   // The text of the same object.
    std::u16string text;                                 // The full text to type.
    bool finish = true;                                  // Typing is over (or never started).
    float currentpassTime = 0.0f;                        // Seconds since the last character.
    int curPos = 0;                                      // Units the next step shows.
    int seNum = 0;                                       // Clips in soundEffects.

private:
    void Step();
    void PlaySound() const;
};
