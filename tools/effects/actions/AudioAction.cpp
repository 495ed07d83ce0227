/*
 * Turns stored lists of clip paths into entries and back, and plays one entry drawn at random.
 * Unmarshal fills both lists through string2vector, Trigger draws from listClip alone, and Marshal
 * writes the lists back through vector2string. An entry read from text holds either a loaded clip
 * or the path that failed to load, and playing, checking and writing all rely on that split.
 */
#include "tools/effects/actions/AudioAction.h"

#include "boot/update/TextLines.h"
#include "engine/io/SafePath.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/settings/Helper.h"

namespace Effector {
namespace {

// A kept path counts as filled, so a clip missing from the project is neither reported as null nor
// dropped on saving.
bool Empty(const AudioClipEntry& e) { return !e.clip && e.path.empty(); }

bool CheckList(const std::vector<AudioClipEntry>& list, const char* name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (Empty(list[i])) {
            engine::Log::Error(std::string(name) + ", size: " + std::to_string(list.size()) + ", but Element" +
                               std::to_string(i) + " is null !!!");
            return false;
        }
    return true;
}

}  // namespace

std::string PlayAudio::find(const engine::AudioClip* clip) { return Helper::GetAssetPath(clip).value_or(""); }

std::vector<AudioClipEntry> PlayAudio::string2vector(const std::string& text, const char* attribute) {
    std::vector<AudioClipEntry> out;
    for (std::string_view part : boot::Split(text, ',')) {
        if (part.empty()) continue;
        engine::AudioClipPtr clip = Helper::LoadAssetAtPath<engine::AudioClip>("assets/" + std::string(part));
        if (!clip)
            engine::Log::Warning("Audio \"" + std::string(attribute) + "\": the clip " + engine::QuotedForMessage(part) +
                                 " is not in the project; its path is kept");
        // The path stays empty for a loaded clip because writing asks the clip for its current
        // path.
        out.push_back({clip, clip ? std::string() : std::string(part)});
    }
    return out;
}

std::string PlayAudio::vector2string(const std::vector<AudioClipEntry>& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (Empty(list[i])) continue;
        const std::string path = list[i].clip ? find(list[i].clip.get()) : list[i].path;
        text += (i == 0 ? "" : ",") + path;
    }
    return text;
}

bool PlayAudio::checkValid() {
    // A failure in listClip ends the check, so femaleListClip is not looked at then.
    return CheckList(listClip, "listClip") && CheckList(femaleListClip, "femaleListClip");
}

void PlayAudio::Trigger(engine::GameObject*) {
    if (listClip.empty()) return;
    // With a rate of 0.25, a draw of 0.3 plays nothing and leaves the duration alone, while 0.2
    // goes on.
    if (engine::Random::value() > activeRate) return;
    const engine::AudioClipPtr clip = listClip[static_cast<std::size_t>(
                                                   engine::Random::Range(0, static_cast<int>(listClip.size())))]
                                          .clip;
    if (!clip) return;  // a kept path or an empty entry: nothing to play
    // A stand-in clip without a known length keeps the authored duration.
    if (clip->length > 0.0f) {
        // Set before the source is looked up, so the node takes the clip's length even when there
        // is nothing to play it on.
        SetDuration(clip->length);
        SetOriginalDuration(clip->length);
    }
    engine::GameObject* source = GetContextSource();
    if (!source) return;
    // Later triggers reuse the source while the reference holds, instead of adding a component
    // each time.
    if (!audioSource) {
        auto* made = source->AddComponent<engine::AudioSource>();
        made->SetPlayOnAwake(false);
        audioSource = made;
    }
    audioSource->PlayOneShot(clip.get(), volumeFactor);
}

void PlayAudio::Marshal(Attrs& attrs) {
    // The result is ignored: problems are logged and the node is still written.
    checkValid();
    attrs.SetFloat("rate", activeRate);
    const std::string path = vector2string(listClip);
    attrs.SetStr("path", path);
    attrs.SetStr("femalepath", vector2string(femaleListClip));
    attrs.SetBool("lifeRelyEffectBuff", lifeRelyEffectBuff);
    attrs.SetFloat("volumeFactor", volumeFactor);
    if (path.empty()) engine::Log::Error("某个audio 没有指定声音clip！！！！！");
}

void PlayAudio::Unmarshal(Attrs& attrs) {
    activeRate = attrs.GetFloatDef("rate", 1.0f);
    listClip = string2vector(attrs.GetStrDef("path", ""), "path");
    femaleListClip = string2vector(attrs.GetStrDef("femalepath", ""), "femalepath");
    lifeRelyEffectBuff = attrs.GetBoolDef("lifeRelyEffectBuff", false);
    volumeFactor = attrs.GetFloatDef("volumeFactor", 1.0f);
}

}  // namespace Effector
