// The virtualised table view under a fling: a list of 100 000 rows of 40 in
// a 720 high view (a phone screen: 18 to 19 rows live) scrolled 1 to 5 rows
// per frame, down to the end and back. Each iteration is one frame's
// refresh of the live rows plus the layout (and graphics) it causes:
//
//   BM_FlingRefresh   the table view's own refresh: only the rows at the two
//                     ends change;
//   BM_FlingRebuild   the same fling with the range rebuilt from scratch
//                     every frame (every live row back to the pool and
//                     filled again), the reference.
//
// Chat lines: 64 lines of 200 units, each with 5 emoticon codes (3 of them
// registered, so 3 image markups after processing) and 2 links:
//
//   BM_ChatLineMatching  our matching step: the registry's code replacement
//                        and the rich text's link and image scans;
//   BM_ChatLineBareScan  the same three patterns scanned with PCRE2's JIT
//                        over the same lines and nothing else, the reference;
//   BM_ChatLineMessage   the whole message: the code replacement and the
//                        rich text's text change (links, height, emoticons).
//
// Tweens: 1 000 and 10 000 running float tweens of mixed eases, one frame's
// step per iteration:
//
//   BM_TweenStep        the tween manager's step (handles, callbacks, loops)
//                       over tweens of float fields;
//   BM_TweenStepSetter  the same with a setter function per tween (any
//                       value a tween's own code writes), for comparison;
//   BM_PlainTweenLoop   a plain loop over structs of (start, end, duration,
//                       ease function) writing the same values, the reference.
//
// The machine is shared, so each pair runs interleaved with repetitions in
// one process; the min and median of the per-repetition ratios are printed
// at the end, with the number of cells made against the visible rows.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "bench/RunTimes.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/resources/Prefabs.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/graphics/Image.h"
#include "tools/uisim/TableScene.h"
#include "ui/emoticons/RichText.h"
#include "ui/emoticons/RichTextProcess.h"

namespace {

constexpr int kItems = 100000;
constexpr float kRow = 40;
constexpr float kView = 720;
// Rows moved per frame: a fling that speeds up and slows down.
constexpr int kSteps[] = {1, 2, 3, 4, 5, 5, 5, 4, 3, 2, 1, 3};

struct FlingResult {
    std::size_t cells = 0;  // Template copies made.
    int maxVisible = 0;     // Most rows live at once.
};
std::map<std::string, FlingResult> results;

template <bool Rebuild>
void Fling(benchmark::State& state) {
    engine::Log::SetStderr(false);
    uisim::TableScene scene({kRow, kView, 0});
    Brisel::TableView& tv = *scene.table;
    tv.SetItemCount(kItems);
    scene.world.Tick(1.0f / 30);
    const float end = tv.GetScrollYForRow(tv.rowCount() - 1, true);
    float y = 0, dir = 1;
    std::size_t step = 0;
    int maxVisible = 0;
    for (auto _ : state) {
        y += dir * kRow * static_cast<float>(kSteps[step++ % std::size(kSteps)]);
        if (y >= end || y <= 0) {
            y = std::clamp(y, 0.0f, end);
            dir = -dir;
        }
        tv.SetScrollY(y);
        if constexpr (Rebuild)
            tv.RecalculateVisibleRowsFromScratch();
        else
            tv.RefreshVisibleRows();
        engine::Canvas::ForceUpdateCanvases();
        maxVisible = std::max(maxVisible, tv.visibleRowRange().count);
    }
    state.counters["cells"] = static_cast<double>(tv.createdCellCount());
    state.counters["visible"] = maxVisible;
    results[Rebuild ? "rebuild" : "refresh"] = {tv.createdCellCount(), maxVisible};
}

void BM_FlingRefresh(benchmark::State& state) {
    Fling<false>(state);
}
BENCHMARK(BM_FlingRefresh)->Unit(benchmark::kMicrosecond);

void BM_FlingRebuild(benchmark::State& state) {
    Fling<true>(state);
}
BENCHMARK(BM_FlingRebuild)->Unit(benchmark::kMicrosecond);

// ---- chat lines ----------------------------------------------------------

std::vector<std::u16string> ChatLines() {
    const char16_t* codes[] = {u"{aa}", u"{bb}", u"{cc}", u"{xx}", u"{yy}"};  // {xx}, {yy} unknown
    const std::u16string filler = u"the quick brown fox 跳过 lazy dogs, 再见 ok! ";
    std::vector<std::u16string> lines;
    for (int n = 0; n < 64; ++n) {
        std::u16string line;
        std::size_t f = static_cast<std::size_t>(n * 7) % filler.size();
        auto pad = [&](std::size_t units) {
            for (std::size_t i = 0; i < units; ++i)
                line += filler[f++ % filler.size()];
        };
        for (int k = 0; k < 5; ++k) {
            pad(static_cast<std::size_t>(14 + (n + k) % 5));
            line += codes[(n + k) % 5];
            if (k == 1 || k == 3) line += u"<link id=" + std::u16string(1, u'1' + static_cast<char16_t>(k)) + u">see</link>";
        }
        pad(200 - std::min<std::size_t>(200, line.size()));
        lines.push_back(line.substr(0, 200));
    }
    return lines;
}

void RegisterCodes() {
    RichTextProcess::ClearRegistry();
    RichTextProcess::AddAnimateData(u"{aa}", u"<quad name={aa} size=30 width=1 />", "emoticons/aa");
    RichTextProcess::AddAnimateData(u"{bb}", u"<quad name={bb} size=30 width=1 />", "emoticons/bb");
    RichTextProcess::AddAnimateData(u"{cc}", u"<quad name={cc} size=24 width=2 />", "emoticons/cc");
}

void BM_ChatLineMatching(benchmark::State& state) {
    RegisterCodes();
    const auto lines = ChatLines();
    std::u16string out;
    std::vector<HyperlinkData> links;
    std::vector<QuadMarkup> quads;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const std::u16string processed = RichTextProcess::ProcessText(lines[i++ % lines.size()]);
        RichText::ProcessLinks(processed, out, links);
        RichText::FindQuads(out, quads);
        found += links.size() + quads.size();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChatLineMatching)->Unit(benchmark::kMicrosecond);

void BM_ChatLineBareScan(benchmark::State& state) {
    RegisterCodes();
    const auto lines = ChatLines();
    std::vector<std::u16string> processed;
    for (const auto& l : lines)
        processed.push_back(RichTextProcess::ProcessText(l));
    const char16_t* patterns[] = {u"\\{\\w\\w\\}", u"<link id=([^>\\n\\s]+)>(.*?)(</link>)",
                                  u"<quad name=(.+?) size=(\\d*\\.?\\d+%?) width=(\\d*\\.?\\d+%?)"};
    pcre2_code* code[3];
    pcre2_match_data* data[3];
    for (int p = 0; p < 3; ++p) {
        int err = 0;
        PCRE2_SIZE off = 0;
        const std::u16string pat = patterns[p];
        code[p] = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pat.data()), pat.size(), PCRE2_UCP, &err, &off, nullptr);
        pcre2_jit_compile(code[p], PCRE2_JIT_COMPLETE);
        data[p] = pcre2_match_data_create_from_pattern(code[p], nullptr);
    }
    auto scan = [&](int p, const std::u16string& text) {
        std::size_t hits = 0;
        for (PCRE2_SIZE from = 0;
             pcre2_jit_match(code[p], reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0, data[p],
                             nullptr) > 0;
             ++hits)
            from = pcre2_get_ovector_pointer(data[p])[1];
        return hits;
    };
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const std::size_t n = i++ % lines.size();
        found += scan(0, lines[n]) + scan(1, processed[n]) + scan(2, processed[n]);
    }
    benchmark::DoNotOptimize(found);
    for (int p = 0; p < 3; ++p) {
        pcre2_match_data_free(data[p]);
        pcre2_code_free(code[p]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChatLineBareScan)->Unit(benchmark::kMicrosecond);

void BM_ChatLineMessage(benchmark::State& state) {
    engine::Log::SetStderr(false);
    RegisterCodes();
    const auto lines = ChatLines();
    engine::World world;
    engine::GameObject* canvas = engine::RectTransform::CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    for (const char* c : {"aa", "bb", "cc"}) {
        engine::GameObject* t = engine::RectTransform::CreateObject(std::string("Emoticon_") + c);
        t->AddComponent<engine::Image>();
        engine::Prefabs::Of(world).Register(std::string("emoticons/") + c, t);
    }
    engine::GameObject* go = engine::RectTransform::CreateObject("Chat", canvas->transform());
    engine::RectTransform::Of(go->transform())->SetSizeDelta({480, 100});
    auto* rich = go->AddComponent<RichText>();
    rich->SetFont(engine::Font::CreateTestFont());
    rich->SetFontSize(20);
    std::size_t i = 0;
    for (auto _ : state) {
        rich->SetTextU16(RichTextProcess::ProcessText(lines[i++ % lines.size()]));
        if (i % 64 == 0) {
            // The replaced emoticons go at the end of a frame.
            state.PauseTiming();
            world.Tick(1.0f / 30);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChatLineMessage)->Unit(benchmark::kMicrosecond);

// Mixed eases, one per tween in turn (Linear .. InOutBounce).
engine::Ease MixedEase(std::size_t i) {
    return static_cast<engine::Ease>(1 + static_cast<int>(i % 31));
}

template <bool Setter>
void TweenStep(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(n);
    engine::TweenManager tweens;
    for (std::size_t i = 0; i < n; ++i) {
        float* out = &values[i];
        const float to = 1.0f + static_cast<float>(i % 7), duration = 0.5f + static_cast<float>(i % 13) * 0.1f;
        engine::Tween tween = Setter ? tweens.FromTo<float>([out](float v) { *out = v; }, 0.0f, to, duration)
                                     : tweens.FromTo(out, 0.0f, to, duration);
        tween.SetEase(MixedEase(i)).SetLoops(-1);
    }
    for (auto _ : state) {
        tweens.Step(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void BM_TweenStep(benchmark::State& state) {
    TweenStep<false>(state);
}
BENCHMARK(BM_TweenStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TweenStepSetter(benchmark::State& state) {
    TweenStep<true>(state);
}
BENCHMARK(BM_TweenStepSetter)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlainTweenLoop(benchmark::State& state) {
    using EaseFn = float (*)(engine::Ease, float, float, float);
    struct Plain {
        float start, end, duration;  // The value's range and the seconds per cycle.
        engine::Ease ease;           // Its ease.
        EaseFn fn;                   // The ease function.
        double elapsed;              // Seconds so far.
        float* out;                  // Where the value goes.
    };
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(n);
    std::vector<Plain> plain;
    for (std::size_t i = 0; i < n; ++i)
        plain.push_back({0.0f, 1.0f + static_cast<float>(i % 7), 0.5f + static_cast<float>(i % 13) * 0.1f,
                         MixedEase(i), &engine::ApplyEase, 0.0, &values[i]});
    for (auto _ : state) {
        for (Plain& p : plain) {
            p.elapsed += 1.0 / 60;
            const double cycles = std::floor(p.elapsed / p.duration);
            const auto t = static_cast<float>((p.elapsed - cycles * p.duration) / p.duration);
            const float e = p.fn(p.ease, t, engine::kEaseDefaultParam, 0.0f);
            *p.out = p.start + (p.end - p.start) * e;
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_PlainTweenLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!benchtimes::InitializePaired(argc, argv)) return 1;
    benchtimes::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& times = reporter.times;  // microseconds per frame
    if (const auto r = benchtimes::Ratios(times["BM_FlingRefresh"], times["BM_FlingRebuild"]); r.count > 0) {
        std::printf("\nrefresh / rebuild per frame over %zu repetitions: min %.3f, median %.3f (target <= 0.3)\n",
                    r.count, r.min, r.median);
        std::vector<double> perRow = times["BM_FlingRefresh"];
        std::sort(perRow.begin(), perRow.end());
        const double rows = std::max(1, results["refresh"].maxVisible);
        std::printf("refresh per live row per frame: min %.3f us, median %.3f us (target <= 1)\n",
                    perRow.front() / rows, perRow[perRow.size() / 2] / rows);
    }
    if (const auto r = benchtimes::Ratios(times["BM_ChatLineBareScan"], times["BM_ChatLineMatching"]); r.count > 0)
        std::printf("chat-line matching speed, ours / bare scan, over %zu repetitions: min %.3f, median %.3f "
                    "(target >= 0.5)\n",
                    r.count, r.min, r.median);
    if (auto msg = times["BM_ChatLineMessage"]; !msg.empty()) {
        std::sort(msg.begin(), msg.end());
        std::printf("whole chat messages: %.0f per second (median of %zu repetitions; best %.0f)\n",
                    1e6 / msg[msg.size() / 2], msg.size(), 1e6 / msg.front());
    }
    for (const char* kind : {"BM_TweenStep", "BM_TweenStepSetter"})
        for (const char* n : {"1000", "10000"}) {
            const auto r = benchtimes::Ratios(times[std::string(kind) + "/" + n], times[std::string("BM_PlainTweenLoop/") + n]);
            if (r.count == 0) continue;
            std::printf("%s / plain loop, %s tweens, over %zu repetitions: min %.3f, median %.3f%s\n", kind + 3, n,
                        r.count, r.min, r.median, std::string(kind) == "BM_TweenStep" ? " (target <= 1.5)" : "");
        }
    for (const auto& [name, r] : results)
        std::printf("%s: %zu cells made, at most %d rows visible (target <= visible + 1)\n", name.c_str(),
                    r.cells, r.maxVisible);
    benchmark::Shutdown();
    return 0;
}
