#pragma once
// The one download queue of the hot update and the background download.
// A request names a URL relative to its kind's content-delivery root, the
// file to save under (relative to the output root, and the request's key),
// the expected MD5 and size, and a callback called once with the outcome.
// At most a fixed number of requests run at once, each as a frame-sliced
// task on the host component; a failed attempt moves to the next root.
//
// A body is written to a temporary file beside the target, checked, and
// only then renamed over the target, so a cut-short or mismatching body
// never replaces a good file and never lies on disk under the target name.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/UrlFetch.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/tasks/Task.h"

namespace engine {
class GameBehaviour;
}

namespace ResUpdater {

class Downloader {
public:
    enum class DOWN_RES_TYPE { RES = 1, APP_RES = 2, SERVER_LIST = 3, WHOLE_RES = 4 };

    // (isError, err, fn, downloaded bytes or null, md5, size, isContinue)
    using DownloadCallback =
        std::function<void(bool, const std::string&, const std::string&, const std::vector<std::uint8_t>*,
                           const std::optional<std::string>&, int, bool)>;
    // Checks a body before it is saved: none when it is acceptable, else the reason.
    using Validator = std::function<std::optional<std::string>(const std::vector<std::uint8_t>&)>;

    struct Info {
        std::string Url;                          // Relative to the kind's root; may carry a query.
        std::string Fn;                           // Relative to the output root; the key.
        std::optional<std::string> Md5;           // Expected MD5 (lower-case hex); none or "": unchecked.
        int iSize = 0;                            // Expected size; checked when above 0.
        DownloadCallback Callback;                // Called once with the outcome.
        int TryCnt = 0;                           // Attempts started; root index of the next one.
        engine::TaskHandle DownloadCoroutine;     // The running task.
        DOWN_RES_TYPE type = DOWN_RES_TYPE::RES;  // The kind.
        Validator Validate;                       // Optional check of the body before it is saved.
    };

    Downloader(int thread, std::string outputPath, engine::GameBehaviour* host);
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    void StartDownload(Info info);
    // Stops every request; their callbacks are never called.
    void Clear();

    std::size_t RunningCount() const { return downloadings_.size(); }
    // Body bytes received so far by the running attempts of this kind.
    std::uint64_t BytesInFlight(DOWN_RES_TYPE type) const;
    std::size_t PendingCount() const { return pendings_.size(); }
    bool IsRunning(const std::string& fn) const { return downloadings_.contains(fn); }

    // The full URL of the attempt with root index info.TryCnt; "" when the
    // kind's root list has no such root.
    static std::string FullUrl(const Info& info, std::int64_t ticks);
    // Local time in 100-nanosecond units since the start of the year 1.
    static std::int64_t NowTicks();
    // How many attempts a request of this kind gets: the length of the root list it indexes.
    static std::size_t RootCount(DOWN_RES_TYPE type);
    static std::uint64_t BodyCap(const Info& info);  // the body cap of an attempt, 0: the general one
    // The suffix of the temporary file a body is written to before the rename.
    static inline const std::string kPartSuffix = ".part";

private:
    struct Running {
        Info info;                     // The request.
        engine::UrlFetchHandle fetch;  // The attempt's fetch while in flight.
    };
    engine::Task Attempts(std::string fn);
    void Begin(Info info);
    void Finish(const std::string& fn, const std::string& url, std::optional<std::string> error,
                std::vector<std::uint8_t> body);
    // Checks and saves a body; none on success, else the reason.
    std::optional<std::string> Save(const Info& info, const std::vector<std::uint8_t>& body) const;

    int thread_;                                                  // Most requests running at once.
    std::string outputPath_;                                      // Output root.
    engine::Ref<engine::GameBehaviour> host_;                     // Runs the tasks.
    std::map<std::string, Running> downloadings_;                 // Running requests by file name.
    std::vector<Info> pendings_;                                  // Waiting requests, oldest first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // Cleared by the destructor.
};

}  // namespace ResUpdater
