/*
 * Carries a request from the queue to a saved file. StartDownload begins it or lets it wait; Begin
 * enters it in the running map and starts the Attempts task, which tries one root after another
 * and gives a received body to Save. Finish delivers the outcome and starts the next waiting
 * request. After a wait the task looks its request up again by file name, so removing the map
 * entry is enough to cancel it. A callback may start new requests or even destroy the downloader,
 * and the code after it allows for both.
 */
#include "boot/update/Downloader.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "boot/resources/Res.h"
#include "engine/log/Log.h"
#include "engine/scene/GameBehaviour.h"
#include "platform/facade/PlatformHelper.h"

namespace ResUpdater {

namespace fs = std::filesystem;

namespace {

// The length of the list chosen here is also the number of attempts a request gets.
const std::vector<std::string>& Roots(Downloader::DOWN_RES_TYPE type) {
    return type == Downloader::DOWN_RES_TYPE::SERVER_LIST ? Res::CDN_CONF : Res::CDN_MAIN;
}

// A file name from a manifest must stay inside the output root.
bool IsSafeRelative(const std::string& fn) {
    if (fn.empty()) return false;
    fs::path p(fn);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole components are compared, so "lua/../x" is refused although it stays inside the root,
    // while "a..b" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// Status 0 marks the start of an attempt, 1 a saved file and 2 a request that failed for good. The
// other two kinds are not reported.
void Report(Downloader::DOWN_RES_TYPE type, int status, const std::string& url, const std::string& error) {
    Platform::PlatformHelper* facade = Platform::PlatformHelper::GetHelper();
    if (!facade) return;
    // The platform may log or forward what it gets: no password in it.
    const std::string shown = engine::UrlFetch::Redacted(url);
    if (type == Downloader::DOWN_RES_TYPE::RES) facade->GameUpdateAssetEvent(status, shown, error, error);
    if (type == Downloader::DOWN_RES_TYPE::APP_RES) facade->GameResReqEvent(status, shown, error, error);
}

}  // namespace

Downloader::Downloader(int thread, std::string outputPath, engine::GameBehaviour* host)
    : thread_(thread < 1 ? 1 : thread), outputPath_(std::move(outputPath)), host_(host) {}

// The flag goes down first so that a Finish still on the stack, whose callback led here, sees it
// and leaves the members alone.
Downloader::~Downloader() {
    *alive_ = false;
    Clear();
}

std::int64_t Downloader::NowTicks() {
    using namespace std::chrono;
    constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    std::int64_t sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    // The zone offset is in seconds and a second has 10,000,000 units: at the Unix epoch, one hour
    // east of UTC, the result is 621355968000000000 + 36000000000 = 621356004000000000.
    return kUnixEpochTicks + sinceEpoch + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000LL;
}

std::size_t Downloader::RootCount(DOWN_RES_TYPE type) {
    return Roots(type).size();
}

std::string Downloader::FullUrl(const Info& info, std::int64_t ticks) {
    const auto& roots = Roots(info.type);
    if (info.TryCnt < 0 || static_cast<std::size_t>(info.TryCnt) >= roots.size()) return "";
    const std::string& root = roots[static_cast<std::size_t>(info.TryCnt)];
    switch (info.type) {
        case DOWN_RES_TYPE::RES:
            return fmt::format("{}{}/{}?version={}", root, Res::RES_VERSION, info.Url, ticks);
        case DOWN_RES_TYPE::APP_RES:
            return root + info.Url;
        case DOWN_RES_TYPE::WHOLE_RES:
            return fmt::format("{}{}/{}/{}", root, Res::SMALL_RES_PATH_NAME, Res::BUNDLE_ID, info.Url);
        case DOWN_RES_TYPE::SERVER_LIST:
            return fmt::format("{}{}/{}", root, Res::RES_BUNDLE_ID, info.Url);
    }
    return "";
}

void Downloader::StartDownload(Info info) {
    if (downloadings_.contains(info.Fn)) return;  // the running one wins; this callback is never called
    if (downloadings_.size() < static_cast<std::size_t>(thread_)) {
        Begin(std::move(info));
        return;
    }
    // A waiting request with the same key is replaced where it stands: the newer one keeps the
    // place in the queue, and the older callback is dropped uncalled.
    for (Info& p : pendings_)
        if (p.Fn == info.Fn) {
            p = std::move(info);
            return;
        }
    pendings_.push_back(std::move(info));
}

void Downloader::Begin(Info info) {
    std::string fn = info.Fn;
    // The entry must exist before the task starts, because Attempts finds its request through the
    // map and ends at once without it.
    downloadings_[fn] = Running{std::move(info), nullptr};
    if (!host_) {
        // Without a host the callback runs before StartDownload returns.
        Finish(fn, "", std::string("no component to run the download on"), {});
        return;
    }
    engine::TaskHandle handle = host_.Get()->StartCoroutine(Attempts(fn));
    // The request may have ended inside StartCoroutine, so the entry is looked up again before the
    // handle is stored for Clear to stop.
    auto it = downloadings_.find(fn);
    if (it != downloadings_.end() && !it->second.info.DownloadCoroutine)
        it->second.info.DownloadCoroutine = handle;
}

std::uint64_t Downloader::BytesInFlight(DOWN_RES_TYPE type) const {
    std::uint64_t bytes = 0;
    for (const auto& [fn, r] : downloadings_)
        if (r.info.type == type && r.fetch) bytes += r.fetch->downloadedBytes();
    return bytes;
}

void Downloader::Clear() {
    std::map<std::string, Running> running;
    // The map is emptied before anything is aborted, so a task that resumes meanwhile finds no
    // entry and ends without a callback.
    running.swap(downloadings_);
    pendings_.clear();
    for (auto& [fn, r] : running) {
        if (r.fetch) r.fetch->Abort();
        if (host_ && r.info.DownloadCoroutine) host_.Get()->StopCoroutine(r.info.DownloadCoroutine);
    }
}

// The body may not pass the expected size when the request knows it; the
// manifests and the server list are small text files; anything else gets
// the general cap.
std::uint64_t Downloader::BodyCap(const Info& info) {
    if (info.iSize > 0) return static_cast<std::uint64_t>(info.iSize);
    // A WHOLE_RES request counts as a file only when it carries an MD5; the manifest request sets
    // none and so gets the manifest cap.
    const bool isFile = info.type == DOWN_RES_TYPE::RES || (info.type == DOWN_RES_TYPE::WHOLE_RES && info.Md5);
    return isFile ? 0 : engine::UrlFetch::ManifestCap();
}

engine::Task Downloader::Attempts(std::string fn) {
    for (;;) {
        auto it = downloadings_.find(fn);
        if (it == downloadings_.end()) co_return;
        Info& info = it->second.info;
        std::string url = FullUrl(info, NowTicks());
        // Empty when the root list for this kind has no entry at index TryCnt, as with an empty
        // list on the first attempt.
        if (url.empty()) {
            Finish(fn, url,
                   std::string("no content-delivery root for attempt ") + std::to_string(info.TryCnt + 1),
                   {});
            co_return;
        }
        if (!IsSafeRelative(info.Fn)) {
            Finish(fn, url, "file name leaves the output folder: " + info.Fn, {});
            co_return;
        }
        Report(info.type, 0, url, "");
        std::string target = outputPath_ + info.Fn;
        // Raised before the fetch, so from here on TryCnt is the index of the root to try next.
        ++info.TryCnt;
        engine::Log::Info(
            fmt::format("Start Download = {}, targetpath = {}", engine::UrlFetch::Redacted(url), target));
        engine::UrlFetchHandle fetch = engine::UrlFetch::Get(url, BodyCap(info));
        it->second.fetch = fetch;
        engine::Until done{[fetch] { return fetch->isDone(); }};
        co_await done;

        // Clear may have run during the wait, so the iterator and reference from before it are not
        // used again.
        it = downloadings_.find(fn);
        if (it == downloadings_.end()) co_return;  // cleared meanwhile
        it->second.fetch = nullptr;
        Info& current = it->second.info;
        std::optional<std::string> error;
        long code = fetch->responseCode();
        // A real response code outranks the error text, and code 0 leaves the word to it: 404
        // gives "response code=404", 0 with a text gives "web error=" and the text, and 0 without
        // one ends in the last branch as "response code=0".
        if (code != 0 && code != 200)
            error = fmt::format("response code={}", code);
        else if (!fetch->error().empty())
            error = "web error=" + fetch->error();
        else if (code != 200)
            error = fmt::format("response code={}", code);
        // A body that fails its checks or cannot be written counts as a failed attempt, so the
        // next root gets its turn.
        if (!error) error = Save(current, fetch->bytes());
        if (!error) {
            std::vector<std::uint8_t> body = fetch->bytes();
            fetch.reset();
            // After Finish the task touches no member, since the callback may have destroyed the
            // downloader.
            Finish(fn, url, std::nullopt, std::move(body));
            co_return;
        }
        fetch.reset();
        // With two roots, the first failure leaves TryCnt at 1 and the loop goes on to root 1; the
        // second leaves it at 2 and the request fails with the last error.
        if (static_cast<std::size_t>(current.TryCnt) < RootCount(current.type)) continue;
        Finish(fn, url, error, {});
        co_return;
    }
}

std::optional<std::string> Downloader::Save(const Info& info, const std::vector<std::uint8_t>& body) const {
    if (info.Md5 && !info.Md5->empty()) {
        std::string got = ResUtils::ComputeMd5(body);
        if (got != *info.Md5) return fmt::format("md5 mismatch: expected {}, got {}", *info.Md5, got);
        if (info.iSize > 0 && body.size() != static_cast<std::size_t>(info.iSize))
            return fmt::format("size mismatch: expected {}, got {}", info.iSize, body.size());
    }
    if (info.Validate)
        if (auto why = info.Validate(body)) return "rejected: " + *why;

    fs::path target = fs::path(outputPath_ + info.Fn);
    fs::path part = target;
    part += kPartSuffix;
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) return fmt::format("cannot create folder {}: {}", target.parent_path().string(), ec.message());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
        // Closing by hand flushes the buffer, so a full disk shows in the stream state tested
        // next; the destructor would hide it.
        if (out) out.close();
        if (!out) {
            fs::remove(part, ec);
            return "cannot write " + part.string();
        }
    }
    auto written = fs::file_size(part, ec);
    if (ec || written != body.size()) {
        fs::remove(part, ec);
        return "cannot write " + part.string();
    }
    // Both names are in one folder, so the rename needs no copy between file systems and replaces
    // an older target in one step.
    fs::rename(part, target, ec);
    if (ec) {
        // A separate code keeps the rename's own error for the message below.
        std::error_code ignored;
        fs::remove(part, ignored);
        return fmt::format("cannot rename {} to {}: {}", part.string(), target.string(), ec.message());
    }
    return std::nullopt;
}

void Downloader::Finish(const std::string& fn, const std::string& url, std::optional<std::string> error,
                        std::vector<std::uint8_t> body) {
    auto it = downloadings_.find(fn);
    if (it == downloadings_.end()) return;
    // The entry is taken out before the callback runs, so the callback can request the same file
    // again and the slot counts as free.
    Info info = std::move(it->second.info);
    downloadings_.erase(it);
    if (error)
        engine::Log::Error(fmt::format("Download Err\uFF1A{}, fn={}, trycnt={}, url = {}", *error, info.Fn,
                                       info.TryCnt, engine::UrlFetch::Redacted(url)));
    Report(info.type, error ? 2 : 1, url, error.value_or(""));

    std::shared_ptr<bool> alive = alive_;
    // The body pointer is null on failure and otherwise valid only during the call.
    if (info.Callback)
        info.Callback(error.has_value(), error.value_or(""), info.Fn, error ? nullptr : &body, info.Md5,
                      info.iSize, true);
    if (!*alive) return;  // the callback dropped the downloader

    while (!pendings_.empty() && downloadings_.size() < static_cast<std::size_t>(thread_)) {
        Info next = std::move(pendings_.front());
        pendings_.erase(pendings_.begin());
        if (downloadings_.contains(next.Fn)) continue;
        Begin(std::move(next));
        // One finished request starts one successor. If that one ends inside Begin, its own Finish
        // has already taken the next, and its callback may have destroyed this object.
        return;
    }
}

}  // namespace ResUpdater
