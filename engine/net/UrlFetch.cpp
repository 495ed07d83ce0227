/*
 * Fetches web URLs through one shared libcurl multi handle and reads local files, delivering both
 * through the same poll. Get and Post classify the URL, add the request to the active list and
 * start it or mark it failed. PollAll then drives the transfers, applies time limits, marks
 * settled requests done and runs their callbacks. finished_ means the outcome is settled, done_
 * that it has been delivered. The list and the multi handle have no lock, so calls must not
 * overlap from several threads.
 */
#include "engine/net/UrlFetch.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/text/Ascii.h"
#include "engine/text/Escapes.h"

namespace engine {

namespace {

// file:///abs/path, file://localhost/abs/path, or the "file://" + folder
// form that callers build by concatenation, where the folder may be
// relative ("file://./persistent/x"). Valid %XX escapes are decoded.
std::string PathFromFileUrl(std::string_view url) {
    std::string_view rest = url.substr(7);
    if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
    return PercentDecode(rest);
}

enum class UrlKind { Http, Local, Unsupported };

// Sorts a URL by its prefix, ignoring case. localPath must not be null and is written only when
// the answer is Local.
UrlKind Classify(std::string_view url, std::string* localPath) {
    if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) return UrlKind::Http;
    if (StartsWithNoCase(url, "file://")) {
        *localPath = PathFromFileUrl(url);
        return UrlKind::Local;
    }
    const std::size_t scheme = url.find("://");
    if (scheme != std::string_view::npos && url.substr(0, scheme).find('/') == std::string_view::npos) {
        return UrlKind::Unsupported;
    }
    *localPath = std::string(url);
    return UrlKind::Local;
}

std::string OverCapText(std::uint64_t cap) {
    return fmt::format("the body is larger than {} bytes", cap);
}

std::string OverTimeText(double seconds) {
    return fmt::format("the transfer took longer than {:g} second{}", seconds, seconds == 1.0 ? "" : "s");
}

double TimeoutSetting() {
    // A negative setting becomes 0, which TimeLimit and CheckTimeLimit treat as no limit.
    return std::max(0.0, GetSetting<"fetch.timeoutSeconds">());
}

std::int64_t LowSpeedSetting() {
    return GetSetting<"fetch.lowSpeedBytesPerSecond">();
}

// The limit: the setting, or the declared size at the low-speed floor when
// that is longer.
double TimeLimit(double setting, std::int64_t lowSpeed, std::optional<std::uint64_t> declared) {
    if (setting <= 0) return 0;
    if (!declared || lowSpeed <= 0) return setting;
    // With a setting of 60 seconds and a floor of 1000 bytes per second, a declared 300000 bytes
    // raises the limit to 300 seconds, while 30000 bytes leaves it at 60.
    return std::max(setting, static_cast<double>(*declared) / static_cast<double>(lowSpeed));
}

std::uint64_t SettingBytes(const SettingRow& row) {
    const std::int64_t v = SettingInt(row);
    // Zero or a negative value falls back to the row's default instead of meaning "no cap".
    return v > 0 ? static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(row.intDefault);
}

// Reads a whole regular file of at most `cap` bytes; false with the reason
// on failure.
bool ReadLocalFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error,
                   std::uint64_t cap = UINT64_MAX) {
    out.clear();
    if (path.empty()) {
        error = "cannot read file: the path is empty";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = fmt::format("cannot read file \"{}\": {}", path, std::strerror(errno));
        return false;
    }
    struct stat st {};
    // Testing the open descriptor rather than the path makes sure that the file checked is the one
    // read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = fmt::format("cannot read file \"{}\": not a regular file", path);
        ::close(fd);
        return false;
    }
    if (static_cast<std::uint64_t>(st.st_size) > cap) {
        error = fmt::format("cannot read file \"{}\": {}", path, OverCapText(cap));
        ::close(fd);
        return false;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[64 * 1024];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before it returned data, so it is simply repeated.
            if (errno == EINTR) continue;
            error = fmt::format("cannot read file \"{}\": {}", path, std::strerror(errno));
            ::close(fd);
            // Drops what was read so far, so a failed call leaves no partial content in out.
            out.clear();
            return false;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > cap) {  // the file grew while being read
            error = fmt::format("cannot read file \"{}\": {}", path, OverCapText(cap));
            ::close(fd);
            out.clear();
            return false;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return true;
}

}  // namespace

// The shared state and libcurl handling behind UrlFetch. The active list holds a handle to each
// request started by Get or Post until Poll delivers it, so a transfer goes on even if the caller
// drops its own handle.
struct UrlFetch::Impl {
    CURLM* multi = nullptr;
    std::vector<UrlFetchHandle> active;  // Started, not yet delivered, in start order.
    bool polling = false;                // Guards against PollAll from a callback.

    Impl() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~Impl() {
        // Teardown runs from the inside out: the easy handles leave the multi handle before it is
        // cleaned up, and libcurl itself is shut down last.
        for (auto& request : active)
            Release(*request);
        active.clear();
        curl_multi_cleanup(multi);
        curl_global_cleanup();
    }

    static Impl& Get() {
        static Impl impl;
        return impl;
    }

    // Takes the transfer out of the multi handle and frees it. Clearing easy_ makes a second call
    // harmless and shows the other methods that no transfer is running.
    void Release(UrlFetch& r) {
        if (!r.easy_) return;
        curl_multi_remove_handle(multi, static_cast<CURL*>(r.easy_));
        curl_easy_cleanup(static_cast<CURL*>(r.easy_));
        r.easy_ = nullptr;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& r = *static_cast<UrlFetch*>(user);
        const size_t n = size * count;
        // A chunk is taken whole or not at all: with a cap of 100 and 90 bytes stored, a chunk of
        // 20 stores nothing and sets overCap_, which lets Conclude name the cap as the reason.
        if (r.downloaded_ + n > r.maxBody_) {
            r.overCap_ = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        r.bytes_.insert(r.bytes_.end(), data, data + n);
        r.downloaded_ += n;
        // The declared length is looked up when body data arrives. A negative answer means it is
        // unknown and leaves total_ empty; under Replay easy_ is null, so libcurl is not asked at
        // all.
        if (!r.total_ && r.easy_) {
            curl_off_t length = -1;
            if (curl_easy_getinfo(static_cast<CURL*>(r.easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
                    CURLE_OK &&
                length >= 0) {
                r.total_ = static_cast<std::uint64_t>(length);
            }
        }
        return n;
    }

    // Receives one header line per call, status lines and the closing blank line included.
    // Returning n accepts the line even when nothing is stored from it; a different count would
    // make libcurl end the transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& r = *static_cast<UrlFetch*>(user);
        const size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        if (StartsWithNoCase(line, "http/")) {
            // A new response (after a redirect or a 100 Continue): only the
            // final one counts.
            r.headers_.clear();
            r.bytes_.clear();
            r.downloaded_ = 0;
            r.total_.reset();
            return n;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return n;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        // Repeated names stay separate entries in order of arrival.
        r.headers_.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        return n;
    }

    // Sets up an easy handle and adds it to the multi handle; the transfer itself is driven by
    // Poll. postBody is null for a GET. If the start fails, the request is settled through Fail
    // and still delivered by a poll.
    void StartHttp(UrlFetch& r, const std::string* postBody) {
        CURL* easy = curl_easy_init();
        if (!easy) {
            Fail(r, "cannot start a transfer");
            return;
        }
        r.easy_ = easy;
        curl_easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
        // Lets Poll get from a finished easy handle back to its request. The raw pointers given to
        // libcurl stay valid because the active list holds the request while its transfer runs.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &r);
        // Keeps libcurl from using signals for its timeouts, which would be a problem in a program
        // with several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // libcurl writes here during the transfer, so the buffer has to live in the request and
        // not in this function.
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorBuffer_);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &r);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        // Only web protocols, also after a redirect: a server must not be
        // able to turn a fetch into a read of a local file.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 requires the certificate to name the requested host, in addition to the
        // chain check above.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        const std::string caFile = GetSetting<"fetch.caFile">();
        if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
        // Proxies come from the settings like everything else; an empty
        // value also stops libcurl from reading proxy environment variables.
        const std::string proxy = GetSetting<"fetch.proxy">();
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
        const double connectTimeout = GetSetting<"fetch.connectTimeoutSeconds">();
        // Zero or less leaves libcurl's own connect timeout in force. The option takes
        // milliseconds, so 2.5 seconds becomes 2500.
        if (connectTimeout > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout * 1000));
        // The whole transfer's limit is kept here (Poll), since it depends
        // on the size the response declares.
        r.started_ = std::chrono::steady_clock::now();
        r.timeLimit_ = TimeoutSetting();
        r.lowSpeed_ = LowSpeedSetting();
        // A stalled or trickling server fails instead of holding the
        // request (and whatever waits for it) forever.
        const std::int64_t lowSpeed = r.lowSpeed_;
        const std::int64_t lowSpeedTime = GetSetting<"fetch.lowSpeedSeconds">();
        // Zero or less in either setting leaves the stall check off. With only the time at 0, the
        // speed still stretches the limit in TimeLimit.
        if (lowSpeed > 0 && lowSpeedTime > 0) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(lowSpeed));
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(lowSpeedTime));
        }
        // Refused up front when the announced length is past the cap; the
        // body callback enforces it for bodies of unknown length.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBody_));
        if (postBody) {
            // CURLOPT_POSTFIELDS keeps a pointer and makes no copy, so the body has to stay in the
            // request, unchanged, until the transfer ends.
            r.postBody_ = *postBody;
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.postBody_.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.postBody_.data());
        }
        const CURLMcode added = curl_multi_add_handle(multi, easy);
        if (added != CURLM_OK) {
            // The handle never joined the multi handle, so it is freed directly and not through
            // Release, which would first try to remove it.
            curl_easy_cleanup(easy);
            r.easy_ = nullptr;
            Fail(r, curl_multi_strerror(added));
        }
    }

    // Settles a request that has no usable response, with code 0. Callbacks do not run here; they
    // wait until Poll delivers the request.
    static void Fail(UrlFetch& r, std::string error) {
        r.error_ = std::move(error);
        r.responseCode_ = 0;
        r.finished_ = true;
    }

    void FinishHttp(UrlFetch& r, CURLcode result) {
        long code = 0;
        // This has to happen before Release frees the handle. The code stays 0 when no response
        // came in.
        curl_easy_getinfo(static_cast<CURL*>(r.easy_), CURLINFO_RESPONSE_CODE, &code);
        Conclude(r, code, result);
        Release(r);
        r.finished_ = true;
    }

    // The result rules of a finished transfer.
    static void Conclude(UrlFetch& r, long code, CURLcode result) {
        r.responseCode_ = code;
        // The cap comes first because a chunk refused by OnBody surfaces as a write error, whose
        // text would hide the real reason. A status of 400 or more sets an error too, but the body
        // is kept for the caller.
        if (r.overCap_ || result == CURLE_FILESIZE_EXCEEDED) {
            r.error_ = OverCapText(r.maxBody_);
        } else if (result != CURLE_OK) {
            r.error_ =
                r.errorBuffer_[0] ? std::string(r.errorBuffer_) : std::string(curl_easy_strerror(result));
        } else if (code >= 400) {
            r.error_ = fmt::format("HTTP error {}", code);
        } else if (!r.total_) {
            // The length was never declared, but the transfer is complete, so the size is what
            // arrived.
            r.total_ = r.downloaded_;
        }
        if (r.overCap_ || result == CURLE_FILESIZE_EXCEEDED || result == CURLE_OPERATION_TIMEDOUT) {
            // Past a cap or a time limit the partial body is dropped at once.
            r.bytes_.clear();
            // clear() keeps the allocation; this asks for the memory to be given back while the
            // request itself lives on.
            r.bytes_.shrink_to_fit();
        }
    }

    // Ends a transfer past its time limit, as libcurl ends one past a cap.
    void CheckTimeLimit(UrlFetch& r, std::chrono::steady_clock::time_point now) {
        if (r.finished_ || !r.easy_ || r.timeLimit_ <= 0) return;
        // total_ is filled only once body data arrives. Until then libcurl is asked directly, so a
        // length already announced in the headers counts towards the limit.
        std::optional<std::uint64_t> declared = r.total_;
        curl_off_t length = -1;
        if (!declared &&
            curl_easy_getinfo(static_cast<CURL*>(r.easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
                CURLE_OK &&
            length >= 0)
            declared = static_cast<std::uint64_t>(length);
        // Worked out again on each poll, since a length declared after the start can extend the
        // limit.
        const double limit = TimeLimit(r.timeLimit_, r.lowSpeed_, declared);
        if (std::chrono::duration<double>(now - r.started_).count() < limit) return;
        long code = 0;
        curl_easy_getinfo(static_cast<CURL*>(r.easy_), CURLINFO_RESPONSE_CODE, &code);
        Release(r);
        r.error_ = OverTimeText(limit);
        r.responseCode_ = code;
        r.bytes_.clear();
        r.bytes_.shrink_to_fit();
        r.finished_ = true;
    }

    // Reads the whole file within one poll, so a large file holds up that call. A readable file
    // gets status 200, as a successful web response would.
    void FinishLocal(UrlFetch& r) {
        std::string path;
        Classify(r.url_, &path);
        std::string error;
        if (ReadLocalFile(path, r.bytes_, error, r.maxBody_)) {
            r.responseCode_ = 200;
            r.downloaded_ = r.bytes_.size();
            r.total_ = r.bytes_.size();
        } else {
            r.error_ = std::move(error);
        }
        r.finished_ = true;
    }

    // Runs one round: local files, transfers, time limits, then delivery. Callbacks come last,
    // when the active list and libcurl are no longer being walked, so they may start or abort
    // other requests.
    void Poll() {
        if (polling) return;
        polling = true;
        const std::vector<UrlFetchHandle> snapshot = active;
        for (const auto& r : snapshot) {
            if (!r->finished_ && r->kind_ == Kind::Local) FinishLocal(*r);
        }
        int running = 0;
        // Does the work that is possible right now without waiting for the network, so progress
        // depends on polling regularly.
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            UrlFetch* r = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
            // The result is passed by value because FinishHttp releases the easy handle, after
            // which msg is no longer valid.
            if (r) FinishHttp(*r, msg->data.result);
        }
        // Limits are checked after the completed transfers are collected, so one that ended in
        // this poll is not reported as too slow.
        const auto now = std::chrono::steady_clock::now();
        for (const auto& r : snapshot)
            if (r->kind_ == Kind::Http) CheckTimeLimit(*r, now);

        // Deliver in start order. Requests started by a callback wait for
        // the next poll, so nothing completes in the call that started it.
        std::vector<UrlFetchHandle> finished;
        for (const auto& r : snapshot) {
            if (r->finished_) finished.push_back(r);
        }
        // Settled requests leave the active list before the callbacks run, so PendingCount no
        // longer includes them; the finished list keeps them alive meanwhile.
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [](const UrlFetchHandle& r) { return r->finished_; }),
                     active.end());
        for (const auto& r : finished) {
            // done_ is set first so that callbacks see a completed request, and an OnComplete made
            // from inside one runs at once instead of queueing where nothing would deliver it.
            r->done_ = true;
            // Moving the callbacks out means their captures are destroyed after this delivery. A
            // callback that captured its own request's handle would otherwise keep the request
            // alive for good.
            std::vector<std::function<void()>> callbacks = std::move(r->callbacks_);
            r->callbacks_.clear();
            for (auto& callback : callbacks)
                RunCallback(*r, callback);
        }
        polling = false;
    }

    // Exceptions are logged and go no further, so the remaining callbacks still run and Poll gets
    // to reset its polling flag.
    static void RunCallback(UrlFetch& r, const std::function<void()>& callback) {
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Exception(fmt::format("fetch completion of \"{}\" threw: {}", Redacted(r.url_), e.what()));
        } catch (...) {
            Log::Exception(fmt::format("fetch completion of \"{}\" threw", Redacted(r.url_)));
        }
    }
};

UrlFetch::UrlFetch(std::string url, Kind kind) : url_(std::move(url)), kind_(kind) {}

UrlFetch::~UrlFetch() {
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

UrlFetchHandle UrlFetch::Get(std::string url, std::uint64_t maxBodyBytes) {
    Impl& impl = Impl::Get();
    std::string path;
    const UrlKind kind = Classify(url, &path);
    UrlFetchHandle r(new UrlFetch(std::move(url), kind == UrlKind::Http    ? Kind::Http
                                                  : kind == UrlKind::Local ? Kind::Local
                                                                           : Kind::Failed));
    // A cap of 0 selects the configured one. It has to be set before StartHttp, which passes it to
    // libcurl.
    r->maxBody_ = maxBodyBytes > 0 ? maxBodyBytes : SettingBytes(SettingRowOf<"fetch.maxBodyBytes">());
    // A request that fails at once joins the list as well, so its callbacks also come from a poll
    // and can be attached after Get returns.
    impl.active.push_back(r);
    if (kind == UrlKind::Http) {
        impl.StartHttp(*r, nullptr);
    } else if (kind == UrlKind::Unsupported) {
        Impl::Fail(*r, fmt::format("unsupported URL scheme in \"{}\"", Redacted(r->url_)));
    }
    return r;
}

UrlFetchHandle UrlFetch::Post(std::string url, const FormFields& fields) {
    Impl& impl = Impl::Get();
    std::string path;
    const UrlKind kind = Classify(url, &path);
    UrlFetchHandle r(new UrlFetch(std::move(url), kind == UrlKind::Http ? Kind::Http : Kind::Failed));
    impl.active.push_back(r);
    if (kind == UrlKind::Http) {
        const std::string body = EncodeForm(fields);
        // The encoded body is a local, which is enough because StartHttp copies it into the
        // request.
        impl.StartHttp(*r, &body);
    } else {
        Impl::Fail(*r, fmt::format("cannot post to \"{}\": only http and https URLs take a POST",
                                   Redacted(r->url_)));
    }
    return r;
}

// Uses the settings as they are now, whereas a running transfer keeps the values read when it
// started.
double UrlFetch::TimeLimitSeconds(std::optional<std::uint64_t> declaredBytes) {
    return TimeLimit(TimeoutSetting(), LowSpeedSetting(), declaredBytes);
}

std::uint64_t UrlFetch::ManifestCap() {
    return SettingBytes(SettingRowOf<"fetch.maxManifestBytes">());
}

// Hides the password of a URL meant for messages: an authority of "user:pw@host" becomes
// "user:***@host". Without user information the URL comes back unchanged.
std::string UrlFetch::Redacted(std::string_view url) {
    // scheme://[user[:password]@]host...: only the authority part counts.
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    const std::size_t start = scheme + 3;
    // The authority ends at the first of these characters, so an @ in the path or query is not
    // taken for the end of user information.
    const std::size_t end = url.find_first_of("/?#", start);
    const std::string_view authority = url.substr(start, end == std::string_view::npos ? end : end - start);
    // The last @ is the separator, so a password that itself contains an @ is hidden completely.
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    const std::string_view userInfo = authority.substr(0, at);
    const std::size_t colon = userInfo.find(':');
    std::string out(url.substr(0, start));
    // Without a colon the count is npos, which appends the whole user name.
    out += userInfo.substr(0, colon);
    if (colon != std::string_view::npos) out += ":***";
    out += url.substr(start + at);
    return out;
}

void UrlFetch::PollAll() {
    Impl::Get().Poll();
}

std::size_t UrlFetch::PendingCount() {
    // Failed and aborted requests still count here until a poll delivers them.
    return Impl::Get().active.size();
}

void UrlFetch::AbortAll() {
    const std::vector<UrlFetchHandle> snapshot = Impl::Get().active;
    for (const auto& r : snapshot)
        r->Abort();
}

void UrlFetch::OnComplete(std::function<void()> callback) {
    if (!callback) return;
    // The test is on done_ and not finished_: a request that is settled but not delivered queues
    // the callback for Poll, while a delivered one runs it inside this call.
    if (done_) {
        Impl::RunCallback(*this, callback);
    } else {
        callbacks_.push_back(std::move(callback));
    }
}

// Has no effect once the outcome is settled. Otherwise the transfer is released now, while the
// callbacks still wait for the next poll.
void UrlFetch::Abort() {
    if (done_ || finished_) return;
    Impl::Get().Release(*this);
    Impl::Fail(*this, "aborted");
}

// Returns the first match, ignoring case. A missing header and one with an empty value both give
// an empty string.
std::string UrlFetch::GetResponseHeader(std::string_view name) const {
    for (const auto& [k, v] : headers_) {
        if (EqualNoCase(k, name)) return v;
    }
    return "";
}

float UrlFetch::progress() const {
    if (done_) return 1.0f;
    // An unknown size reads as 0 until delivery, and the zero test also avoids a division by zero.
    if (!total_ || *total_ == 0) return 0.0f;
    return std::min(1.0f,
                    static_cast<float>(static_cast<double>(downloaded_) / static_cast<double>(*total_)));
}

// Reads a local file within the call, without the active list or callbacks. No cap is passed, so
// the configured body limit does not apply. error may be null and is written only on failure.
std::optional<std::vector<std::uint8_t>> UrlFetch::ReadBytesSync(std::string_view pathOrFileUrl,
                                                                 std::string* error) {
    std::string path;
    std::string reason;
    std::vector<std::uint8_t> bytes;
    if (Classify(pathOrFileUrl, &path) != UrlKind::Local) {
        reason =
            fmt::format("cannot read \"{}\" on the spot: only plain paths and file:// URLs", pathOrFileUrl);
    } else if (ReadLocalFile(path, bytes, reason)) {
        return bytes;
    }
    if (error) *error = reason;
    return std::nullopt;
}

// Feeds given header lines and body chunks through the handlers and result rules of a live
// transfer, without a network. The request never enters the active list and comes back already
// done.
UrlFetchHandle UrlFetch::Replay(const std::vector<std::string>& headerLines,
                               const std::vector<std::string>& bodyChunks, long status, bool transferOk,
                               std::uint64_t maxBodyBytes) {
    UrlFetchHandle r(new UrlFetch("http://replay.invalid/", Kind::Http));
    r->maxBody_ = maxBodyBytes > 0 ? maxBodyBytes : kDefaultMaxBodyBytes;
    CURLcode result = transferOk ? CURLE_OK : CURLE_RECV_ERROR;
    for (const std::string& line : headerLines) {
        std::string copy = line;  // the handlers take writable buffers, as libcurl gives them
        if (Impl::OnHeader(copy.data(), 1, copy.size(), r.get()) != copy.size()) {
            result = CURLE_WRITE_ERROR;
            break;
        }
    }
    for (const std::string& chunk : bodyChunks) {
        // A receive error still lets the chunks through, as with a connection that broke after
        // part of the body; a write error from a refused header line stops here.
        if (result != CURLE_OK && result != CURLE_RECV_ERROR) break;
        std::string copy = chunk;
        if (Impl::OnBody(copy.data(), 1, copy.size(), r.get()) != copy.size()) {
            result = CURLE_WRITE_ERROR;
            break;
        }
    }
    Impl::Conclude(*r, status, result);
    r->finished_ = r->done_ = true;
    return r;
}

// Encodes fields in the HTML form style, keeping their order: the name "a b" with the value "1&2"
// gives "a+b=1%262".
std::string UrlFetch::EncodeForm(const FormFields& fields) {
    auto encode = [](std::string& out, std::string_view text) {
        static const char* hex = "0123456789ABCDEF";
        // Unsigned bytes keep the hex index in range; with a signed char, a byte above 127 would
        // shift to a negative index.
        for (unsigned char c : text) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || c == '.' || c == '*') {
                out += static_cast<char>(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                // The high four bits come first, so the byte 0x2F is written as "%2F".
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    };
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += '&';
        encode(out, fields[i].first);
        out += '=';
        encode(out, fields[i].second);
    }
    return out;
}

}  // namespace engine
