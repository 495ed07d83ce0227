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
// --help tells the whole usage.

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/cli/CommandLine.h"
#include "engine/log/Log.h"
#include "engine/ui/HierarchyDump.h"
#include "tools/uisim/PagesDemo.h"
#include "tools/uisim/RichTextSim.h"
#include "tools/uisim/TableScene.h"
#include "tools/uisim/CliText.h"

namespace {

std::string Num(float v) { return uisim::Fixed(v, 2); }

// The last argument of Option is text for the reader, as "no scroll" shows. The values used when
// an option is left out are the fallbacks that the run functions pass to Number and Integer, so a
// changed default or range has to be changed in both places.
cli::Program CommandLine() {
    cli::Program p("uisim", "", "Builds headless UI screens and prints what they show.");
    p.AddCommand("tableview", "",
                 "builds a list screen with a virtualised table view of N items (rows of\n"
                 "height H in a view V high, S apart), runs a frame, optionally scrolls to\n"
                 "offset Y and runs another, then prints the visible rows and where each\n"
                 "live cell sits in the content (top edge from the content's top, height)")
        .Required("--items", "N", "items in the list (0 to 10000000)")
        .Option("--row", "H", "row height (1 to 100000)", "40")
        .Option("--view", "V", "view height (1 to 100000)", "200")
        .Option("--spacing", "S", "space between rows (0 to 10000)", "0")
        .Option("--scroll", "Y", "scroll to this offset from the top, then run a frame", "no scroll")
        .Switch("--dump", "also print the screen's hierarchy")
        .Example("uisim tableview --items 100 --row 40 --view 200 --scroll 390");
    // RunPagesDemo asks for the smoothing only as "--smoothing"; the alias belongs to that option
    // and so stays right behind it in the chain.
    p.AddCommand("pages", "",
                 "builds the three-slot pager with pages 0 to N-1, fills it from page 1,\n"
                 "swipes the pointer DX pixels across the view (negative: to the left,\n"
                 "towards the next page), then runs frames of 1/F s and prints the\n"
                 "normalized position after each until the glide ends, and the slots it\n"
                 "ends with")
        .Required("--swipe", "DX", "pixels to swipe (-1000 to 1000)")
        .Option("--pages", "N", "pages (1 to 1000)", "3")
        .Option("--fps", "F", "frames per second (1 to 240)", "30")
        .Option("--smoothing", "S", "the pager's glide smoothing (0.1 to 100)", "5")
        .Alias("--smooting")
        .Switch("--trace", "also print the pager's own trace lines")
        .Example("uisim pages --swipe -100");
    // RunRichText takes operand 0 without checking, so the minimum of one operand must stay.
    p.AddCommand("richtext", "TEXT",
                 "puts a chat line through the emoticon registry and a rich text on an\n"
                 "800 x 600 screen, runs a frame and prints the processed text, each link\n"
                 "with its vertex range and boxes, and each emoticon with its placeholder\n"
                 "vertex, where it was placed and whether it shows; the registry knows\n"
                 "{aa} (an image 30 tall) and {bb} (24 tall, twice as wide)")
        .Operands(1, 1)
        .Option("--width", "W", "width of the rich text (1 to 10000 units)", "400")
        .Option("--font-size", "S", "font size (1 to 300)", "20")
        .Switch("--dump", "also print the screen's hierarchy")
        .Example("uisim richtext 'abcd<link id=42>efgh</link>{aa}'");
    // Run and the functions it calls return only 0 or 1. Code 2 is for usage errors, which leave
    // them as exceptions.
    p.ExitCodes("0 done, 1 the screen failed, 2 bad usage.");
    return p;
}

// Tableview is the fall-through case and is not tested by name, so a new command needs its own
// branch here or it would run as tableview.
int Run(const cli::Args& args) {
    if (args.command() == "pages") return uisim::RunPagesDemo(args);
    if (args.command() == "richtext") return uisim::RunRichText(args);
    // A float holds whole numbers exactly up to 16777216, above the 10000000 items the help text
    // allows, so the casts back to an integer lose nothing.
    const float items = static_cast<float>(args.Integer("--items", 0, 0, Brisel::TableView::kMaxItemCount));
    uisim::TableSceneSettings settings;
    // The struct's own defaults (40, 200 and 0) serve as the fallbacks, so the scene and the
    // command share one set of values.
    settings.rowHeight = static_cast<float>(args.Number("--row", settings.rowHeight, 1, 100000));
    settings.viewHeight = static_cast<float>(args.Number("--view", settings.viewHeight, 1, 100000));
    settings.spacing = static_cast<float>(args.Number("--spacing", settings.spacing, 0, 10000));
    // The optional tells a missing --scroll from --scroll 0: the second still calls SetScrollY and
    // runs another frame. The accepted range includes negative offsets and ones far past the
    // content, and the output prints the scrollY the table reports, not the number asked for.
    std::optional<float> scroll;
    if (args.Has("--scroll")) scroll = static_cast<float>(args.Number("--scroll", 0, -1e9, 1e9));
    const bool dump = args.Has("--dump");
    try {
        engine::Log::SetStderr(false);
        engine::LogCapture log;
        uisim::TableScene scene(settings);
        scene.table->SetItemCount(static_cast<std::int32_t>(items));
        // The first frame lets the list lay itself out before any scrolling. After SetScrollY a
        // second frame is needed, so that the cells read below belong to the new offset.
        scene.world.Tick(1.0f / 30);
        if (scroll) {
            scene.table->SetScrollY(*scroll);
            scene.world.Tick(1.0f / 30);
        }
        // The log's own stderr output is off, so warnings and errors are passed on here, once all
        // frames have run and ahead of the report.
        for (const auto& e : log.Entries())
            if (e.type != engine::LogType::Log) std::fprintf(stderr, "uisim: %s\n", e.text.c_str());
        Brisel::TableView& tv = *scene.table;
        std::printf("items %d, row %s, view %s, spacing %s: content %s, scrollable %s\n",
                    static_cast<int>(items), Num(settings.rowHeight).c_str(),
                    Num(settings.viewHeight).c_str(), Num(settings.spacing).c_str(),
                    Num(scene.content->rect().height).c_str(), Num(tv.scrollableHeight()).c_str());
        const Brisel::Range r = tv.visibleRowRange();
        // An empty table is handled apart because the last row is worked out as from + count - 1,
        // which for a count of 0 would name a row before the first.
        if (tv.isEmpty()) {
            std::printf("scrollY %s, no rows\n", Num(tv.scrollY()).c_str());
        } else {
            std::printf("scrollY %s, visible rows %d to %d (from %d, count %d)\n", Num(tv.scrollY()).c_str(),
                        r.from, r.from + r.count - 1, r.from, r.count);
            // The range is half-open: from 9 with count 6 covers rows 9 to 14. A row in it without
            // a live cell is skipped, so fewer lines may appear than the count says.
            for (int row = r.from; row < r.from + r.count; ++row) {
                engine::GameObject* cell = tv.GetCellAtRow(row);
                if (!cell) continue;
                auto* rt = static_cast<engine::RectTransform*>(cell->transform());
                // Moves from the pivot to the top edge, with y growing upwards. The scene's cells
                // have their pivot on the top edge, so the added term is 0; with a pivot of 0.5, a
                // height of 40 and y at -20 the top would be 0. Rows further down give more
                // negative values.
                const float top = rt->anchoredPosition().y + rt->rect().height * (1.0f - rt->pivot().y);
                const auto* text = cell->GetComponent<engine::Text>();
                std::printf("row %d: \"%s\" top %s height %s\n", row, text ? text->text().c_str() : "",
                            Num(top).c_str(), Num(rt->rect().height).c_str());
            }
        }
        // Comparing the cells made with the item count shows the virtualisation at work: scrolling
        // should reuse pooled cells instead of making one for each item.
        std::printf("cells made %zu, pooled %zu\n", tv.createdCellCount(), tv.reusableCellCount());
        if (dump) std::fputs(engine::DumpHierarchy(scene.canvas->gameObject()).c_str(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uisim: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

// Run is passed as a callback and its result becomes the exit code. Usage errors thrown inside it
// are left to Program::Run, since nothing here catches them.
int main(int argc, char** argv) {
    return CommandLine().Run(argc, argv, Run);
}
