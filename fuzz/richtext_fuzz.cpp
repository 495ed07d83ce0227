// Chat texts from other players: the emoticon codes, the link and image
// markup and the text generator's rich-text tags. The first byte picks the
// layout settings; the rest, read as 16-bit units (lone surrogates
// included), is the text. Checks: the generator gives four vertices per
// unit plus the end quad when nothing is cut (fewer, in whole lines, when
// it is), link records lie inside the stripped text and image markup lies
// inside the text; image markup past a cap turns into its code without
// losing a link, and a cut to a length stays a whole-character prefix.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/text/Utf.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextGenerator.h"
#include "fuzz/FuzzInput.h"
#include "ui/emoticons/RichText.h"
#include "ui/emoticons/RichTextProcess.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;  // scripts/fuzz's large-input run goes up to 1 MiB
    engine::Log::SetStderr(false);
    static const bool registered = [] {
        RichTextProcess::AddAnimateData(u"{aa}", u"<quad name={aa} size=30 width=1 />", "emoticons/aa");
        RichTextProcess::AddAnimateData(u"{中文}", u"<quad name={中文} size=24 width=2 />{aa}", "emoticons/cn");
        return true;
    }();
    (void)registered;
    fuzz::FuzzInput in(data, size);
    const std::uint8_t choice = in.Byte();
    const std::vector<std::uint8_t> bytes = in.RemainingBytes();
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);

    const std::u16string processed = RichTextProcess::ProcessText(text);
    std::u16string stripped;
    std::vector<HyperlinkData> links;
    RichText::ProcessLinks(processed, stripped, links);
    fuzz::Require(stripped.size() <= processed.size());
    for (const HyperlinkData& link : links) {
        fuzz::Require(link.start >= 0 && link.start % 4 == 0);
        fuzz::Require(link.end >= link.start - 1 && link.end < static_cast<int>(4 * stripped.size()));
    }
    std::vector<QuadMarkup> quads;
    RichText::FindQuads(stripped, quads);
    for (const QuadMarkup& q : quads) {
        fuzz::Require(q.index < stripped.size());
        float v = 0;
        RichText::ParseDecimal(q.size, v);
        RichText::ParseDecimal(q.width, v);
    }

    // Codes for the image markup past a cap the choice byte picks: the text
    // only shrinks and the links stay inside it, in order.
    const std::vector<QuadMarkup> past(quads.begin() + static_cast<long>(std::min<std::size_t>(quads.size(), choice % 4)),
                                       quads.end());
    std::u16string rewritten;
    std::vector<HyperlinkData> moved = links;
    if (RichText::CodesForMarkup(stripped, past, rewritten, moved)) {
        fuzz::Require(rewritten.size() < stripped.size());
        for (const HyperlinkData& link : moved)
            fuzz::Require(link.start >= 0 && link.start % 4 == 0 && link.end >= link.start - 1 &&
                          link.end < static_cast<int>(4 * rewritten.size()));
    }
    // A cut to a bound the choice byte picks: a prefix within the bound,
    // never ending inside a surrogate pair.
    std::u16string cut = processed;
    const std::size_t bound = static_cast<std::size_t>(choice) * 37 % (processed.size() + 1);
    if (RichText::CutToLength(cut, bound)) {
        fuzz::Require(cut.size() <= bound && processed.compare(0, cut.size(), cut) == 0);
        fuzz::Require(cut.empty() || !engine::IsHighSurrogate(cut.back()) ||
                      !engine::IsLowSurrogate(processed[cut.size()]));
    } else {
        fuzz::Require(cut == processed && processed.size() <= bound);
    }

    static const engine::FontPtr font = engine::Font::CreateTestFont();
    engine::TextGenerationSettings s;
    s.font = font.get();
    s.fontSize = 10 + (choice & 15);
    s.generationExtents = {(choice & 16) ? 0.0f : 300.0f, 200.0f};
    s.verticalOverflow = (choice & 32) ? engine::VerticalWrapMode::Truncate : engine::VerticalWrapMode::Overflow;
    s.horizontalOverflow = (choice & 64) ? engine::HorizontalWrapMode::Overflow : engine::HorizontalWrapMode::Wrap;
    s.resizeTextForBestFit = (choice & 128) != 0;
    s.textAnchor = static_cast<engine::TextAnchor>(choice % 9);
    engine::TextGenerator gen;
    gen.Populate(stripped, s);
    const std::size_t full = 4 * stripped.size() + 4;
    if (s.verticalOverflow == engine::VerticalWrapMode::Overflow)
        fuzz::Require(static_cast<std::size_t>(gen.vertexCount()) == full);
    else
        fuzz::Require(static_cast<std::size_t>(gen.vertexCount()) <= full && gen.vertexCount() % 4 == 0);
    gen.GetPreferredWidth(stripped, s);
    gen.GetPreferredHeight(stripped, s);
    return 0;
}
