/*
 * Gathers the segments of a pack as readers over open zip archives and passes them, as one stream,
 * to the installed Processor. LoadPack starts loadAsync, which fetches the segment list and then
 * each archive, waiting between frames; LoadPackByDirectory does the same work at once on local
 * files. Both meet in Process, which ends the stream before it closes the archives. The task turns
 * errors into log lines, while the directory path lets them reach its caller.
 */
#include "config/framework/CSVLoader.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "boot/resources/Res.h"
#include "config/framework/PackEntries.h"
#include "core/log/GameLogger.h"
#include "engine/io/SafePath.h"
#include "engine/io/ZipArchive.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/text/Ascii.h"

namespace Config {

namespace {

using Archives = std::vector<std::unique_ptr<engine::Zip::Archive>>;
using Readers = std::vector<std::unique_ptr<SegmentReader>>;

// Segment N of an open archive: the entry named N, letter case ignored.
std::unique_ptr<SegmentReader> OpenSegment(const engine::Zip::Archive& archive, const std::string& name) {
    const auto index = archive.FindEntry(name, true);
    if (!index)
        throw PackLoadError(fmt::format("{}: no entry named {}", archive.name(), engine::QuotedForMessage(name)));
    // Inflated whole when the stream reaches it: values are then read
    // straight from one buffer.
    return SegmentReader::FromEntry(archive.OpenEntryWhole(*index));
}

// The stream over the readers goes to the processor; readers go before
// their archives, which close in opening order.
void Process(Readers readers, Archives& archives) {
    {
        Stream stream(std::move(readers));
        CSVLoader::Processor(stream);
    }
    // Skipped when Processor raises; the archives are then destroyed with the caller's vector,
    // after the stream has gone.
    for (auto& archive : archives)
        archive->Close();
}

void LogLoadError(const std::string& text) {
    Utils::GameLogger::LogError("CSVLoader: " + text);
}

// True means the failure is already logged, so the caller only has to stop.
bool FetchFailed(const engine::UrlFetch& fetch, const std::string& step) {
    if (fetch.error().empty()) return false;
    LogLoadError(fmt::format("cannot fetch {} ({}): {}", fetch.url(), step, fetch.error()));
    return true;
}

// "A.ZIP" passes. A file named just ".zip" does not, since the standard library gives it no
// extension.
bool IsZipName(const std::filesystem::path& file) {
    return engine::EqualNoCase(file.extension().string(), ".zip");
}

}  // namespace

engine::TaskHandle CSVLoader::LoadPack(std::string pack, engine::GameBehaviour* behaviour) {
    // loadAsync does not repeat this test. If Processor is cleared while a load is running,
    // calling the empty function raises std::bad_function_call, which the task logs as a failure
    // of the pack.
    if (!Processor) {
        LogLoadError(fmt::format("no Processor is set; pack {} is not loaded", engine::QuotedForMessage(pack)));
        return {};
    }
    if (!behaviour) {
        LogLoadError(fmt::format("no component to run the load of pack {}", engine::QuotedForMessage(pack)));
        return {};
    }
    return behaviour->StartCoroutine(loadAsync(std::move(pack)));
}

// `pack` is taken by value because the task goes on after the caller has returned, when a
// reference could dangle.
engine::Task CSVLoader::loadAsync(std::string pack) {
    // 1. "entry.txt".
    engine::UrlFetchHandle fetch = engine::UrlFetch::Get(ResUpdater::Res::GetResPath(pack + "/entry.txt"));
    // The condition holds its own copy of the handle, so the fetch stays alive while the task
    // waits.
    engine::Until listed{[fetch] { return fetch->isDone(); }};
    co_await listed;
    if (FetchFailed(*fetch, "entry.txt")) co_return;

    // 2. The segment names, every one checked before a path is built.
    std::vector<std::string> names;
    // Splitting and checking share one try, so a single bad name ends the load before the first
    // archive is requested.
    try {
        names = SplitEntryNames(fetch->text());
        for (const std::string& name : names)
            CheckSegmentName(name);
    } catch (const std::exception& e) {
        LogLoadError(fmt::format("pack {}: {}", engine::QuotedForMessage(pack), e.what()));
        co_return;
    }
    fetch.reset();

    // 3. One segment after the other, one fetch in flight. Archives are
    // declared before the readers so that the readers go first.
    Archives archives;
    Readers readers;
    for (const std::string& name : names) {
        // For pack "tables" and name "a" this is "tables/a.zip", in which the entry "a" is then
        // looked up.
        const std::string path = pack + "/" + name + ".zip";
        engine::UrlFetchHandle segment = engine::UrlFetch::Get(ResUpdater::Res::GetResPath(path));
        engine::Until fetched{[segment] { return segment->isDone(); }};
        co_await fetched;
        if (FetchFailed(*segment, fmt::format("segment {}", engine::QuotedForMessage(name)))) co_return;
        try {
            auto archive = engine::Zip::Archive::FromBytes(segment->bytes(), path);
            segment.reset();
            // Readers are added in the order of entry.txt, which is thus the order the stream
            // receives them in.
            readers.push_back(OpenSegment(*archive, name));
            archives.push_back(std::move(archive));
        } catch (const std::exception& e) {
            LogLoadError(e.what());
            co_return;
        }
    }

    // 4 to 6. The processor, the archives closed, then Done.
    try {
        Process(std::move(readers), archives);
    } catch (const std::exception& e) {
        LogLoadError(fmt::format("pack {}: {}", engine::QuotedForMessage(pack), e.what()));
        co_return;
    }
    // The archives are destroyed before Done runs, so the callback does not find the pack still
    // held by this task.
    archives.clear();
    // Outside the try: an exception from Done is not logged here as a load error.
    if (Done) Done();
}

std::vector<std::filesystem::path> CSVLoader::ListSegmentArchives(const std::filesystem::path& packDir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    std::filesystem::directory_iterator it(packDir, ec);
    if (ec) throw PackLoadError(fmt::format("cannot list the pack folder {}: {}", packDir.string(), ec.message()));
    // Only opening the folder reports through `ec`; a failure while stepping through it raises
    // std::filesystem::filesystem_error.
    for (const auto& entry : it) {
        // An entry whose type cannot be read counts as not regular and is passed over.
        std::error_code typeError;
        if (entry.is_regular_file(typeError) && IsZipName(entry.path())) files.push_back(entry.path());
    }
    // Directory iteration has no fixed order. Whole file names are compared as text, extension
    // included, so "10.zip" comes before "2.zip" and "a-b.zip" before "a.zip".
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

void CSVLoader::LoadPackByDirectory(const std::filesystem::path& packDir) {
    if (!Processor) throw std::logic_error("CSVLoader: no Processor is set");
    Archives archives;
    Readers readers;
    for (const auto& file : ListSegmentArchives(packDir)) {
        auto archive = engine::Zip::Archive::FromFile(file);
        // The stem drops the extension in whatever case it is written: "map.ZIP" is searched for
        // an entry "map".
        readers.push_back(OpenSegment(*archive, file.stem().string()));
        archives.push_back(std::move(archive));
    }
    Process(std::move(readers), archives);
}

}  // namespace Config
