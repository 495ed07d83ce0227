// uisim pages --swipe DX [--pages N] [--fps F] [--smoothing S] [--trace]
//
// Builds the three-slot pager screen (tools/uisim/PagerScenes.h) with pages
// 0 to N-1, fills it from page 1, swipes the pointer DX pixels across the
// view (negative: to the left, towards the next page), then runs frames of
// 1/F s and prints the normalized position after each until the glide
// ends, and the slots it ends with. --trace adds the pager's own trace
// lines.

#include "tools/uisim/PagesDemo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/ui/events/InputSimulator.h"
#include "tools/uisim/PagerScenes.h"
#include "tools/uisim/CliText.h"
#include "engine/cli/CommandLine.h"

namespace uisim {

namespace {

// Bounds the glide loop, so a pager that never clears needLerp ends in an error and exit code 1
// instead of hanging. At 30 fps it allows about 333 simulated seconds.
constexpr int kMaxFrames = 10000;

std::string Hnp(float v) { return uisim::Fixed(v, 4); }

// An empty slot prints as none without quotes, which keeps it apart from an object that happens to
// be called "none".
std::string NameOf(const engine::Transform* t) {
    return t ? "\"" + t->name() + "\"" : "none";
}

// Prints the trace lines written since the last call.
void Flush(const engine::LogCapture& log, std::size_t& seen, bool trace) {
    // The caller keeps the seen index between calls, so each entry is handled once. Entries of
    // type Log are counted as seen even when trace is off; other types go to stderr regardless of
    // trace.
    const std::vector<engine::LogEntry> entries = log.Entries();
    for (; seen < entries.size(); ++seen) {
        const engine::LogEntry& e = entries[seen];
        if (e.type != engine::LogType::Log)
            std::fprintf(stderr, "uisim: %s\n", e.text.c_str());
        else if (trace)
            std::printf("  trace: %s\n", e.text.c_str());
    }
}

}  // namespace

int RunPagesDemo(const cli::Args& args) {
    // The options are read before the try block, so a bad value leaves as an exception for the
    // caller and isn't turned into exit code 1 by the handler below.
    const float swipe = static_cast<float>(args.Number("--swipe", 0, -1000, 1000));
    const float pages = static_cast<float>(args.Integer("--pages", 3, 1, 1000));
    const float fps = static_cast<float>(args.Number("--fps", 30, 1, 240));
    const float smooting = static_cast<float>(args.Number("--smoothing", 5, 0.1, 100));
    const bool trace = args.Has("--trace");
    try {
        engine::Log::SetStderr(false);
        engine::LogCapture log;
        std::size_t seen = 0;
        // Declared before the pager and its handlers, so it is destroyed after them.
        engine::World world;
        Pager p = MakePager();
        Pages& pager = *p.pages;
        pager.smooting = smooting;
        const int last = static_cast<int>(pages) - 1;
        // The handlers are set before Init, which fills the slots. With --pages 3, last is 2, so
        // the first target accepts 0 to 2 and refuses -1 and 3. The other two forward to the
        // pager's own methods and capture it by reference, so it must outlive them.
        pager.SetHandler(
            Pages::HasPage(Pages::HasPage::MakeTarget([last](int n) { return n >= 0 && n <= last; })),
            Pages::ShowPage(Pages::ShowPage::MakeTarget(
                [&pager](int n, engine::Transform* t) { pager._showPage(n, t); })),
            Pages::ClearPage(
                Pages::ClearPage::MakeTarget([&pager](engine::Transform* t) { pager._clearPage(t); })));
        std::printf("pager: pages 0 to %d, page 1, view %s, smooting %s, %s fps\n", last,
                    Fixed(p.view->rect().width, 2).c_str(), fmt::format("{}", smooting).c_str(),
                    fmt::format("{}", fps).c_str());
        Flush(log, seen, trace);
        pager.Init();
        Flush(log, seen, trace);
        std::printf("slots: prev %s, cur %s, next %s; hnp %s\n", NameOf(pager.prevPage()).c_str(),
                    NameOf(pager.curPage()).c_str(), NameOf(pager.nextPage()).c_str(),
                    Hnp(p.scroll->horizontalNormalizedPosition()).c_str());

        // The pointer moves at most 10 px per event from the view's centre.
        engine::InputSimulator pointer;
        // Adding half the rect's size to corner 0 gives the centre only while that corner is the
        // lower-left one and the view isn't scaled in world space.
        const engine::Vec2 from(p.view->GetWorldCorners()[0].x + p.view->rect().width / 2,
                                p.view->GetWorldCorners()[0].y + p.view->rect().height / 2);
        const engine::Vec2 to = from + engine::Vec2(swipe, 0);
        // Rounding up keeps each step within 10 px: a swipe of -95 makes 10 steps of 9.5 px. The
        // lower limit of 1 covers a swipe of 0, which would otherwise ask for no steps.
        pointer.Drag(from, to, std::max(1, static_cast<int>(std::ceil(std::fabs(swipe) / 10))));
        Flush(log, seen, trace);
        // needLerp doubles as the sign that the release started a glide. Without one there are no
        // frames to run, and that counts as a valid result with exit code 0.
        if (!pager.needLerp) {
            std::printf("swipe %s: no drag began (the drag threshold is %d px)\n", Fixed(swipe, 2).c_str(),
                        pointer.dragThreshold());
            return 0;
        }
        const char* direction = pager.dragDir() < 0   ? "the next page"
                                : pager.dragDir() > 0 ? "the previous page"
                                                      : "the same page";
        std::printf("swipe %s: released at hnp %s, gliding to %s at %s\n", Fixed(swipe, 2).c_str(),
                    Hnp(p.scroll->horizontalNormalizedPosition()).c_str(), direction,
                    Hnp(pager.targetHNP()).c_str());

        int frame = 0;
        while (pager.needLerp && frame < kMaxFrames) {
            world.Tick(1.0f / fps);
            ++frame;
            // Read after the tick, because the tick is what may clear needLerp. The closing frame
            // prints the target position; what the scroll view holds afterwards is in the summary
            // line. Its trace lines follow the frame line, while on other frames they come before
            // it.
            const bool ended = !pager.needLerp;
            if (ended) {
                std::printf("frame %d: hnp %s, glide ended\n", frame, Hnp(pager.targetHNP()).c_str());
                Flush(log, seen, trace);
            } else {
                Flush(log, seen, trace);
                std::printf("frame %d: hnp %s\n", frame,
                            Hnp(p.scroll->horizontalNormalizedPosition()).c_str());
            }
        }
        // Tests the flag and not the frame count, so a glide that ends exactly on frame 10000
        // still succeeds.
        if (pager.needLerp) {
            std::fprintf(stderr, "uisim: the glide did not end within %d frames\n", kMaxFrames);
            return 1;
        }
        std::printf("page %d: prev %s, cur %s, next %s; hnp %s; %zu cached\n", pager.page(),
                    NameOf(pager.prevPage()).c_str(), NameOf(pager.curPage()).c_str(),
                    NameOf(pager.nextPage()).c_str(), Hnp(p.scroll->horizontalNormalizedPosition()).c_str(),
                    pager.cachedPageCount());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uisim: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace uisim
