/*
 * Turns zipped XML on the content root into text for a callback, one fetch at a time. The two
 * public loaders check their arguments and start a coroutine on the given behaviour; each
 * coroutine waits for its fetch, tests it with FetchFailed and passes the bytes to HandOver, which
 * unpacks, cleans and delivers them. HandOver lets its exceptions out, and the coroutines turn
 * them into one logged line. A pack first needs its list fetched and checked before the files are
 * requested.
 */
#include "config/framework/XmlLoader.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "boot/resources/Res.h"
#include "config/framework/PackEntries.h"
#include "core/log/GameLogger.h"
#include "engine/io/SafePath.h"
#include "engine/io/ZipArchive.h"
#include "engine/log/Log.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/text/Utf.h"

namespace Config {

namespace {

void LogLoadError(const std::string& text) {
    Utils::GameLogger::LogError("XmlLoader: " + text);
}

// Returns true when the fetch carries an error, after logging it, so a caller has only to stop. It
// must be called after the fetch is done.
bool FetchFailed(const engine::UrlFetch& fetch, const std::string& step) {
    if (fetch.error().empty()) return false;
    LogLoadError(fmt::format("cannot fetch {} ({}): {}", fetch.url(), step, fetch.error()));
    return true;
}

// Opens the fetched bytes as an archive and hands its first entry's text to
// the processor. An archive without entries is logged and skipped.
void HandOver(std::vector<std::uint8_t> bytes, const std::string& filePath, const std::string& name,
              const XmlLoader::ProcessXml& processor) {
    // The length is taken before the move, because the log line below still needs it afterwards.
    const std::size_t length = bytes.size();
    auto archive = engine::Zip::Archive::FromBytes(std::move(bytes), filePath);
    if (archive->EntryCount() == 0) {
        const std::string failure = fmt::format("{}: the archive has no entries", filePath);
        engine::Log::Info(fmt::format("{},length={}, exception={}", filePath, length, failure));
        return;
    }
    // The inner block frees the unpacked entry before the processor runs; only the cleaned copy in
    // text lives on. The view raw points into entry and must not leave the block.
    std::string text;
    {
        const std::vector<std::uint8_t> entry = archive->ReadEntry(0);
        std::string_view raw(reinterpret_cast<const char*>(entry.data()), entry.size());
        // Drops the three-byte mark so the text starts with markup: EF BB BF 3C becomes "<".
        if (raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
        text = engine::SanitizeUtf8(raw);
    }
    processor(text, name);
    archive->Close();
}

}  // namespace

engine::TaskHandle XmlLoader::LoadPack(std::string pack, engine::GameBehaviour* behaviour, ProcessXml processor,
                                       LoadDone done) {
    // The message names the processor when it is unset, even if the behaviour is null too;
    // "component" means that only the behaviour is missing.
    if (!processor || !behaviour) {
        LogLoadError(fmt::format("no {} for pack {}; nothing is loaded", processor ? "component" : "processor",
                                 engine::QuotedForMessage(pack)));
        return {};
    }
    return behaviour->StartCoroutine(loadAsync(std::move(pack), std::move(processor), std::move(done)));
}

engine::TaskHandle XmlLoader::LoadZippedXmlFile(std::string fpath, engine::GameBehaviour* behaviour,
                                                ProcessXml processor) {
    if (!processor || !behaviour) {
        LogLoadError(fmt::format("no {} for {}; nothing is loaded", processor ? "component" : "processor",
                                 engine::QuotedForMessage(fpath)));
        return {};
    }
    return behaviour->StartCoroutine(loadAsyncFile(std::move(fpath), std::move(processor)));
}

// The parameters are taken by value because the coroutine outlives the call that created it;
// references would dangle after the first wait.
engine::Task XmlLoader::loadAsync(std::string pack, ProcessXml processor, LoadDone done) {
    engine::UrlFetchHandle fetch = engine::UrlFetch::Get(ResUpdater::Res::GetResPath(pack + "/entry.txt"));
    engine::Until listed{[fetch] { return fetch->isDone(); }};
    co_await listed;
    if (FetchFailed(*fetch, "entry.txt")) co_return;

    // Every name is checked before the first file is requested, so one bad name at the end of the
    // list stops the pack before the processor has seen anything. Slashes are changed first, so
    // the check sees the form that is fetched: "ui\main.zip" is checked as "ui/main.zip".
    std::vector<std::string> names;
    try {
        names = SplitEntryNames(fetch->text());
        for (std::string& name : names) {
            std::replace(name.begin(), name.end(), '\\', '/');
            CheckXmlFileName(name);
        }
    } catch (const std::exception& e) {
        LogLoadError(fmt::format("pack {}: {}", engine::QuotedForMessage(pack), e.what()));
        co_return;
    }
    fetch.reset();

    for (const std::string& name : names) {
        const std::string path = pack + "/" + name;
        engine::UrlFetchHandle file = engine::UrlFetch::Get(ResUpdater::Res::GetResPath(path));
        engine::Until fetched{[file] { return file->isDone(); }};
        co_await fetched;
        if (FetchFailed(*file, fmt::format("file {}", engine::QuotedForMessage(name)))) co_return;
        try {
            std::vector<std::uint8_t> bytes = file->bytes();
            file.reset();
            // The processor receives the name as listed, without the pack prefix; the prefixed
            // path serves only the fetch and the messages.
            HandOver(std::move(bytes), path, name, processor);
        } catch (const std::exception& e) {
            LogLoadError(e.what());
            co_return;
        }
    }
    // Reached only when no file failed. An empty list skips the loop and still counts as done.
    if (done) done();
}

engine::Task XmlLoader::loadAsyncFile(std::string file, ProcessXml processor) {
    engine::UrlFetchHandle fetch = engine::UrlFetch::Get(ResUpdater::Res::GetResPath(file));
    engine::Until fetched{[fetch] { return fetch->isDone(); }};
    co_await fetched;
    if (FetchFailed(*fetch, fmt::format("file {}", engine::QuotedForMessage(file)))) co_return;
    try {
        std::vector<std::uint8_t> bytes = fetch->bytes();
        fetch.reset();
        // The same path serves for messages and as the name given to the processor.
        HandOver(std::move(bytes), file, file, processor);
    } catch (const std::exception& e) {
        LogLoadError(e.what());
    }
}

}  // namespace Config
