#pragma once
// "Audio": plays one clip drawn at random from a list, with a probability,
// on an audio source of the context source.
//
// The clip lists are written as the clips' asset paths joined by ",". A path
// whose clip is not in the project is kept in its place, with a warning, and
// written back as it was read, so opening and saving an effect never loses
// a path.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tools/effects/tree/EffectorAction.h"

namespace Effector {

// One entry of a clip list.
struct AudioClipEntry {
    engine::AudioClipPtr clip;  // The clip; none when it did not load or was never assigned.
    std::string path;           // The stored path read for a clip that did not load ("" otherwise).
};

class PlayAudio : public EffectorAction {
public:
    std::vector<AudioClipEntry> listClip;        // Clips drawn from.
    std::vector<AudioClipEntry> femaleListClip;  // Saved for the game; never drawn here.
    float activeRate = 1.0f;                     // Probability of playing.
    bool lifeRelyEffectBuff = false;             // For the game.
    float volumeFactor = 1.0f;                   // Volume scale of the play.
    engine::Ref<engine::AudioSource> audioSource;  // Made on first use on the context source.

    // Draws (engine::Random) whether to play and which clip; the clip's
    // length, when known, becomes the node's duration.
    void Trigger(engine::GameObject* actor) override;
    void End(engine::GameObject*) override {}
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;

    // Reports the first entry without a clip or path; false when there is one.
    bool checkValid();
    // The stored path of a clip; "" when it has none.
    static std::string find(const engine::AudioClip* clip);
    // The entries of a list text: every non-empty part loaded from "assets/" + part.
    static std::vector<AudioClipEntry> string2vector(const std::string& text, const char* attribute);
    // The list text: empty entries are skipped (an empty first entry leaves a leading ",").
    static std::string vector2string(const std::vector<AudioClipEntry>& list);
};

}  // namespace Effector
