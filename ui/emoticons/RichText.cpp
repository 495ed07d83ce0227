/*
 * Turns marked-up text into plain text, clickable links and emoticon objects. SetTextU16 stores
 * the text, and OnTextChanged strips the link tags, records where the labels lie and creates the
 * emoticons. OnPopulateMesh later reads those records to build the click boxes and place the
 * emoticons, and OnPointerClick tests the boxes. The records in HyperlinkDatas and animateIndexs
 * are vertex numbers, four per text unit, so a step that changes the text's length must run before
 * they are made or shift them afterwards.
 */
#include "ui/emoticons/RichText.h"

#include <algorithm>
#include <charconv>

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Utf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/graphics/VertexHelper.h"
#include "engine/ui/text/TextGenerator.h"
#include "ui/emoticons/AnimateImageRender.h"
#include "ui/emoticons/Pattern16.h"

using namespace engine;
using Brisel::Pattern16;

// Scratch buffer shared by all instances; ProcessLinks clears it first, so its content matters
// only within one OnTextChanged pass.
std::u16string RichText::s_StringBuilder;

RichText::RichText(const RichText& other)
    : Text(other),
      PointerClickHandler(other),
      HyperlinkDatas(other.HyperlinkDatas),
      animateIndexs(other.animateIndexs),
      m_OnHyperLinkClick(other.m_OnHyperLinkClick),
      m_AnimateRender(other.m_AnimateRender),
      m_AnimatesRoot(other.m_AnimatesRoot) {}

// Until this runs, the clone's references still name the source's root and renderer, and a text
// change would clear the source's emoticons.
void RichText::RemapAfterClone(const CloneMap& map) {
    m_AnimateRender = map.Remap(m_AnimateRender);
    m_AnimatesRoot = map.Remap(m_AnimatesRoot);
}

const Pattern16& RichText::s_HyperlinkRegex() {
    // Group 1 is the id and group 2 the label. The label is lazy, so it ends at the nearest
    // closing tag, and by PCRE2's default the dot does not cross a line feed, so a label broken
    // over two lines stays plain text.
    static const Pattern16 pattern(u"<link id=([^>\\n\\s]+)>(.*?)(</link>)");
    return pattern;
}

const Pattern16& RichText::s_Regex() {
    // The match stops after the width, before the tag's ">"; CodesForMarkup has to look for that
    // itself. A percent sign is accepted here, but ParseDecimal refuses it later.
    static const Pattern16 pattern(u"<quad name=(.+?) size=(\\d*\\.?\\d+%?) width=(\\d*\\.?\\d+%?)");
    return pattern;
}

AnimateImageRender* RichText::animateRender() const {
    return m_AnimateRender.Get();
}

// The result can be shorter than maxUnits, because neither a surrogate pair nor a tag is left half
// cut.
bool RichText::CutToLength(std::u16string& text, std::size_t maxUnits) {
    if (text.size() <= maxUnits) return false;
    std::size_t end = maxUnits;
    // Reading text[end] is within range, since the text is longer than maxUnits at this point.
    if (end > 0 && IsHighSurrogate(text[end - 1]) && IsLowSurrogate(text[end])) --end;
    // A "<" close enough before the cut to have been a tag, with no ">"
    // after it, goes with the rest.
    const std::size_t reach = std::min(end, kMaxRichTextTagLength - 1);
    // Walks back from the cut. "hello <quad name=x" cut at 10 leaves "hello <qua"; the "<" at
    // index 6 is found and the result is "hello ". Meeting a ">" first means the last tag is
    // complete.
    for (std::size_t i = end; i > end - reach; --i) {
        if (text[i - 1] == u'>') break;
        if (text[i - 1] == u'<') {
            end = i - 1;
            break;
        }
    }
    text.resize(end);
    return true;
}

void RichText::SetTextU16(std::u16string text) {
    // Clamped at 0 because a negative setting would turn into a huge size_t and disable the cut.
    const std::int64_t maxLength =
        std::max<std::int64_t>(0, engine::GetSetting<"ui.richTextMaxLength">());
    const std::size_t written = text.size();
    const bool cut = CutToLength(text, static_cast<std::size_t>(maxLength));
    // Compared after the cut, so an overlong text whose cut form is already stored returns without
    // a second warning.
    if (text.empty() ? textU16().empty() : text == textU16()) return;
    if (cut)
        Log::Warning("RichText: a text of " + std::to_string(written) + " units is cut to " +
                     std::to_string(text.size()) + " (" + std::string(kMaxLengthSetting) + ")");
    if (text.empty()) {
        AssignText(std::u16string());
        // Needed for empty text too: it destroys the old emoticons and drops the old links.
        OnTextChanged();
        SetVerticesDirty();
        return;
    }
    AssignText(std::move(text));
    OnTextChanged();
    SetVerticesDirty();
    SetLayoutDirty();
}

// Copies the text without its link tags and records each label's vertex range in the output. For
// "a<link id=7>bc</link>d" the output is "abcd" and the link has id 7, start 1 * 4 = 4 and end 3 *
// 4 - 1 = 11, its last vertex.
void RichText::ProcessLinks(std::u16string_view text, std::u16string& out, std::vector<HyperlinkData>& links) {
    out.clear();
    links.clear();
    const Pattern16& pattern = s_HyperlinkRegex();
    Pattern16::Match m;
    std::size_t at = 0;
    // A match holds at least the literal tags, so m.end is always past `from` and the loop
    // advances.
    for (std::size_t from = 0; from <= text.size() && pattern.Find(text, from, m); from = m.end) {
        out.append(text.substr(at, m.begin - at));
        const std::u16string_view label = m.Group(text, 2);
        HyperlinkData link;
        link.id = Utf16ToUtf8(m.Group(text, 1));
        // Both ends are taken from the output's length before the label is appended.
        link.start = static_cast<int>(out.size() * 4);
        link.end = static_cast<int>((out.size() + label.size()) * 4) - 1;
        out.append(label);
        links.push_back(std::move(link));
        at = m.end;
    }
    if (pattern.limitHit())
        Log::Warning("RichText: link markup past unit " + std::to_string(at) + " is too costly to match; left as text");
    out.append(text.substr(at));
}

void RichText::FindQuads(std::u16string_view text, std::vector<QuadMarkup>& quads) {
    quads.clear();
    const Pattern16& pattern = s_Regex();
    Pattern16::Match m;
    for (std::size_t from = 0; from <= text.size() && pattern.Find(text, from, m); from = m.end)
        quads.push_back({m.begin, m.end, m.Group(text, 1), m.Group(text, 2), m.Group(text, 3)});
    if (pattern.limitHit()) Log::Warning("RichText: image markup is too costly to match; the rest is left as text");
}

// Accepts up to 31 ASCII digits and dots, and leaves value untouched on failure.
bool RichText::ParseDecimal(std::u16string_view text, float& value) {
    char ascii[32];
    if (text.empty() || text.size() >= sizeof ascii) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The pattern's \d follows Unicode, so digits of other scripts reach this point and are
        // refused, as is "%".
        if (!((c >= u'0' && c <= u'9') || c == u'.')) return false;
        ascii[i] = static_cast<char>(c);
    }
    float v = 0.0f;
    const char* end = ascii + text.size();
    auto [ptr, ec] = std::from_chars(ascii, end, v, std::chars_format::fixed);
    // A second dot passes the character test, but from_chars stops at it: "1.5.2" leaves ptr short
    // of the end.
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Finds or creates the child that holds the emoticons. An existing "AnimatesRoot" is reused, with
// the component added if it lacks one, so repeated text changes do not pile up roots.
void RichText::PrepareRenderer() {
    if (m_AnimatesRoot && m_AnimateRender) return;
    for (Transform* child : transform()->children()) {
        if (child->gameObject()->name() != "AnimatesRoot") continue;
        m_AnimatesRoot = child->gameObject();
        if (!m_AnimateRender) {
            m_AnimateRender = child->gameObject()->GetComponent<AnimateImageRender>();
            if (!m_AnimateRender) m_AnimateRender = child->gameObject()->AddComponent<AnimateImageRender>();
        }
        break;
    }
    // A root found above ends the search; the rest runs only when no child has that name.
    if (m_AnimatesRoot) return;
    GameObject* root = RectTransform::CreateObject("AnimatesRoot", transform());
    RectTransform* rt = RectTransform::Of(root->transform());
    rt->SetAnchorMin({0.0f, 0.5f});
    rt->SetAnchorMax({0.0f, 0.5f});
    rt->SetLocalPosition(Vec3(0.0f));
    rt->SetLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    rt->SetLocalScale(Vec3(1.0f));
    m_AnimateRender = root->AddComponent<AnimateImageRender>();
    m_AnimatesRoot = root;
}

void RichText::OnTextChanged() {
    PrepareRenderer();
    // The old emoticons go first, since the new ones are appended from slot 0 and must match
    // animateIndexs.
    if (m_AnimateRender) m_AnimateRender->clear();
    animateIndexs.clear();

    ProcessLinks(textU16(), s_StringBuilder, HyperlinkDatas);
    // Stored before MakeEmoticons, which reads the text back: image positions must be counted in
    // the text without link tags.
    AssignText(s_StringBuilder);
    MakeEmoticons();

    // Comes last because the preferred height depends on the final text, after MakeEmoticons may
    // have rewritten it.
    if (RectTransform* rt = rectTransform())
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferredHeight());
}

namespace {

// Where the tag that starts at text[at] == '<' ends, as the text generator
// reads it: the index of its ">", or npos when it has none.
std::size_t TagClose(std::u16string_view text, std::size_t at) {
    // The limit counts the "<" itself, so the ">" must lie within kMaxRichTextTagLength units from
    // `at`.
    const std::size_t limit = std::min(text.size(), at + kMaxRichTextTagLength);
    for (std::size_t i = at + 1; i < limit; ++i) {
        if (text[i] == u'>') return i;
        // A new "<" before any ">" means the first one opens no tag.
        if (text[i] == u'<') break;
    }
    return std::u16string_view::npos;
}

// A stretch of the old text [from, to) that became `length` units.
struct Replacement {
    std::size_t from;
    std::size_t to;
    std::size_t length;
};

// Where unit `u` of the old text lies after the replacements (in order).
std::size_t Moved(std::size_t u, const std::vector<Replacement>& replaced) {
    // With [4, 30) replaced by 2 units, unit 35 moves to 35 - 26 + 2 = 11. Unit 20, inside the
    // stretch, moves to 4 + 2 = 6, the end of the replacement.
    std::size_t out = u;
    for (const Replacement& r : replaced) {
        if (u >= r.to) {
            out = out - (r.to - r.from) + r.length;
        } else {
            if (u > r.from) out = out - (u - r.from) + std::min(u - r.from, r.length);
            // The replacements are in ascending order, so the later ones begin after u and cannot
            // move it.
            break;
        }
    }
    return out;
}

}  // namespace

// Makes an emoticon for each image markup up to the cap and turns the markup beyond it back into
// its code.
void RichText::MakeEmoticons() {
    const std::int64_t cap = std::max<std::int64_t>(0, engine::GetSetting<"ui.richTextMaxEmoticons">());
    std::vector<QuadMarkup> quads;
    FindQuads(textU16(), quads);
    std::vector<QuadMarkup> past;
    for (const QuadMarkup& q : quads) {
        float size = 0.0f, width = 0.0f;
        // Markup with an unreadable size takes no slot and does not count towards the cap.
        if (!ParseDecimal(q.size, size) || !ParseDecimal(q.width, width)) continue;
        if (static_cast<std::int64_t>(animateIndexs.size()) < cap) {
            // The last of the four vertices of the markup's first unit: 43 for a markup at index
            // 10. This and AddAnimate run in pairs, which keeps index k and slot k on the same
            // markup.
            animateIndexs.push_back(static_cast<int>(4 * q.index + 3));
            if (m_AnimateRender) m_AnimateRender->AddAnimate(std::u16string(q.name), size, width);
        } else {
            past.push_back(q);
        }
    }
    if (past.empty()) return;
    Log::Warning("RichText: more than " + std::to_string(cap) + " emoticons in one text; the rest stay codes");
    std::u16string rewritten;
    // The quads in `past` all follow the ones kept, so shortening them leaves animateIndexs valid;
    // only the links need shifting. The new text is built in a separate string because the stored
    // one is still being read.
    if (CodesForMarkup(textU16(), past, rewritten, HyperlinkDatas)) AssignText(std::move(rewritten));
}

// Replaces each image tag by its name and shifts the links to match. Returns false, with the links
// unchanged, when no tag qualifies.
bool RichText::CodesForMarkup(std::u16string_view text, const std::vector<QuadMarkup>& quads, std::u16string& out,
                              std::vector<HyperlinkData>& links) {
    out.clear();
    std::vector<Replacement> replaced;
    std::size_t copied = 0;
    for (const QuadMarkup& q : quads) {
        // Only markup the generator reads as one tag, from "<" to a ">" past
        // the width: then the code holds neither "<" nor ">" and stays text.
        const std::size_t close = TagClose(text, q.index);
        // A ">" before q.end can only lie in the name, since size and width match digits, dots and
        // percent signs. The last test skips markup that begins inside a stretch already replaced.
        if (close == std::u16string_view::npos || close < q.end || q.index < copied) continue;
        if (out.empty()) out.reserve(text.size());
        out.append(text.substr(copied, q.index - copied));
        out.append(q.name);
        // Reaches past the ">", which the pattern's match does not include.
        replaced.push_back({q.index, close + 1, q.name.size()});
        copied = close + 1;
    }
    if (replaced.empty()) return false;
    out.append(text.substr(copied));
    // Vertices go back to units, are moved, and become vertices again. Start 4 and end 11 give
    // units 1 and 3; the second is one past the label, so a label shrinks along with a tag inside
    // it.
    for (HyperlinkData& link : links) {
        const std::size_t first = static_cast<std::size_t>(link.start) / 4;
        const std::size_t after = static_cast<std::size_t>(link.end + 1) / 4;
        link.start = static_cast<int>(4 * Moved(first, replaced));
        link.end = static_cast<int>(4 * Moved(after, replaced)) - 1;
    }
    return true;
}

// Runs after the base class has filled the mesh, and rebuilds the click boxes each time because a
// new layout can move or wrap the labels.
void RichText::OnPopulateMesh(VertexHelper& vh) {
    Text::OnPopulateMesh(vh);
    if (animateIndexs.empty() && HyperlinkDatas.empty()) return;
    const int n = vh.currentVertCount();
    UIVertex v;
    for (HyperlinkData& link : HyperlinkDatas) {
        link.bounds.clear();
        // The mesh may hold fewer vertices than the text calls for; such a link keeps no box and
        // cannot be clicked.
        if (link.start >= n) continue;
        vh.PopulateUIVertex(v, link.start);
        Bounds box(v.position, Vec3(0.0f));
        for (int j = link.start; j < link.end && j < n; ++j) {
            vh.PopulateUIVertex(v, j);
            // A vertex left of everything in the current box is taken as the start of a new line.
            // The box is closed there, so a wrapped link gets one box per line and not one large
            // box that also covers its neighbours.
            if (v.position.x < box.min().x) {
                // The link's text went on in a new line.
                link.bounds.push_back(box);
                box = Bounds(v.position, Vec3(0.0f));
            } else {
                box.Encapsulate(v.position);
            }
        }
        link.bounds.push_back(box);
    }
    int handled = 0;
    for (std::size_t k = 0; k < animateIndexs.size(); ++k) {
        const int at = animateIndexs[k];
        // The indices ascend, so the first one past the mesh ends the loop, and `handled` counts
        // an unbroken run from slot 0, as showAni expects.
        if (at >= n) break;
        vh.PopulateUIVertex(v, at);
        const Vec3 p = v.position;
        if (m_AnimateRender) m_AnimateRender->PosAnimate(static_cast<int>(k), Vec2(p.x, p.y));
        // The placeholder glyph collapses to a point and draws nothing.
        for (int d = 1; d <= 3; ++d) {
            UIVertex corner;
            vh.PopulateUIVertex(corner, at - d);
            // The vertex at `at` already lies on p, so moving the three before it is enough: 40 to
            // 42 when at is 43.
            corner.position = p;
            vh.SetUIVertex(corner, at - d);
        }
        ++handled;
    }
    // Also called with 0, which hides every emoticon when none was placed.
    if (m_AnimateRender) m_AnimateRender->showAni(handled);
}

void RichText::OnPointerClick(PointerEventData& event) {
    if (event.button != PointerButton::Left || !IsActive() || !m_OnHyperLinkClick) return;
    Vec2 local;
    // Uses the position where the button went down, converted to the text's local space, the space
    // in which the boxes were built.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), event.pressPosition,
                                                                  event.pressEventCamera.Get(), local))
        return;
    const Vec3 point(local, 0.0f);
    for (const HyperlinkData& link : HyperlinkDatas) {
        for (const Bounds& box : link.bounds) {
            if (box.Contains(point)) {
                const std::string id = link.id;  // the callback may change the text
                m_OnHyperLinkClick(id);
                // Leaves at once, as the callback may have rebuilt the lists being walked;
                // overlapping links thus give one call, for the first in text order.
                return;
            }
        }
    }
}
