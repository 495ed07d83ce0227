// cfgtool segments PACKDIR
// cfgtool dump PACKDIR
// cfgtool fixture --out DIR
//
// dump loads the pack as the authoring tool does (LoadPackByDirectory with
// the table dispatcher) and prints each known table's row count, every load
// problem, and a summary line "N tables, E errors, W warnings" (N: the
// tables the pack held). A failure that ends the load is printed and exits 1.
//
// segments prints the segments of a table pack in load order: the names of
// "entry.txt" when the folder has one, otherwise its "*.zip" archives in the
// order LoadPackByDirectory takes them. For each segment: its name, its
// inflated size and the first table name ReadCfg meets in it, with that
// table's row count. (Without the table classes the rows cannot be skipped,
// so later tables of a segment stay unnamed.)
//
// fixture writes the synthesised valid pack of every table of the schema
// (config/fixtures/PackSynth.h) into DIR, which dump loads with no load
// problem. The pack replaces DIR whole (written beside it, then swapped
// in); a DIR holding anything but pack files is refused.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "config/CSVProcessor.h"
#include "config/TableRoutes.h"
#include "config/fixtures/PackSynth.h"
#include "config/fixtures/TableModels.h"
#include "config/framework/CSVLoader.h"
#include "config/framework/PackEntries.h"
#include "config/framework/Stream.h"
#include "engine/cli/CommandLine.h"
#include "engine/io/ZipArchive.h"
#include "engine/log/Progress.h"

namespace {

namespace fs = std::filesystem;

struct Segment {
    std::string name;  // N: the archive is N.zip.
    fs::path archive;  // Where it lies.
};

std::vector<Segment> SegmentsOf(const fs::path& dir) {
    std::vector<Segment> out;
    const fs::path list = dir / "entry.txt";
    if (fs::is_regular_file(list)) {
        std::ifstream in(list, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& name : Config::SplitEntryNames(text)) {
            Config::CheckSegmentName(name);
            out.push_back({name, dir / (name + ".zip")});
        }
        return out;
    }
    for (const fs::path& file : Config::CSVLoader::ListSegmentArchives(dir))
        out.push_back({file.stem().string(), file});
    return out;
}

void PrintSegment(const Segment& s) {
    auto archive = engine::Zip::Archive::FromFile(s.archive, s.archive.filename().string());
    const auto index = archive->FindEntry(s.name, true);
    if (!index) throw Config::PackLoadError(fmt::format("{}: no entry named [{}]", archive->name(), s.name));
    std::uint64_t size = 0;
    {
        auto entry = archive->OpenEntry(*index);
        while (!entry->NextChunk().empty()) {
        }
        size = entry->inflatedSoFar();
    }
    std::vector<std::unique_ptr<Config::SegmentReader>> readers;
    readers.push_back(Config::SegmentReader::FromEntry(archive->OpenEntry(*index)));
    Config::Stream stream(std::move(readers));
    std::string first = "no table";
    if (const auto table = stream.ReadCfg()) {
        const std::int32_t rows = stream.ReadInt32();
        first = fmt::format("first table {} ({} rows)", *table, rows < 0 ? 0 : rows);
    }
    std::fputs(fmt::format("{}: {} bytes, {}\n", s.name, size, first).c_str(), stdout);
}

void Dump(const fs::path& dir) {
    // A large pack takes a while: say how many segments are read.
    Config::CSVLoader::Processor = [](Config::Stream& stream) {
        engine::Progress progress("cfgtool: reading segments", stream.segmentCount());
        stream.OnNextSegment = [&progress](const Config::Stream& s) { progress.Update(s.currentIndex()); };
        EffectorCfg::CSVProcessor::Process(stream);
        stream.OnNextSegment = nullptr;
    };
    Config::CSVLoader::LoadPackByDirectory(dir);
    const Config::LoadErrors& problems = EffectorCfg::CSVProcessor::Errors;
    std::size_t loaded = 0;
    for (const Config::TableRoute& r : Config::TableRoutes()) {
        if (r.loaded()) {
            ++loaded;
            std::fputs(fmt::format("{}: {} rows\n", r.name, r.rowCount()).c_str(), stdout);
        } else {
            std::fputs(fmt::format("{}: not in the pack\n", r.name).c_str(), stdout);
        }
    }
    for (const Config::LoadError& w : problems.Warns)
        std::fputs(fmt::format("warning: {}\n", w.ToString()).c_str(), stdout);
    for (const Config::LoadError& e : problems.Errors)
        std::fputs(fmt::format("error: {}\n", e.ToString()).c_str(), stdout);
    std::fputs(fmt::format("{} tables, {} errors, {} warnings\n", loaded, problems.Errors.size(),
                           problems.Warns.size())
                   .c_str(),
               stdout);
}

void Fixture(const fs::path& dir) {
    const auto pack = Config::Fixtures::SynthPack::Make({&Config::Fixtures::TableModels()});
    pack.Pack().ReplaceFolder(dir);
    std::size_t rows = 0;
    for (const auto& t : pack.tables)
        rows += t.rows.size();
    std::fputs(fmt::format("{}: {} tables, {} rows, {} segments\n", dir.string(), pack.tables.size(), rows,
                           pack.segments.size())
                   .c_str(),
               stdout);
}

cli::Program CommandLine() {
    cli::Program p("cfgtool", "", "Reads configuration table packs as the host loads them, and writes one.");
    p.AddCommand("segments", "PACKDIR",
                 "prints the pack's segments in load order (the names of entry.txt,\n"
                 "else its *.zip archives by name), each with its inflated size and\n"
                 "its first table with that table's row count")
        .Operands(1, 1);
    p.AddCommand("dump", "PACKDIR",
                 "loads the pack through the table dispatcher and prints each table's\n"
                 "row count (or \"not in the pack\"), every load problem, and a summary\n"
                 "line \"N tables, E errors, W warnings\"")
        .Operands(1, 1)
        .Example("cfgtool dump Assets/StreamingAssets/config");
    p.AddCommand("fixture", "", "writes a synthesised valid pack of every table of the schema into\nDIR, which dump loads with 0 errors and 0 warnings")
        .Required("--out", "DIR", "the folder the pack replaces whole: absent, or holding a pack only")
        .Example("cfgtool fixture --out /tmp/pack && cfgtool dump /tmp/pack");
    p.ExitCodes("0 done, 1 the pack cannot be read or its load failed (printed),\n2 bad usage.");
    return p;
}

int Run(const cli::Args& args) {
    if (args.command() == "fixture") {
        const std::string out = *args.Value("--out");
        if (fs::exists(out) && !fs::is_directory(out)) throw cli::FileError(out, "is not a folder");
        Fixture(out);
        return cli::kExitOk;
    }
    const std::string& pack = args.operands()[0];
    cli::RequireFolder(pack);
    if (args.command() == "dump") {
        Dump(pack);
        return cli::kExitOk;
    }
    const std::vector<Segment> segments = SegmentsOf(pack);
    if (segments.empty()) throw Config::PackLoadError(fmt::format("{}: no segments", pack));
    for (const Segment& s : segments)
        PrintSegment(s);
    return cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    return CommandLine().Run(argc, argv, Run);
}
