// uisim tableview --items N [--row H] [--view V] [--spacing S] [--scroll Y] [--dump]
// uisim richtext TEXT [--width W] [--font-size S] [--dump]   (tools/uisim/RichTextSim.h)
//
// Builds a list screen with a virtualised table view of N items (rows of
// height H in a view V high, S apart), runs a frame, optionally scrolls to
// offset Y and runs another, then prints the visible rows and where each
// live cell sits in the content (top edge from the content's top, height).
// --dump adds the hierarchy of the screen.
//
// uisim pages --swipe DX [...]: see PagesDemo.cpp.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/ui/HierarchyDump.h"
#include "tools/uisim/PagesDemo.h"
#include "tools/uisim/RichTextSim.h"
#include "tools/uisim/TableScene.h"
#include "tools/uisim/CliText.h"

namespace {

int Usage() {
    std::fputs(
        "usage: uisim tableview --items N [--row H] [--view V] [--spacing S] [--scroll Y] [--dump]\n"
        "       uisim pages --swipe DX [--pages N] [--fps F] [--smooting S] [--trace]\n"
        "       uisim richtext TEXT [--width W] [--font-size S] [--dump]\n"
        "  N: 0 to 10000000 items; H, V: 1 to 100000; S: 0 to 10000; Y: an offset from the top\n",
        stderr);
    return 2;
}

using uisim::Number;

std::string Num(float v) { return uisim::Fixed(v, 2); }

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "pages") return uisim::RunPagesDemo(argc, argv);
    if (argc >= 2 && std::string_view(argv[1]) == "richtext") return uisim::RunRichText(argc, argv);
    if (argc < 2 || std::string_view(argv[1]) != "tableview") return Usage();
    std::optional<float> items, scroll;
    uisim::TableSceneSettings settings;
    bool dump = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--dump") {
            dump = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const std::string_view v = argv[++i];
        std::optional<float> n;
        if (a == "--items") {
            n = Number(v, 0, static_cast<float>(Brisel::TableView::kMaxItemCount));
            if (n && *n != std::floor(*n)) n.reset();
            items = n;
        } else if (a == "--row") {
            n = Number(v, 1, 100000);
            if (n) settings.rowHeight = *n;
        } else if (a == "--view") {
            n = Number(v, 1, 100000);
            if (n) settings.viewHeight = *n;
        } else if (a == "--spacing") {
            n = Number(v, 0, 10000);
            if (n) settings.spacing = *n;
        } else if (a == "--scroll") {
            n = Number(v, -1e9f, 1e9f);
            scroll = n;
        } else {
            std::fprintf(stderr, "uisim: unknown option %s\n", argv[i - 1]);
            return Usage();
        }
        if (!n) {
            std::fprintf(stderr, "uisim: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return Usage();
        }
    }
    if (!items) return Usage();
    try {
        engine::Log::SetStderr(false);
        engine::LogCapture log;
        uisim::TableScene scene(settings);
        scene.table->SetItemCount(static_cast<std::int32_t>(*items));
        scene.world.Tick(1.0f / 30);
        if (scroll) {
            scene.table->SetScrollY(*scroll);
            scene.world.Tick(1.0f / 30);
        }
        for (const auto& e : log.Entries())
            if (e.type != engine::LogType::Log) std::fprintf(stderr, "uisim: %s\n", e.text.c_str());
        Brisel::TableView& tv = *scene.table;
        std::printf("items %d, row %s, view %s, spacing %s: content %s, scrollable %s\n",
                    static_cast<int>(*items), Num(settings.rowHeight).c_str(),
                    Num(settings.viewHeight).c_str(), Num(settings.spacing).c_str(),
                    Num(scene.content->rect().height).c_str(), Num(tv.scrollableHeight()).c_str());
        const Brisel::Range r = tv.visibleRowRange();
        if (tv.isEmpty()) {
            std::printf("scrollY %s, no rows\n", Num(tv.scrollY()).c_str());
        } else {
            std::printf("scrollY %s, visible rows %d to %d (from %d, count %d)\n", Num(tv.scrollY()).c_str(),
                        r.from, r.from + r.count - 1, r.from, r.count);
            for (int row = r.from; row < r.from + r.count; ++row) {
                engine::GameObject* cell = tv.GetCellAtRow(row);
                if (!cell) continue;
                auto* rt = static_cast<engine::RectTransform*>(cell->transform());
                const float top = rt->anchoredPosition().y + rt->rect().height * (1.0f - rt->pivot().y);
                const auto* text = cell->GetComponent<engine::Text>();
                std::printf("row %d: \"%s\" top %s height %s\n", row, text ? text->text().c_str() : "",
                            Num(top).c_str(), Num(rt->rect().height).c_str());
            }
        }
        std::printf("cells made %zu, pooled %zu\n", tv.createdCellCount(), tv.reusableCellCount());
        if (dump) std::fputs(engine::DumpHierarchy(scene.canvas->gameObject()).c_str(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uisim: %s\n", e.what());
        return 1;
    }
    return 0;
}
