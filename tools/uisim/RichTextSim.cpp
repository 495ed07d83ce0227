/*
 * Runs one chat line through the emoticon processing and a rich text component in a headless
 * scene, then prints what came out. RunRichText builds the canvas, registers an image template and
 * a tag for each emoticon, hands the processed text to the component and ticks the world once. The
 * order matters: templates and tags have to be registered before the text is processed, and the
 * rect, links and emoticon objects are read only after the tick.
 */
#include "tools/uisim/RichTextSim.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/resources/Prefabs.h"
#include "engine/scene/World.h"
#include "engine/text/Utf.h"
#include "engine/ui/HierarchyDump.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/graphics/Image.h"
#include "ui/emoticons/AnimateImageRender.h"
#include "ui/emoticons/RichText.h"
#include "ui/emoticons/RichTextProcess.h"
#include "tools/uisim/CliText.h"

namespace uisim {

namespace {

std::string Num(float v) { return uisim::Fixed(v, 2); }

std::string Point(engine::Vec2 p) {
    return "(" + Num(p.x) + ", " + Num(p.y) + ")";
}

}  // namespace

int RunRichText(const cli::Args& args) {
    // Indexing without a check relies on the command line declaring exactly one operand for this
    // command.
    const std::string& input = args.operands()[0];
    const float width = static_cast<float>(args.Number("--width", 400, 1, 10000));
    const float fontSize = static_cast<float>(args.Integer("--font-size", 20, 1, 300));
    const bool dump = args.Has("--dump");
    try {
        using namespace engine;
        Log::SetStderr(false);
        LogCapture log;
        World world;
        GameObject* canvasGo = RectTransform::CreateObject("Canvas");
        RectTransform* canvas = RectTransform::Of(canvasGo->transform());
        // With the pivot at the lower-left corner, the canvas rect runs from (0, 0) to (800, 600).
        canvas->SetPivot({0, 0});
        canvas->SetSizeDelta({800, 600});
        canvasGo->AddComponent<Canvas>();
        // The path registered here must equal the last argument of AddAnimateData below, as in
        // "emoticons/aa"; it is what ties a tag to its template. The templates get no parent, so
        // they stay outside the canvas.
        for (const char* code : {"aa", "bb"}) {
            GameObject* t = RectTransform::CreateObject(std::string("Emoticon_") + code);
            t->AddComponent<Image>();
            Prefabs::Of(world).Register(std::string("emoticons/") + code, t);
        }
        RichTextProcess::AddAnimateData(u"{aa}", u"<quad name={aa} size=30 width=1 />", "emoticons/aa");
        RichTextProcess::AddAnimateData(u"{bb}", u"<quad name={bb} size=24 width=2 />", "emoticons/bb");

        GameObject* go = RectTransform::CreateObject("Chat", canvas);
        RectTransform::Of(go->transform())->SetSizeDelta({width, 100});
        auto* rich = go->AddComponent<RichText>();
        rich->SetFont(Font::CreateTestFont());
        rich->SetFontSize(static_cast<int>(fontSize));
        // Processing works on UTF-16, so the operand is converted on the way in and the result is
        // converted back for printing.
        const std::u16string processed = RichTextProcess::ProcessText(Utf8ToUtf16(input));
        std::printf("processed: %s\n", Utf16ToUtf8(processed).c_str());
        rich->SetTextU16(processed);
        world.Tick(1.0f / 30);
        for (const auto& e : log.Entries())
            if (e.type != LogType::Log) std::fprintf(stderr, "uisim: %s\n", e.text.c_str());

        const RectTransform::Rect r = RectTransform::Of(go->transform())->rect();
        std::printf("text: %s\nrect: %s x %s\n", rich->text().c_str(), Num(r.width).c_str(), Num(r.height).c_str());
        for (const HyperlinkData& link : rich->HyperlinkDatas) {
            std::printf("link %s: vertices %d to %d, %zu box%s\n", link.id.c_str(), link.start, link.end,
                        link.bounds.size(), link.bounds.size() == 1 ? "" : "es");
            // The boxes are three-dimensional bounds; only x and y are printed.
            for (const Bounds& b : link.bounds)
                std::printf("  box %s to %s\n", Point({b.min().x, b.min().y}).c_str(),
                            Point({b.max().x, b.max().y}).c_str());
        }
        const AnimateImageRender* render = rich->animateRender();
        // animateIndexs and m_AnimatesObj are matched by position k. The object is null when there
        // is no renderer, when its list is shorter than the index list, or when the entry refers
        // to nothing; all three print as "no template".
        for (std::size_t k = 0; k < rich->animateIndexs.size(); ++k) {
            GameObject* obj = render && k < render->m_AnimatesObj.size() ? render->m_AnimatesObj[k].Get() : nullptr;
            if (!obj) {
                std::printf("emoticon %zu: vertex %d, no template\n", k, rich->animateIndexs[k]);
                continue;
            }
            const RectTransform* rt = RectTransform::Of(obj->transform());
            const Vec2 centre = rt->anchoredPosition();
            const Vec2 size = rt->rect().size();
            // The anchored position is taken as the centre, which needs a pivot in the middle. A
            // 30 x 30 image centred at (50, -20) gets its lower-left corner at (35, -35).
            std::printf("emoticon %zu %s: vertex %d, lower-left %s, size %s, %s\n", k, obj->name().c_str(),
                        rich->animateIndexs[k], Point(centre - size * 0.5f).c_str(), Point(size).c_str(),
                        obj->activeSelf() ? "shown" : "hidden");
        }
        if (dump) std::fputs(DumpHierarchy(canvasGo).c_str(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uisim: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace uisim
