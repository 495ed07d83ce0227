/*
 * Reveals a stored string by setting ever longer prefixes of it on the text component. Awake takes
 * the string, OnEnable blanks the display and rewinds, and Update calls Step when enough time has
 * passed. The finish flag stops the updates once the whole string is shown.
 */
#include "ui/text/TypeWriterEffect.h"

#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

using namespace engine;

void TypeWriterEffect::Awake() {
    seNum = static_cast<int>(soundEffects.size());
    ComText = GetComponent<Text>();
    if (!ComText) {
        Log::Error("TypeWriterEffect on '" + name() + "' has no Text component and cannot type");
        return;
    }
    text = ComText->textU16();
}

void TypeWriterEffect::OnEnable() {
    if (!ComText) return;
    currentpassTime = 0.0f;
    ComText->SetText("");
    // An empty text leaves finish as it was, true by default.
    if (!text.empty()) finish = false;
    curPos = 1;
}

void TypeWriterEffect::Update() {
    if (finish || !ComText) return;
    currentpassTime += Time::deltaTime();
    if (currentpassTime > speed) {
        // The excess time is dropped, so a long frame still types one step.
        currentpassTime = 0.0f;
        Step();
    }
}

void TypeWriterEffect::Step() {
    const int length = static_cast<int>(text.size());
    if (curPos <= length) {
        int shown = curPos;
        // Never show half of a surrogate pair: the pair is one step.
        if (shown < length && shown > 0) {
            const char16_t last = text[static_cast<std::size_t>(shown - 1)];
            const char16_t next = text[static_cast<std::size_t>(shown)];
            if (last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) ++shown;
        }
        // With one plain unit followed by a pair, the second step raises shown from 2 to 3.
        curPos = shown;
        ComText->SetTextU16(text.substr(0, static_cast<std::size_t>(shown)));
        ++curPos;
        PlaySound();
    }
    if (curPos > length) finish = true;
}

void TypeWriterEffect::PlaySound() const {
    if (seNum < 1) return;
    const int index = Random::Range(0, seNum);
    // seNum was counted in Awake, so the index is checked against the list's present size.
    if (static_cast<std::size_t>(index) < soundEffects.size())
        AudioPlayback::PlayClipAtPoint(soundEffects[static_cast<std::size_t>(index)].get(), Vec3(0.0f));
}
