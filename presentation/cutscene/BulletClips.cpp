/*
 * Shows comment text over a cutscene, either crossing the screen or standing in coloured stacks.
 * On entry a clip finds a text below its actor, dresses it and places it; the crossing clips then
 * work out their position from the clip time alone, so a jump in time needs no history. Clips
 * under one actor share that text object, so what one clip leaves on it is what the next one
 * finds. Tiled lines differ: each entry copies a template and hands the copy to the manager, which
 * moves it by frame time and destroys it on arrival.
 */
#include "presentation/cutscene/BulletClips.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/graphics/Shadow.h"

using engine::Color;
using engine::GameObject;
using engine::Log;
using engine::RectTransform;
using engine::Text;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

// The content split into characters; a character outside the basic plane
// (a surrogate pair in UTF-16) stays whole.
std::vector<std::string> Characters(const std::string& s) {
    std::vector<std::string> out;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and join the last entry; any other
    // byte opens a new one. A string that begins with a continuation byte also gets an entry, so
    // back() is never called on an empty list.
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80 || out.empty())
            out.emplace_back(1, static_cast<char>(c));
        else
            out.back() += static_cast<char>(c);
    }
    return out;
}

// Truncates rather than rounds, so 0.5 gives 127 (7F). The clamp keeps a colour outside 0..1 to
// two hex digits.
int Channel(float v) { return std::clamp(static_cast<int>(v * 255.0f), 0, 255); }

// The paths count from the middle of the screen to the middle of the text, so anchors and pivot
// must both be centred for them to fit.
void Centre(RectTransform* rt) {
    if (!rt) return;
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
}

void SetWidth(RectTransform* rt, int width) {
    if (rt) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, static_cast<float>(width > 0 ? width : 100));
}

RectTransform* RectOf(Text* t) { return t ? RectTransform::Of(t->transform()) : nullptr; }

// Right edge to left edge at a height ratio r of the screen.
void AcrossPath(RectTransform* rt, float r, Vec2& start, Vec2& end) {
    const float W = static_cast<float>(engine::Screen::width);
    const float H = static_cast<float>(engine::Screen::height);
    const float w = rt ? rt->rect().width : 0.0f;
    const float h = rt ? rt->rect().height : 0.0f;
    // This is the offset between the two middles. With H 1080, h 40 and r 1 it is 1040 * 0.5 =
    // 520, so the top edge of the text lies at 540, level with the top of the screen.
    const float y = (H - h) * (r - 0.5f);
    // Half the text width is added so the line begins and ends just outside the screen: W 1920 and
    // w 100 give x from 1010 to -1010.
    start = {(w + W) / 2.0f, y};
    end = {-(w + W) / 2.0f, y};
}

// A length of zero or less counts as finished, which avoids the division and puts the text at the
// end of its path.
float Progress(float t, float length) { return length > 0.0f ? std::clamp(t / length, 0.0f, 1.0f) : 1.0f; }

}  // namespace

std::string BulletLine(const Color& c, const std::string& text) {
    return fmt::format("<color=#{:02X}{:02X}{:02X}>{}</color>\n", Channel(c.r), Channel(c.g), Channel(c.b), text);
}

std::string PyramidText(const std::string& content, const Color& top, const Color& low) {
    const std::vector<std::string> chars = Characters(content);
    const std::size_t n = chars.size();
    // The blend below divides by n - 1, which is zero for one character and wraps around for none.
    // Such content comes back plain, without colour tag or line break.
    if (n < 2) return content;
    std::string out;
    // Each line drops one more character from the end: "abc" gives abc, ab and a, at blends 0, 0.5
    // and 1.
    for (std::size_t i = 0; i < n; ++i) {
        std::string prefix;
        for (std::size_t k = 0; k < n - i; ++k) prefix += chars[k];
        out += BulletLine(engine::Lerp(top, low, static_cast<float>(i) / static_cast<float>(n - 1)), prefix);
    }
    return out;
}

std::string RepeatText(const std::string& content, int count, const Color& top, const Color& low) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // Three lines blend at 0, 0.5 and 1; a single line takes the top colour. A count of zero
        // or less skips the loop and gives an empty string.
        const float k = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        out += BulletLine(engine::Lerp(top, low, k), content);
    }
    return out;
}

// ---- shared set-up

Text* BulletClipBase::FindText() const {
    // Both child counts are tested before GetChild is called. The result is also null when the
    // object is there but has no Text component.
    GameObject* a = actor();
    if (!a || a->transform()->childCount() < 1) return nullptr;
    engine::Transform* first = a->transform()->GetChild(0);
    if (first->childCount() < 1) return nullptr;
    return first->GetChild(0)->gameObject()->GetComponent<Text>();
}

void BulletClipBase::MissingText() const {
    GameObject* a = actor();
    Log::Error("RepeatBulletScript.OnEnter can not find text in " + (a ? a->name() : std::string()));
}

void BulletClipBase::Dress(Text* t, const std::string& shown, int size, const Color* colour) {
    t->gameObject()->SetActive(true);
    t->SetText(shown);
    t->SetFontSize(size);
    t->SetFontStyle(useBold ? engine::FontStyle::Bold : engine::FontStyle::Normal);
    // The stacks pass null because their colours are in the tags of the text itself; the
    // component's colour then stays as it was.
    if (colour) t->SetColor(*colour);
    if (useOutline) {
        auto* outline = t->gameObject()->AddComponent<engine::Outline>();
        outline->SetEffectColor(outlineColor);
        outline->SetEffectDistance(outlineEffectDistance);
    }
}

void BulletClipBase::RemoveOutline() {
    Text* t = text.Get();
    // With the flag off, an outline that the text object has from elsewhere is left in place.
    if (!t || !useOutline) return;
    if (auto* outline = t->gameObject()->GetComponent<engine::Outline>()) engine::Object::DestroyImmediate(outline);
}

// ---- NormalBulletScript

void NormalBulletScript::OnEnter() {
    Text* t = FindText();
    text = t;
    if (!t) return MissingText();
    Dress(t, content, fontSize > 0 ? fontSize : 40, &color);
    RectTransform* rt = RectOf(t);
    Centre(rt);
    SetWidth(rt, width);
    // AcrossPath reads the width of the rect, so it has to come after SetWidth; otherwise the
    // distance outside the screen would be based on the old width.
    AcrossPath(rt, ratioOfScreenHeight, startPos, endPos);
    if (rt) rt->SetAnchoredPosition(startPos);
}

void NormalBulletScript::OnUpdate(float time, float) {
    if (RectTransform* rt = RectOf(text.Get())) rt->SetAnchoredPosition(glm::mix(startPos, endPos, Progress(time, length())));
}

void NormalBulletScript::OnExit() {
    Text* t = text.Get();
    if (!t) return;
    t->SetText("");
    // A stack that later uses the same text does not set the component's colour, so this clip's
    // colour would otherwise stay on it.
    t->SetColor(Color::white());
    t->gameObject()->SetActive(false);
    if (RectTransform* rt = RectOf(t)) rt->SetAnchoredPosition({0, 0});
    RemoveOutline();
}

// ---- DiagonalBulletScript

void DiagonalBulletScript::OnEnter() {
    Text* t = FindText();
    text = t;
    if (!t) {
        Log::Error("can not find text in " + name);
        return;
    }
    Dress(t, content, fontSize, &color);
    RectTransform* rt = RectOf(t);
    Centre(rt);
    const float W = static_cast<float>(engine::Screen::width);
    const float H = static_cast<float>(engine::Screen::height);
    const float D = std::sqrt(W * W + H * H);
    const float w = rt ? rt->rect().width : 0.0f;
    // The path runs along the diagonal and is w + D long, split here into its x and y parts. With
    // W 1600, H 1200 and w 100, D is 2000, a is 2100 * 0.8 = 1680 and b is 1260. The start (840,
    // 630) is 1050 from the middle, half the diagonal plus half the text, so the text begins just
    // beyond the corner.
    const float a = D > 0 ? (w + D) * W / D : 0.0f;
    const float b = D > 0 ? (w + D) * H / D : 0.0f;
    startPos = fromTop ? Vec3(a / 2, b / 2, 0) : Vec3(a / 2, -b / 2, 0);
    endPos = fromTop ? Vec3(-a / 2, -b / 2, 0) : Vec3(-a / 2, b / 2, 0);
    // The slope of the diagonal in degrees, about 36.87 for 1600 by 1200. The path from the top
    // right rises to the right and takes the positive angle; the one from the bottom right takes
    // the negative.
    const float angle = W > 0 ? std::atan(H / W) * 180.0f / kPi : 0.0f;
    t->transform()->SetLocalEulerAngles({0.0f, 0.0f, fromTop ? angle : -angle});
    if (rt) rt->SetAnchoredPosition3D(startPos);
}

void DiagonalBulletScript::OnUpdate(float time, float) {
    if (RectTransform* rt = RectOf(text.Get())) rt->SetAnchoredPosition3D(glm::mix(startPos, endPos, Progress(time, length())));
}

// ---- stacks

namespace {
// Unlike the exit of NormalBulletScript, this leaves the colour alone, since the stacks never set
// it.
void ClearStack(Text* t) {
    t->SetText("");
    t->gameObject()->SetActive(false);
    if (RectTransform* rt = RectOf(t)) rt->SetAnchoredPosition({0, 0});
}
}  // namespace

void PyramidBulletScript::OnEnter() {
    Text* t = FindText();
    text = t;
    if (!t) return MissingText();
    Dress(t, PyramidText(content, topColor, lowColor), fontSize, nullptr);
    if (RectTransform* rt = RectOf(t)) rt->SetAnchoredPosition(pos);
}

void PyramidBulletScript::OnExit() {
    if (Text* t = text.Get()) {
        ClearStack(t);
        RemoveOutline();
    }
}

void RepeatBulletScript::OnEnter() {
    Text* t = FindText();
    text = t;
    if (!t) return MissingText();
    Dress(t, RepeatText(content, count, topColor, lowColor), fontSize > 0 ? fontSize : 40, nullptr);
    RectTransform* rt = RectOf(t);
    SetWidth(rt, width);
    if (rt) rt->SetAnchoredPosition(pos);
}

void RepeatBulletScript::OnExit() {
    if (Text* t = text.Get()) {
        ClearStack(t);
        RemoveOutline();
    }
}

// ---- tiled lines

void TiledBulletScriptManager::AddBulletScript(Text* t, const Vec2& startPos, const Vec2& endPos, float duration) {
    Log::Info("TiledBulletScriptManager.AddBulletScript start:" + engine::ToString(startPos) +
              " end:" + engine::ToString(endPos) + " duration:" + fmt::format("{}", duration));
    // The line's clock starts at zero here, whatever the clip time is. From now on the manager
    // decides when the text's object is destroyed.
    bulletScripts.push_back(BulletScript{t, startPos, endPos, duration, 0.0f});
}

void TiledBulletScriptManager::SetTextLocation(BulletScript& r) {
    const float p = r.duration > 0.0f ? std::clamp(r.elpasedTime / r.duration, 0.0f, 1.0f) : 1.0f;
    Log::Info("TiledBulletScriptManager.SetTextLocation ratio:" + fmt::format("{}", p) +
              " startPos:" + engine::ToString(r.startPos) + " endPos:" + engine::ToString(r.endPos));
    if (RectTransform* rt = RectOf(r.text.Get())) rt->SetAnchoredPosition(glm::mix(r.startPos, r.endPos, p));
}

void TiledBulletScriptManager::Update() {
    const float dt = engine::Time::deltaTime();
    // The index moves on only when a line stays. Erasing entry 1 of three shifts entry 2 into its
    // place, and a plain increment would skip that line for this frame.
    for (std::size_t i = 0; i < bulletScripts.size();) {
        BulletScript& r = bulletScripts[i];
        r.elpasedTime += dt;
        SetTextLocation(r);
        // A duration of zero or less is met on the first update. The record is erased even if its
        // text is already gone, so dead entries do not pile up.
        if (r.elpasedTime >= r.duration) {
            if (Text* t = r.text.Get()) engine::Object::DestroyImmediate(t->gameObject());
            bulletScripts.erase(bulletScripts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void TiledBulletScript::OnEnter() {
    GameObject* a = actor();
    if (!a || a->transform()->childCount() < 1) {
        Log::Error("TiledBulletScript.OnEnter can not find manager");
        return;
    }
    GameObject* first = a->transform()->GetChild(0)->gameObject();
    auto* manager = first->GetComponent<TiledBulletScriptManager>();
    if (!manager) {
        Log::Error("TiledBulletScript.OnEnter can not find manager");
        return;
    }
    GameObject* tmpl = first->transform()->childCount() > 0 ? first->transform()->GetChild(0)->gameObject() : nullptr;
    if (!tmpl || !tmpl->GetComponent<Text>() || !tmpl->world()) return MissingText();
    Log::Info("TiledBulletScript.OnEnter " + a->name() + " template:" + tmpl->name());
    // The template only serves as a source for copies, so it is hidden and the copy is activated
    // separately.
    tmpl->SetActive(false);
    GameObject* copy = tmpl->world()->Instantiate(tmpl);
    instance = copy;
    copy->SetActive(true);
    copy->transform()->SetParent(tmpl->transform()->parent(), true);
    // Set after the parenting, so the copy ends with a local scale of 1 whatever the change of
    // parent did to it.
    copy->transform()->SetLocalScale(Vec3(1.0f));
    Text* t = copy->GetComponent<Text>();
    text = t;
    Dress(t, content, fontSize > 0 ? fontSize : 40, &color);
    RectTransform* rt = RectOf(t);
    Centre(rt);
    SetWidth(rt, width);
    AcrossPath(rt, ratioOfScreenHeight, startPos, endPos);
    // The clip has no update of its own; the manager places the copy from its next Update on, with
    // the clip length as crossing time.
    manager->AddBulletScript(t, startPos, endPos, length());
}
