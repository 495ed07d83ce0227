// uisim pages --swipe DX [--pages N] [--fps F] [--smooting S] [--trace]
//
// Builds the three-slot pager screen (tools/uisim/PagerScenes.h) with pages
// 0 to N-1, fills it from page 1, swipes the pointer DX pixels across the
// view (negative: to the left, towards the next page), then runs frames of
// 1/F s and prints the normalized position after each until the glide
// ends, and the slots it ends with. --trace adds the pager's own trace
// lines.

#include "tools/uisim/PagesDemo.h"

#include <algorithm>
#include <charconv>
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

namespace uisim {

namespace {

constexpr int kMaxFrames = 10000;

int PagesUsage() {
    std::fputs(
        "usage: uisim pages --swipe DX [--pages N] [--fps F] [--smooting S] [--trace]\n"
        "  DX: -1000 to 1000 pixels (negative swipes left); N: 1 to 1000 pages (default 3);\n"
        "  F: 1 to 240 frames per second (default 30); S: 0.1 to 100 (default 5)\n",
        stderr);
    return 2;
}

using uisim::Number;

std::string Hnp(float v) { return uisim::Fixed(v, 4); }

std::string NameOf(const engine::Transform* t) {
    return t ? "\"" + t->name() + "\"" : "none";
}

// Prints the trace lines written since the last call.
void Flush(const engine::LogCapture& log, std::size_t& seen, bool trace) {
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

int RunPagesDemo(int argc, char** argv) {
    std::optional<float> swipe;
    float pages = 3, fps = 30, smooting = 5;
    bool trace = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--trace") {
            trace = true;
            continue;
        }
        if (i + 1 >= argc) return PagesUsage();
        const std::string_view v = argv[++i];
        std::optional<float> n;
        if (a == "--swipe") {
            n = swipe = Number(v, -1000, 1000);
        } else if (a == "--pages") {
            n = Number(v, 1, 1000);
            if (n && *n != std::floor(*n)) n.reset();
            if (n) pages = *n;
        } else if (a == "--fps") {
            n = Number(v, 1, 240);
            if (n) fps = *n;
        } else if (a == "--smooting") {
            n = Number(v, 0.1f, 100);
            if (n) smooting = *n;
        } else {
            std::fprintf(stderr, "uisim: unknown option %s\n", argv[i - 1]);
            return PagesUsage();
        }
        if (!n) {
            std::fprintf(stderr, "uisim: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return PagesUsage();
        }
    }
    if (!swipe) return PagesUsage();
    try {
        engine::Log::SetStderr(false);
        engine::LogCapture log;
        std::size_t seen = 0;
        engine::World world;
        Pager p = MakePager();
        Pages& pager = *p.pages;
        pager.smooting = smooting;
        const int last = static_cast<int>(pages) - 1;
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
        const engine::Vec2 from(p.view->GetWorldCorners()[0].x + p.view->rect().width / 2,
                                p.view->GetWorldCorners()[0].y + p.view->rect().height / 2);
        const engine::Vec2 to = from + engine::Vec2(*swipe, 0);
        pointer.Drag(from, to, std::max(1, static_cast<int>(std::ceil(std::fabs(*swipe) / 10))));
        Flush(log, seen, trace);
        if (!pager.needLerp) {
            std::printf("swipe %s: no drag began (the drag threshold is %d px)\n", Fixed(*swipe, 2).c_str(),
                        pointer.dragThreshold());
            return 0;
        }
        const char* direction = pager.dragDir() < 0   ? "the next page"
                                : pager.dragDir() > 0 ? "the previous page"
                                                      : "the same page";
        std::printf("swipe %s: released at hnp %s, gliding to %s at %s\n", Fixed(*swipe, 2).c_str(),
                    Hnp(p.scroll->horizontalNormalizedPosition()).c_str(), direction,
                    Hnp(pager.targetHNP()).c_str());

        int frame = 0;
        while (pager.needLerp && frame < kMaxFrames) {
            world.Tick(1.0f / fps);
            ++frame;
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
