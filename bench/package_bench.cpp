// Loading the script packages: 18 generated packages holding about 10 MB of
// Lua source. "Load" is what start-up and the first use of every module
// cost: read each file, parse and unscramble it into the module store, then
// take every module out and inflate it. "RawInflate" is libdeflate's raw
// decompression of the same streams alone, the floor that loading is
// measured against. "LoadAndCompile" adds compiling every module once in a
// script state, the whole cost of a start-up's script loading.

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "boot/scripts/LuaModule.h"
#include "boot/scripts/ScriptPackage.h"
#include "engine/io/AtomicFile.h"
#include "engine/lua/ScriptRuntime.h"

namespace fs = std::filesystem;

namespace {

// Generates script modules once, writes them as package files into a temporary directory and
// shares the result among the benchmarks through Data(). The two loading benchmarks read those
// files back, hand each to the module store and only then fetch the modules by name. The raw one
// works on the parsed streams already in memory, without file access. All three report throughput
// against the same source byte count, so their rates compare directly.
constexpr int kPackages = 18;
constexpr std::size_t kTotalSource = 10 * 1024 * 1024;

// A module that looks like game script: tables of numbers and strings, a
// few functions.
std::string MakeModule(std::mt19937& rng, std::size_t target, int id) {
    std::string s = "local M = {}\nM.id = " + std::to_string(id) + "\n";
    std::uniform_int_distribution<int> num(0, 99999), word(0, 15);
    static const char* words[] = {"attack", "defence", "speed", "name", "level", "skill", "buff", "npc",
                                  "map",    "scene",   "item",  "shop", "price", "count", "icon", "desc"};
    int row = 0;
    // The target is a lower bound: the size is checked between rows, so a module ends up somewhat
    // longer.
    while (s.size() < target) {
        s += "M[" + std::to_string(++row) + "] = { " + words[word(rng)] + " = " + std::to_string(num(rng)) +
             ", " + words[word(rng)] + " = \"" + words[word(rng)] + "_" + std::to_string(num(rng)) + "\" }\n";
        // One accessor per 50 rows gives the compiler function bodies as well as table code.
        if (row % 50 == 0)
            s += "function M.get" + std::to_string(row) + "(k)\n  return M[k] and M[k]." + words[word(rng)] +
                 "\nend\n";
    }
    return s + "return M\n";
}

struct Fixture {
    fs::path dir;
    std::vector<fs::path> files;
    std::vector<ScriptPackage::Entry> entries;  // Every stream, unscrambled.
    std::size_t sourceBytes = 0;

    Fixture() {
        // The process id keeps benchmark runs going on at the same time out of each other's
        // directories.
        dir = fs::temp_directory_path() / ("brisel_package_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::mt19937 rng(7);
        std::uniform_int_distribution<std::size_t> size(2000, 30000);
        // 10485760 / 18 gives 582542 bytes. The loop below stops at the first module that reaches
        // this, so each package runs over by less than one module and the true total is kept in
        // sourceBytes.
        const std::size_t perPackage = kTotalSource / kPackages;
        for (int p = 0; p < kPackages; ++p) {
            std::vector<ScriptPackage::Source> sources;
            std::size_t bytes = 0;
            for (int m = 0; bytes < perPackage; ++m) {
                std::string text = MakeModule(rng, size(rng), m);
                // The size has to be read before the text is moved into sources.
                bytes += text.size();
                sources.push_back(
                    {"pkg" + std::to_string(p) + ".module" + std::to_string(m), std::move(text)});
            }
            sourceBytes += bytes;
            auto pkg = ScriptPackage::Write(sources);
            fs::path file = dir / ("pkg" + std::to_string(p) + ".z");
            engine::WriteFileAtomic(file, pkg);
            files.push_back(file);
            // Parses the same bytes that went to disk, so BM_RawInflate decompresses the very
            // streams that the loading benchmarks read.
            for (auto& e : ScriptPackage::Parse(pkg))
                entries.push_back(std::move(e));
        }
    }
    ~Fixture() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& Data() {
    // Built on first use and destroyed at normal exit, which removes the directory. Callers fetch
    // it before their timed loops, so generating the packages is not measured.
    static Fixture f;
    return f;
}

std::vector<std::uint8_t> ReadFile(const fs::path& p) {
    std::vector<std::uint8_t> bytes(fs::file_size(p));
    std::ifstream in(p, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void BM_LoadPackages(benchmark::State& state) {
    Fixture& f = Data();
    std::vector<std::string> names;
    for (const auto& e : f.entries)
        names.push_back(e.name);
    for (auto _ : state) {
        // All packages go into the store before the first lookup, as names covers the modules of
        // all of them.
        for (const fs::path& file : f.files)
            boot::UnzipLuaFile(ReadFile(file));
        std::string abs;
        for (const std::string& name : names) {
            auto source = boot::LuaLoaderDelegateFromZ(name, abs);
            benchmark::DoNotOptimize(source->data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.sourceBytes));
    state.counters["modules"] = static_cast<double>(names.size());
}

void BM_LoadAndCompile(benchmark::State& state) {
    Fixture& f = Data();
    std::vector<std::string> names;
    for (const auto& e : f.entries)
        names.push_back(e.name);
    // One script state serves all iterations, so creating it is not part of the measured cost.
    engine::lua::ScriptRuntime rt;
    lua_State* L = rt.State();
    for (auto _ : state) {
        for (const fs::path& file : f.files)
            boot::UnzipLuaFile(ReadFile(file));
        std::string abs;
        for (const std::string& name : names) {
            auto source = boot::LuaLoaderDelegateFromZ(name, abs);
            // Compiles the chunk without running it and leaves either the function or an error
            // message on the stack.
            if (luaL_loadbuffer(L, source->data(), source->size(), name.c_str()) != 0) {
                state.SkipWithError(lua_tostring(L, -1));
                return;
            }
            // Drops the compiled function; otherwise the Lua stack would grow by one slot per
            // module.
            lua_pop(L, 1);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.sourceBytes));
}

void BM_RawInflate(benchmark::State& state) {
    Fixture& f = Data();
    // A decompressor can be reused for any number of streams, so it is allocated once, outside the
    // timing.
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        for (const auto& e : f.entries) {
            // libdeflate needs room for the whole output up front. Shrinking keeps the vector's
            // capacity, so reallocation stops once the largest module has been seen.
            out.resize(static_cast<std::size_t>(e.originalSize));
            libdeflate_deflate_decompress(d, e.data.data(), e.data.size(), out.data(), out.size(), nullptr);
            benchmark::DoNotOptimize(out.data());
        }
    }
    libdeflate_free_decompressor(d);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.sourceBytes));
}

}  // namespace

// Five repetitions are run and only their summary figures, such as mean and median, are printed.
BENCHMARK(BM_LoadPackages)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadAndCompile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
