/*
 * Implements cutscene clips whose enter, update and exit hooks change an actor, a camera or
 * script-side state, plus two UI helpers. Clips that alter the scene temporarily record what they
 * need on entry or cutscene start and use it to restore things later. LuaPut is the shared link to
 * the scripts: it supplies role objects, the hero's name and replacement words, and receives the
 * weather value. The shake classes hold pure motion state, which ShakeGo advances and copies to
 * its actor.
 */
#include "presentation/cutscene/ActionClips.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "presentation/cutscene/LuaPut.h"
#include "presentation/imageeffects/PyramidBlur.h"

using engine::GameObject;
using engine::Log;
using engine::Transform;
using engine::Vec3;

// ---- LerpShakeConfig

void LerpShakeConfig::Init(const Vec3& origin, const Vec3& off) {
    originalValue = currentValue = origin;
    offset = off;
    targetValue = origin + off;
    Reset(true, 4);
}

// The rate is the number of legs in a round, so a rate of 4 with 3 rounds gives 12 legs.
void LerpShakeConfig::Reset(bool playing, int rate) {
    isPlaying = playing;
    proportion = 0.0f;
    currentCount = rate * shakeCount;
}

bool LerpShakeConfig::Update(float deltaTime) {
    if (!isPlaying || proportion >= 1.0f) return false;
    proportion += step * deltaTime * stepRate;
    // Progress may step past 1, so it is capped here and the leg lands exactly on its target. With
    // step 30, stepRate 1 and a delta of 1/60, a leg takes two updates.
    currentValue = glm::mix(originalValue, targetValue, std::min(proportion, 1.0f));
    return true;
}

bool LerpShakeConfig::IsFinish() { return proportion >= 1.0f; }

bool LerpShakeConfig::CountLeg(int endRate) {
    currentCount -= 1;
    if (!isLoop) {
        if (currentCount <= 0) {
            Reset(false, endRate);
            return false;
        }
    } else if (currentCount <= 3) {
        // 400 is a multiple of 4, so the low bits that choose the next direction stay the same and
        // a looping shake continues its pattern unbroken: 3 becomes 403.
        currentCount += 400;
    }
    return true;
}

bool LerpShakeConfig::Shake(float deltaTime) {
    if (!Update(deltaTime)) return false;
    if (!engine::NearlyEqual(currentValue, targetValue)) return true;
    if (!CountLeg(4)) return true;
    // Bit 1 of the count picks the direction. From 12 legs, the first goes out to +offset; counts
    // 11 and 10 then subtract, giving the origin and -offset, and 9 and 8 add, giving the origin
    // and +offset again. The leg chosen at count 1 ends at the origin, so the shake finishes where
    // it began.
    targetValue = (currentCount & 2) ? currentValue - offset : currentValue + offset;
    originalValue = currentValue;
    proportion = 0.0f;
    return true;
}

Vec3 RandomLerpShakeConfig::RandomOffset() const {
    return {offset.x * engine::Random::Range(-1.0f, 1.0f), offset.y * engine::Random::Range(-1.0f, 1.0f),
            offset.z * engine::Random::Range(-1.0f, 1.0f)};
}

void RandomLerpShakeConfig::Init(const Vec3& origin, const Vec3& off) {
    LerpShakeConfig::Init(origin, off);
    // The base class aims the first leg at the full offset; this replaces it with a random point.
    targetValue = origin + RandomOffset();
}

bool RandomLerpShakeConfig::Shake(float deltaTime) {
    if (!Update(deltaTime)) return false;
    if (!engine::NearlyEqual(currentValue, targetValue)) return true;
    if (!CountLeg(2)) return true;
    const Vec3 legStart = originalValue;
    // An odd count follows an outward leg and returns to that leg's start; an even one picks a new
    // random point around the current value. Starting from an even count, the last leg is
    // therefore a return.
    targetValue = (currentCount & 1) ? legStart : currentValue + RandomOffset();
    originalValue = currentValue;
    proportion = 0.0f;
    return true;
}

// ---- ShakeGo

void ShakeGo::OnEnter() {
    GameObject* a = actor();
    if (!a) return;
    OriginalPos = a->transform()->position();
    // The shake writes local positions, so it works from the local one: a
    // parented actor would otherwise jump by its parent's placement.
    originalLocal_ = a->transform()->localPosition();
    deltaPos = Vec3(0.0f);
    lastTime = 0.0f;
    if (shakeType == LerpShake) lerpShakeConfig.Init(originalLocal_, offset);
}

void ShakeGo::OnUpdate(float time, float) {
    GameObject* a = actor();
    if (!a) return;
    // The absolute gap also lets a cutscene played backwards advance the shake.
    const float gap = std::fabs(time - lastTime);
    if (fps > 0.0f && gap < 1.0f / fps) return;
    lastTime = time;
    Transform* t = a->transform();
    if (shakeType == RandomShake) {
        // The previous random offset is removed before a new one is added, so offsets do not pile
        // up: a base of 5 shown at 5.2 becomes 4.9 for a new offset of -0.1. Movement from
        // elsewhere is kept.
        Vec3 p = t->localPosition() - deltaPos;
        deltaPos = {offset.x * engine::Random::Range(-1.0f, 1.0f), offset.y * engine::Random::Range(-1.0f, 1.0f),
                    offset.z * engine::Random::Range(-1.0f, 1.0f)};
        t->SetLocalPosition(p + deltaPos);
    } else {
        // The shake gets the whole gap since the last step, so time from updates skipped by the
        // fps limit is not lost.
        lerpShakeConfig.Shake(gap);
        t->SetLocalPosition(lerpShakeConfig.currentValue);
    }
}

void ShakeGo::OnExit() {
    GameObject* a = actor();
    if (a && endReturnOrigin) a->transform()->SetLocalPosition(originalLocal_);
    deltaPos = Vec3(0.0f);
}

void ShakeGo::OnReverseExit() {
    if (GameObject* a = actor()) a->transform()->SetPosition(OriginalPos);
}

// ---- SetChildActive

void SetChildActive::OnEnter() {
    GameObject* a = actor();
    if (!a) return;
    const auto found = a->transform()->FindDeepChild(childPath);
    if (found.empty()) {
        Log::Error("TV SetChildActive节点 没找到相应的子物体 " + childPath + " Actor: " + a->name());
        return;
    }
    // All matches are switched, and the clip does not switch them back on exit.
    for (Transform* t : found) t->gameObject()->SetActive(toActive);
}

// ---- SetTransformParentByHero

namespace {
// Searches depth first and returns the first match, the root included. A null root yields null, so
// the caller handles a missing root and a missing name in one place.
Transform* FindNamed(Transform* root, const std::string& name) {
    if (!root) return nullptr;
    if (name.empty() || root->name() == name) return root;
    for (Transform* c : root->children())
        if (Transform* hit = FindNamed(c, name)) return hit;
    return nullptr;
}
}  // namespace

void SetTransformParentByHero::OnEnter() {
    temporary = length() > 0.0f;
    Do();
}

void SetTransformParentByHero::OnExit() {
    if (temporary) Undo();
}

void SetTransformParentByHero::OnReverseEnter() {
    if (temporary) Do();
}

// Undo runs here even for a clip of zero length, whose new parent survives a forward exit; playing
// backwards over it must still restore the old one.
void SetTransformParentByHero::OnReverseExit() { Undo(); }

void SetTransformParentByHero::Do() {
    GameObject* a = actor();
    if (!a) return;
    Transform* t = a->transform();
    originalParent = t->parent();
    originalPos = t->localPosition();
    originalRot = t->localRotation();
    originalScale = t->localScale();
    done_ = true;
    Transform* root = nullptr;
    // A named object takes priority over the role options, which also serve when the name is not
    // found. Of the two roles, the first wins if both are set.
    if (GameObject* named = parentName.empty() ? nullptr : GameObject::Find(parentName)) {
        root = named->transform();
    } else if (LuaPut* put = LuaPut::instance) {
        // The scripts make LuaPut before they play a cutscene that uses the
        // role options; without it there is no role object to search.
        if (hero1_asParent) {
            if (GameObject* r = put->Role1Go.Get()) root = r->transform();
        } else if (hero2_asParent) {
            if (GameObject* r = put->Role2Go.Get()) root = r->transform();
        }
    }
    Transform* parent = FindNamed(root, attachmentName);
    if (!parent) {
        Log::Error("SetTransformParent.Do can not find parent, parent == null ? True targetName:" + parentName);
        return;
    }
    t->SetParent(parent, true);
    // The resets come after the parent change because local values are relative to the new parent.
    if (resetPosition) t->SetLocalPosition(Vec3(0.0f));
    if (resetRotation) t->SetLocalEulerAngles(Vec3(0.0f));
    if (resetScale) t->SetLocalScale(Vec3(1.0f));
}

void SetTransformParentByHero::Undo() {
    GameObject* a = actor();
    if (!a || !done_) return;
    Transform* t = a->transform();
    // The old parent must be back first, since the remembered local values were measured under it.
    t->SetParent(originalParent.Get(), true);
    t->SetLocalPosition(originalPos);
    t->SetLocalRotation(originalRot);
    t->SetLocalScale(originalScale);
    done_ = false;
}

// ---- SetWeather

void SetWeather::OnUpdate(float, float) {
    LuaPut* put = LuaPut::GetInstance();
    // The value is passed on each update of the clip, so 7.9 is sent repeatedly as 7.
    if (put->ActSetWeather) put->ActSetWeather(static_cast<int>(WeatherTime));
}

// ---- TvSubtitle

GameObject* TvSubtitle::Panel() const {
    GameObject* a = actor();
    if (!a) {
        Log::Error("actor == null");
        return nullptr;
    }
    if (!a->transform()) {
        Log::Error("actor.transform == null");
        return nullptr;
    }
    if (a->transform()->childCount() < 1) {
        Log::Error("actor.transform.childCount < 1");
        return nullptr;
    }
    return a->transform()->GetChild(0)->gameObject();
}

void TvSubtitle::OnEnter() {
    GameObject* child = Panel();
    if (!child) return;
    // Only the first child is switched; the actor itself stays as it is, so later hooks can still
    // find the panel through it.
    child->SetActive(true);
    if (auto* text = actor()->GetComponentInChildren<engine::Text>(false)) {
        text->SetText(SaidByHero ? LuaPut::GetInstance()->HeroName + "：" + content : content);
    }
}

void TvSubtitle::OnExit() {
    if (GameObject* child = Panel()) child->SetActive(false);
}

void TvSubtitle::OnCutsceneStart() {
    // Hides the panel until the clip is entered, whatever state it was left in.
    if (GameObject* child = Panel()) child->SetActive(false);
}

// ---- tvsfx

void tvsfx::OnCutsceneStart() {
    engine::Cutscene* c = cutscene();
    engine::Camera* cam = c ? c->renderCamera.Get() : nullptr;
    if (!cam) return;
    Dravik_Blur* blur = cam->gameObject()->AddComponent<Dravik_Blur>();
    blur->shader = shader;
    // The blur is prepared for the whole cutscene but stays off until the clip is entered; leaving
    // the clip turns it off and stopping the cutscene removes it.
    blur->SetEnabled(false);
    blurScript = blur;
}

void tvsfx::OnEnter() {
    if (Dravik_Blur* b = blurScript.Get()) b->SetEnabled(true);
}

void tvsfx::OnUpdate(float, float) {
    if (Dravik_Blur* b = blurScript.Get()) b->aperture = Aperture;
}

void tvsfx::OnExit() {
    if (Dravik_Blur* b = blurScript.Get()) b->SetEnabled(false);
}

void tvsfx::OnCutsceneStop() {
    if (Dravik_Blur* b = blurScript.Get()) engine::Object::DestroyImmediate(b);
    blurScript.Reset();
}

// ---- TvReplaceText

bool FormatReplaceText(const std::string& format, const std::array<std::string, 10>& args, std::string& out,
                       std::string& error) {
    // Text is built apart from out, so a failure leaves the caller's string untouched. Inserted
    // words are not scanned again, so braces inside them stay literal. With "Bo" as the first
    // argument, "Hi {0}{{" gives "Hi Bo{".
    std::string result;
    result.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char ch = format[i];
        if (ch == '{') {
            if (i + 1 < format.size() && format[i + 1] == '{') {
                result += '{';
                ++i;
                continue;
            }
            const std::size_t close = format.find('}', i + 1);
            if (close == std::string::npos) {
                error = "unbalanced '{' at " + std::to_string(i);
                return false;
            }
            const std::string inner = format.substr(i + 1, close - i - 1);
            // The digit test refuses signs, spaces and format suffixes, and the limit of four
            // characters keeps stoi within range. Leading zeros pass, so {0003} means argument 3.
            if (inner.empty() || inner.size() > 4 || !std::all_of(inner.begin(), inner.end(), ::isdigit)) {
                error = "bad argument {" + inner + "}";
                return false;
            }
            const int index = std::stoi(inner);
            if (index > 9) {
                error = "argument {" + inner + "} beyond {9}";
                return false;
            }
            result += args[static_cast<std::size_t>(index)];
            // The loop's own increment then steps past the closing brace.
            i = close;
        } else if (ch == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                result += '}';
                ++i;
                continue;
            }
            error = "unbalanced '}' at " + std::to_string(i);
            return false;
        } else {
            result += ch;
        }
    }
    out = std::move(result);
    return true;
}

void TvReplaceText::Start() {
    engine::Text::Start();
    // Outside play mode the authored text with its placeholders is left unchanged.
    if (!engine::Application::isPlaying) return;
    oriText = text();
    std::string out;
    std::string error;
    if (!FormatReplaceText(oriText, LuaPut::GetInstance()->replaceStr, out, error)) {
        // A bad authored text stays as it is rather than breaking the panel.
        Log::Error("TvReplaceText " + name() + ": " + error + " in \"" + oriText + "\"");
        return;
    }
    SetText(out);
}

// ---- TVSkip

void TVSkip::Start() { cutscene = engine::GameObject::FindObjectOfType<engine::Cutscene>(true); }

// Skip and Stop act on the cutscene found in Start and do nothing when there is none.
void TVSkip::Skip() {
    if (engine::Cutscene* c = cutscene.Get()) c->SkipCurrentSection();
}

void TVSkip::Stop() {
    if (engine::Cutscene* c = cutscene.Get()) c->Stop();
}
