#pragma once
// A UI text for chat lines with links and emoticons.
//
// Every effective change of its text (scripts included: the text setter is
// the engine text's own) removes the link markup
// "<link id=ID>TEXT</link>", keeping TEXT and a record of where it lies,
// sizes the rect's height to the text, and asks its emoticon renderer (on
// the child "AnimatesRoot", made when missing) for one emoticon per image
// markup "<quad name=CODE size=S width=W ...>". Once the mesh is built, the
// placeholder glyph of each emoticon collapses to a point and the emoticon
// is placed over it at the end of the frame; those whose placeholder was
// cut off stay hidden. A click of the primary button on a link's text calls
// m_OnHyperLinkClick with its id.
//
// Chat texts come from other players. A text longer than
// `ui.richTextMaxLength` UTF-16 units (default 4096) is cut to it, never
// inside a surrogate pair or a tag, with a warning. An image markup whose
// size or width is not a plain decimal number makes no emoticon, and one
// text makes at most `ui.richTextMaxEmoticons` (default 64) emoticons; the
// markup of any code beyond is replaced by the code itself, so it costs no
// more than its text (links after it keep their places in the text).

#include <string>
#include <string_view>
#include <vector>

#include "engine/app/SettingTable.h"
#include "engine/lua/SharedCallbacks.h"
#include "engine/math/Bounds.h"
#include "engine/ui/events/PointerEvents.h"
#include "engine/ui/graphics/Text.h"

class AnimateImageRender;

namespace Brisel {
class Pattern16;
}

// One link of a rich text.
struct HyperlinkData {
    int start = 0;                        // First mesh vertex of its text (4 x its first unit).
    int end = 0;                          // Last mesh vertex (4 x the unit after it, - 1).
    std::string id;                       // The link's id.
    std::vector<engine::Bounds> bounds;   // One box per line its text covers, local space.
};

// One image markup found in a text.
struct QuadMarkup {
    std::size_t index = 0;        // Unit index of its "<".
    std::size_t end = 0;          // One past the last unit the pattern matched (the width).
    std::u16string_view name;     // The emoticon code.
    std::u16string_view size;     // Size, as written.
    std::u16string_view width;    // Width factor, as written.
};

class RichText : public engine::Text, public engine::PointerClickHandler {
public:
    static constexpr std::string_view kMaxEmoticonsSetting = "ui.richTextMaxEmoticons";
    static constexpr int kDefaultMaxEmoticons = engine::SettingDefault<"ui.richTextMaxEmoticons">();
    static constexpr std::string_view kMaxLengthSetting = "ui.richTextMaxLength";
    static constexpr int kDefaultMaxLength = engine::SettingDefault<"ui.richTextMaxLength">();

    RichText() = default;
    RichText(const RichText& other);

    // Empty when the text already is; otherwise the text change runs.
    void SetTextU16(std::u16string text) override;
    void OnPointerClick(engine::PointerEventData& event) override;
    void RemapAfterClone(const engine::CloneMap& map) override;

    // "<link id=([^>\n\s]+)>(.*?)(</link>)" and
    // "<quad name=(.+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?)".
    static const Brisel::Pattern16& s_HyperlinkRegex();
    static const Brisel::Pattern16& s_Regex();
    // The text without link markup, and the links, in text order.
    static void ProcessLinks(std::u16string_view text, std::u16string& out, std::vector<HyperlinkData>& links);
    // Every image markup of `text`, in order (views into `text`).
    static void FindQuads(std::u16string_view text, std::vector<QuadMarkup>& quads);
    // A plain decimal number ("30", "1.5", ".5"); false for anything else.
    static bool ParseDecimal(std::u16string_view text, float& value);
    // Cuts `text` to at most `maxUnits` units, backing off to a code-point
    // boundary and to before a tag the cut would leave without its ">".
    // False when the text was short enough.
    static bool CutToLength(std::u16string& text, std::size_t maxUnits);
    // `text` with each of `quads` (image markups found in it, in order)
    // replaced by its code where the generator reads the markup as one tag;
    // `links` (records of `text`) move with the text behind. False, and
    // `out` empty, when none was replaced.
    static bool CodesForMarkup(std::u16string_view text, const std::vector<QuadMarkup>& quads, std::u16string& out,
                               std::vector<HyperlinkData>& links);

    std::vector<HyperlinkData> HyperlinkDatas;                  // Links of the current text.
    std::vector<int> animateIndexs;                             // Mesh vertex of emoticon k.
    engine::lua::Action<const std::string&> m_OnHyperLinkClick;  // A link was clicked; unset by default.

    AnimateImageRender* animateRender() const;
    engine::GameObject* animatesRoot() const { return m_AnimatesRoot.Get(); }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void OnTextChanged();
    void PrepareRenderer();
    // Makes the emoticons of the text's image markup, up to the cap; past
    // it each markup is replaced by its code (CodesForMarkup).
    void MakeEmoticons();

    engine::Ref<AnimateImageRender> m_AnimateRender;  // The emoticon renderer.
    engine::Ref<engine::GameObject> m_AnimatesRoot;   // Its object, "AnimatesRoot".
    static std::u16string s_StringBuilder;            // Shared buffer of the link step.
};
