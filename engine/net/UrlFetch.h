#pragma once
// Fetch by URL: GET and form POST over http(s):// (libcurl's multi
// interface, never blocking the frame), and reads of file:// URLs and plain
// paths. A request completes only inside a later UrlFetch::PollAll call,
// which the frame driver makes once a frame, so a task that starts a fetch
// always resumes on a later frame.
//
// Certificate and host-name checks are always on. The CA bundle is the
// system's unless the setting "fetch.caFile" names one. Other settings,
// read when a request starts: "fetch.timeoutSeconds" (the whole transfer,
// default 120, 0: no limit; a response that declares its size gets at
// least that size at the low-speed floor below, so a large file on a slow
// line can still finish), "fetch.connectTimeoutSeconds" (default 15),
// "fetch.lowSpeedBytesPerSecond" and "fetch.lowSpeedSeconds" (default: a
// transfer slower than 1024 bytes a second for 30 seconds fails, which also
// ends a server that never answers; 0 turns it off), "fetch.maxBodyBytes"
// (the body cap of requests that give none, default 256 MiB) and
// "fetch.proxy" (default none; proxy environment variables are not read).
// A body past its cap fails the request with "the body is larger than N
// bytes", a transfer past its time limit with "the transfer took longer
// than N seconds"; neither keeps any of the body. Main thread only.
//
// Result rules: error() is empty exactly when the fetch succeeded. An HTTP
// status of 400 or above is an error ("HTTP error 404") and the body is
// still kept in bytes(). A local read that succeeds reports response code
// 200; one that fails reports 0 and the reason.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/SettingTable.h"

namespace engine {

class UrlFetch;
using UrlFetchHandle = std::shared_ptr<UrlFetch>;
using FormFields = std::vector<std::pair<std::string, std::string>>;

class UrlFetch {
public:
    static constexpr std::uint64_t kDefaultMaxBodyBytes = SettingDefault<"fetch.maxBodyBytes">();
    static constexpr std::uint64_t kDefaultMaxManifestBytes = SettingDefault<"fetch.maxManifestBytes">();
    static constexpr double kDefaultTimeoutSeconds = SettingDefault<"fetch.timeoutSeconds">();
    static constexpr std::int64_t kDefaultLowSpeedBytesPerSecond = SettingDefault<"fetch.lowSpeedBytesPerSecond">();

    // The time limit of a transfer from the settings: "fetch.timeoutSeconds",
    // or for a response of a declared size the larger of that and the size
    // at "fetch.lowSpeedBytesPerSecond". 0: no limit.
    static double TimeLimitSeconds(std::optional<std::uint64_t> declaredBytes);

    // maxBodyBytes 0: the setting "fetch.maxBodyBytes".
    static UrlFetchHandle Get(std::string url, std::uint64_t maxBodyBytes = 0);
    // The cap for small text files (manifests, redirect files, the server
    // list): the setting "fetch.maxManifestBytes", default 1 MiB.
    static std::uint64_t ManifestCap();
    // The URL with any password replaced by "***" ("http://user:***@host/"),
    // for log lines and messages.
    static std::string Redacted(std::string_view url);
    // A POST with an application/x-www-form-urlencoded body of the fields.
    // Only http(s) URLs can be posted to; others complete with an error.
    static UrlFetchHandle Post(std::string url, const FormFields& fields);

    // Advances every transfer and delivers finished requests: isDone turns
    // true and the completion callbacks run, in the order they were added.
    // Main thread; the frame driver calls it once a frame.
    static void PollAll();
    // Requests started and not yet delivered.
    static std::size_t PendingCount();
    // Aborts every request in flight (shutdown, tests). Their completions
    // are delivered by the next PollAll.
    static void AbortAll();

    // Blocking read of a plain path or a file:// URL: the bytes, or none
    // with the reason in *error when given. Other URLs give none.
    static std::optional<std::vector<std::uint8_t>> ReadBytesSync(std::string_view pathOrFileUrl,
                                                                  std::string* error = nullptr);

    // key=value pairs joined by "&", each side percent-encoded (space as
    // "+"), so "+", "&", "=" and "%" in a value arrive intact.
    static std::string EncodeForm(const FormFields& fields);

    // A response replayed through the same header and body handlers and
    // result rules as a transfer, without one: each header line as the
    // transfer hands it over (status lines included), then the body chunks
    // until the handler refuses one. `status` is the final response code,
    // `transferOk` whether the transfer itself ended well. For the fuzz
    // target and tests; the request is done on return.
    static UrlFetchHandle Replay(const std::vector<std::string>& headerLines,
                                 const std::vector<std::string>& bodyChunks, long status, bool transferOk,
                                 std::uint64_t maxBodyBytes);

    ~UrlFetch();
    UrlFetch(const UrlFetch&) = delete;
    UrlFetch& operator=(const UrlFetch&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // Runs when the request completes; at once when it already has.
    void OnComplete(std::function<void()> callback);
    // Stops the transfer; the request completes on the next PollAll with
    // the error "aborted". No effect once done.
    void Abort();

    long responseCode() const { return responseCode_; }
    const std::string& error() const { return error_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    // Response headers of the final response, names as sent.
    const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }
    // The first header of that name (case-insensitive), "" when absent.
    std::string GetResponseHeader(std::string_view name) const;

    std::uint64_t downloadedBytes() const { return downloaded_; }
    std::optional<std::uint64_t> totalBytes() const { return total_; }  // when the size is known
    // downloaded / total in [0, 1]; 1 once done; 0 while the size is unknown.
    float progress() const;

    struct Impl;  // transfer machinery, in the .cpp

private:
    enum class Kind { Http, Local, Failed };
    UrlFetch(std::string url, Kind kind);
    friend struct Impl;

    std::string url_;                                           // As given.
    Kind kind_;                                                 // How the request is carried out.
    bool done_ = false;                                         // Delivered by PollAll.
    bool finished_ = false;                                     // Result complete, waiting for delivery.
                                                                // Abort was called before completion.
    long responseCode_ = 0;                                     // HTTP status, or 200/0 for local reads.
    std::string error_;                                         // Empty on success.
    std::vector<std::uint8_t> bytes_;                           // The body.
    std::vector<std::pair<std::string, std::string>> headers_;  // Final response's headers.
    std::uint64_t downloaded_ = 0;                              // Body bytes so far.
    std::uint64_t maxBody_ = kDefaultMaxBodyBytes;              // Body cap.
    bool overCap_ = false;                                      // The body went past the cap.
    std::optional<std::uint64_t> total_;                        // Body size when announced.
    std::vector<std::function<void()>> callbacks_;              // Run at delivery.
    void* easy_ = nullptr;                                      // The libcurl easy handle while in flight.
    std::chrono::steady_clock::time_point started_;             // When the transfer started.
    double timeLimit_ = 0;                                      // Seconds without a declared size; 0: none.
    std::int64_t lowSpeed_ = 0;  // Floor the declared size is timed at; 0: none.
    std::string postBody_;                                      // Kept alive for libcurl.
    char errorBuffer_[256] = {};                                // libcurl's detailed error text.
};

}  // namespace engine
