// Reading a table segment of about 50 MB of mixed rows through
// Config::Stream straight from its zip entry ("StreamRead"), against
// inflating the same entry into a sink with the same zip layer alone
// ("InflateOnly"), the floor the stream is measured against. Both open the
// archive from the same bytes in memory on every iteration. Compare the two
// with --benchmark_repetitions.
//
// "DispatchTables" loads a stream of the schema's tables (every named
// constant, 200 000 asset paths, 200 000 effect resources resolved against
// them, 200 000 bullet ids) through the table dispatcher from memory;
// "RawTableValues" reads the same values from the same bytes with plain
// stream reads, the floor the generated table classes are measured against.
//
// "WholePackLoad" loads a synthesised pack of every table of the schema
// (about 200 000 rows, every kind of every family; /16: sixteen times the
// rows) from its folder through LoadPackByDirectory, the dispatcher and the
// resolve pass, with no load problem; "WholePackInflateOnly" opens the same
// archives with the same zip layer and inflates their entries into a sink;
// "WholePackLibdeflate" inflates the same entries' deflate data, read into
// memory beforehand, with libdeflate into one reused buffer, the floor the
// load is measured against. The speed of the load against it, per
// repetition, is printed at the end (min and median).
//
// The /16 pack takes a few minutes and several GB to synthesise: run it
// alone (--benchmark_filter=/16) on a machine with room.

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/RunTimes.h"
#include "config/fixtures/PackSynth.h"
#include "config/fixtures/PackWriter.h"
#include "config/fixtures/StreamWriter.h"
#include "config/fixtures/TableModels.h"
#include "config/CSVProcessor.h"
#include "config/framework/CSVLoader.h"
#include "config/common/DataConfig.h"
#include "config/framework/Stream.h"
#include "config/framework/TableStore.h"
#include "engine/io/ZipArchive.h"

namespace {

constexpr std::size_t kSegmentBytes = 50u * 1024 * 1024;

struct Segment {
    std::vector<std::uint8_t> zip;  // One archive holding the entry "big".
    std::size_t inflated = 0;       // The entry's size.
    std::int32_t rows = 0;          // Rows of the one table.
};

// Rows of an id, a name, a float, a flag, an Int32 list and a description,
// as a generated table would hold them.
const Segment& TheSegment() {
    static const Segment segment = [] {
        std::mt19937 rng(10);
        static const char* words[] = {"sword", "lotus", "crane", "river", "jade", "tiger", "pine", "cloud"};
        Config::Fixtures::StreamWriter rows;
        std::int32_t count = 0;
        while (rows.size() < kSegmentBytes) {
            rows.Int32(count).String(std::string(words[rng() % 8]) + "_" + std::to_string(rng() % 10000));
            rows.Single(static_cast<float>(rng() % 1000) * 0.25f).Bool(rng() % 2 == 0);
            rows.Int32List({static_cast<std::int32_t>(rng() % 100), static_cast<std::int32_t>(rng() % 100),
                            static_cast<std::int32_t>(rng() % 100)});
            rows.String(std::string("the ") + words[rng() % 8] + " of the " + words[rng() % 8] + " 门派");
            ++count;
        }
        Config::Fixtures::StreamWriter w;
        w.Table("bench.rows", count).Raw(std::string_view(reinterpret_cast<const char*>(rows.bytes().data()),
                                                          rows.bytes().size()));
        Segment s;
        s.inflated = w.size();
        s.rows = count;
        s.zip = Config::Fixtures::PackWriter::SegmentArchive("big", w.bytes());
        return s;
    }();
    return segment;
}

void InflateOnly(benchmark::State& state) {
    const Segment& seg = TheSegment();
    for (auto _ : state) {
        auto archive = engine::Zip::Archive::FromView(seg.zip, "bench.zip");
        auto entry = archive->OpenEntry(0);
        std::uint64_t sum = 0;
        for (auto chunk = entry->NextChunk(); !chunk.empty(); chunk = entry->NextChunk())
            sum += chunk.back();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * seg.inflated));
}

void StreamRead(benchmark::State& state) {
    const Segment& seg = TheSegment();
    for (auto _ : state) {
        auto archive = engine::Zip::Archive::FromView(seg.zip, "bench.zip");
        std::vector<std::unique_ptr<Config::SegmentReader>> readers;
        readers.push_back(Config::SegmentReader::FromEntry(archive->OpenEntry(0)));
        Config::Stream s(std::move(readers));
        const auto name = s.ReadCfg();
        benchmark::DoNotOptimize(name);
        std::int64_t sum = 0;
        for (std::int32_t n = s.ReadInt32(); n > 0; --n) {
            sum += s.ReadInt32();
            sum += static_cast<std::int64_t>(s.ReadString().size());
            sum += static_cast<std::int64_t>(s.ReadSingle());
            sum += s.ReadBool();
            for (std::int32_t v : s.ReadList([&] { return s.ReadInt32(); }))
                sum += v;
            sum += static_cast<std::int64_t>(s.ReadString().size());
        }
        if (s.ReadCfg()) state.SkipWithError("the segment holds more than one table");
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * seg.inflated));
}

constexpr std::int32_t kTableRows = 200000;

// The schema's tables as one stream, without a load problem.
const std::vector<std::uint8_t>& TheTables() {
    static const std::vector<std::uint8_t> bytes = [] {
        Config::Fixtures::StreamWriter w;
        const auto& names = EffectorCfg::Common::DataConfig::NamedRowNames;
        const auto count = static_cast<std::int32_t>(EffectorCfg::Common::DataConfig::kNamedRowCount);
        w.Table("common.config", count);
        for (std::int32_t i = 0; i < count; ++i)
            w.String(names()[i]).Single(static_cast<float>(i) * 0.5f);
        w.Table("asset.assets", kTableRows);
        for (std::int32_t i = 0; i < kTableRows; ++i)
            w.String("effect/sfx_" + std::to_string(i) + ".prefab");
        w.Table("asset.effectres", kTableRows);
        for (std::int32_t i = 0; i < kTableRows; ++i)
            w.Int32(i).String("effect/sfx_" + std::to_string(i) + ".prefab").Int32(i % 7);
        w.Table("chat.bulletinfo", kTableRows);
        for (std::int32_t i = 0; i < kTableRows; ++i)
            w.Int32(i * 3);
        w.Table("common.fightattrs", 64);
        for (std::int32_t i = 0; i < 64; ++i)
            w.Int32(i);
        w.Table("notify.systemplainnote", 0);
        return w.Take();
    }();
    return bytes;
}

std::unique_ptr<Config::Stream> TablesStream() {
    std::vector<std::unique_ptr<Config::SegmentReader>> readers;
    readers.push_back(Config::SegmentReader::FromBytes("tables", TheTables(), 64 * 1024));
    return std::make_unique<Config::Stream>(std::move(readers));
}

std::int64_t TableRowsProcessed() { return 3 * kTableRows + 64 + EffectorCfg::Common::DataConfig::kNamedRowCount; }

void DispatchTables(benchmark::State& state) {
    for (auto _ : state) {
        auto s = TablesStream();
        const std::size_t errors = EffectorCfg::CSVProcessor::Errors.Errors.size();
        EffectorCfg::CSVProcessor::Process(*s);
        if (EffectorCfg::CSVProcessor::Errors.Errors.size() != errors + 13)  // the notice table's named rows
            state.SkipWithError("unexpected load problems");
        state.PauseTiming();
        EffectorCfg::CSVProcessor::Errors.Errors.clear();
        Config::ResetAllTables();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TableRowsProcessed());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TheTables().size()));
}

void RawTableValues(benchmark::State& state) {
    for (auto _ : state) {
        auto s = TablesStream();
        std::int64_t sum = 0;
        while (const auto name = s->ReadCfg()) {
            const std::int32_t n = s->ReadInt32();
            for (std::int32_t i = 0; i < n; ++i) {
                if (*name == "common.config") {
                    sum += static_cast<std::int64_t>(s->ReadString().size());
                    sum += static_cast<std::int64_t>(s->ReadSingle());
                } else if (*name == "asset.assets") {
                    sum += static_cast<std::int64_t>(s->ReadString().size());
                } else if (*name == "asset.effectres") {
                    sum += s->ReadInt32();
                    sum += static_cast<std::int64_t>(s->ReadString().size());
                    sum += s->ReadInt32();
                } else {
                    sum += s->ReadInt32();
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * TableRowsProcessed());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TheTables().size()));
}

// Plain rows per table at scale 1: with the named rows, about 200 000 rows in all.
constexpr std::size_t kPackPlainRows = 3500;

// The synthesised pack in a folder of its own, removed at exit.
struct WholePack {
    std::filesystem::path dir;                  // The pack folder.
    std::vector<std::filesystem::path> zips;    // Its archives, in load order.
    std::size_t rows = 0;                       // Rows of every table.
    std::size_t inflated = 0;                   // Bytes of every segment.

    ~WholePack() {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
};

// The pack with `scale` times the plain rows, made on first use.
const WholePack& TheWholePack(int scale) {
    static std::map<int, WholePack> packs;
    auto [it, fresh] = packs.try_emplace(scale);
    WholePack& p = it->second;
    if (!fresh) return p;
    Config::Fixtures::SynthOptions options;
    options.plainRows = kPackPlainRows * static_cast<std::size_t>(scale);
    options.segments = 8;
    {
        const auto synth = Config::Fixtures::SynthPack::Make({&Config::Fixtures::TableModels()}, options);
        for (const auto& t : synth.tables)
            p.rows += t.rows.size();
        for (const auto& segment : synth.SegmentBytes())
            p.inflated += segment.size();
        p.dir = std::filesystem::temp_directory_path() /
                ("brisel-bench-pack-" + std::to_string(::getpid()) + "-" + std::to_string(scale));
        synth.Pack().WithoutEntryText().WriteTo(p.dir);
    }
    p.zips = Config::CSVLoader::ListSegmentArchives(p.dir);
    return p;
}

void Counters(benchmark::State& state, const WholePack& pack) {
    state.counters["rows"] = static_cast<double>(pack.rows);
    state.counters["MB"] = static_cast<double>(pack.inflated) / 1e6;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pack.rows));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pack.inflated));
}

void WholePackInflateOnly(benchmark::State& state) {
    const WholePack& pack = TheWholePack(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const auto& zip : pack.zips) {
            auto archive = engine::Zip::Archive::FromFile(zip);
            auto entry = archive->OpenEntry(0);
            for (auto chunk = entry->NextChunk(); !chunk.empty(); chunk = entry->NextChunk())
                sum += chunk.back();
        }
        benchmark::DoNotOptimize(sum);
    }
    Counters(state, pack);
}

// One entry's deflate data as it lies in its archive, and its size inflated.
struct RawEntry {
    std::vector<std::uint8_t> deflated;
    std::size_t inflated = 0;
};

std::vector<RawEntry> RawEntries(const WholePack& pack) {
    std::vector<RawEntry> out;
    for (const auto& path : pack.zips) {
        int error = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (!za) return {};
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t* f = zip_stat_index(za, 0, 0, &st) == 0 ? zip_fopen_index(za, 0, ZIP_FL_COMPRESSED) : nullptr;
        RawEntry e;
        if (f) {
            e.deflated.resize(st.comp_size);
            e.inflated = st.size;
            if (zip_fread(f, e.deflated.data(), e.deflated.size()) != static_cast<zip_int64_t>(st.comp_size))
                e.deflated.clear();
            zip_fclose(f);
        }
        zip_discard(za);
        if (e.deflated.empty()) return {};
        out.push_back(std::move(e));
    }
    return out;
}

void WholePackLibdeflate(benchmark::State& state) {
    const WholePack& pack = TheWholePack(static_cast<int>(state.range(0)));
    const std::vector<RawEntry> entries = RawEntries(pack);
    std::size_t largest = 0;
    for (const RawEntry& e : entries)
        largest = std::max(largest, e.inflated);
    std::vector<std::uint8_t> buffer(largest);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (entries.empty() || !d) state.SkipWithError("the pack's entries cannot be read");
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const RawEntry& e : entries) {
            if (libdeflate_deflate_decompress(d, e.deflated.data(), e.deflated.size(), buffer.data(), e.inflated,
                                              nullptr) != LIBDEFLATE_SUCCESS) {
                state.SkipWithError("libdeflate refused an entry");
                break;
            }
            sum += buffer[e.inflated - 1];
        }
        benchmark::DoNotOptimize(sum);
    }
    if (d) libdeflate_free_decompressor(d);
    Counters(state, pack);
}

void WholePackLoad(benchmark::State& state) {
    const WholePack& pack = TheWholePack(static_cast<int>(state.range(0)));
    Config::CSVLoader::Processor = [](Config::Stream& os) { EffectorCfg::CSVProcessor::Process(os); };
    auto& problems = EffectorCfg::CSVProcessor::Errors;
    // What earlier benchmarks left (the dispatch one's notices) is no problem of this pack.
    problems.Errors.clear();
    problems.Warns.clear();
    Config::ResetAllTables();
    for (auto _ : state) {
        Config::CSVLoader::LoadPackByDirectory(pack.dir);
        state.PauseTiming();
        const bool clean = problems.Errors.empty() && problems.Warns.empty();
        problems.Errors.clear();
        problems.Warns.clear();
        Config::ResetAllTables();
        state.ResumeTiming();
        if (!clean) {
            state.SkipWithError("the synthesised pack records load problems");
            break;
        }
    }
    Counters(state, pack);
}

BENCHMARK(InflateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamRead)->Unit(benchmark::kMillisecond);
BENCHMARK(RawTableValues)->Unit(benchmark::kMillisecond);
BENCHMARK(DispatchTables)->Unit(benchmark::kMillisecond);
BENCHMARK(WholePackInflateOnly)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(WholePackLibdeflate)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(WholePackLoad)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchtimes::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* scale : {"1", "16"}) {
        const auto r = benchtimes::Ratios(reporter.times[std::string("WholePackLibdeflate/") + scale],
                                          reporter.times[std::string("WholePackLoad/") + scale]);
        if (r.count > 0)
            std::printf("whole pack load speed / libdeflate, x%s, over %zu repetitions: min %.3f, median %.3f "
                        "(target >= 0.5)\n",
                        scale, r.count, r.min, r.median);
    }
    benchmark::Shutdown();
    return 0;
}
