// Reading a table segment of about 50 MB of mixed rows through
// Config::Stream straight from its zip entry ("StreamRead"), against
// inflating the same entry into a sink with the same zip layer alone
// ("InflateOnly"), the floor the stream is measured against. Both open the
// archive from the same bytes in memory on every iteration. Compare the two
// with --benchmark_repetitions.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "config/fixtures/PackWriter.h"
#include "config/fixtures/StreamWriter.h"
#include "config/framework/Stream.h"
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

BENCHMARK(InflateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
