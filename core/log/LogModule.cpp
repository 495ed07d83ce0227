/*
 * Passes messages to the engine log, as given or after composite formatting, turns byte ranges
 * into decimal text and posts a log text over HTTP. InitLogSet subscribes through
 * RegisterCallBack, and the listener id kept in ListenerId is the only state here; the listener
 * hands engine messages to LogCallBack, whose body is empty. The three Format variants share one
 * helper and differ only in the engine level they write to.
 */
#include "core/log/LogModule.h"

#include <optional>

#include "core/text/TextEncoding.h"
#include "engine/net/UrlFetch.h"

namespace {
// An empty optional means not subscribed, so no id value has to be reserved for that. Being a
// function-local static, it is constructed on first use, even during static initialisation.
std::optional<std::uint64_t>& ListenerId() {
    static std::optional<std::uint64_t> id;
    return id;
}
}  // namespace

void LogModule::InitLogSet() {
    RegisterCallBack();
}

void LogModule::RegisterCallBack() {
    // Once: a second subscription would only double the calls.
    if (ListenerId()) return;
    // The engine gives the type first and no stack trace, while LogCallBack wants the type last,
    // so the lambda reorders them and passes an empty trace.
    ListenerId() = engine::Log::AddListener(
        [](engine::LogType type, std::string_view text) { LogCallBack(text, std::string_view(), type); });
}

bool LogModule::IsRegistered() {
    return ListenerId().has_value();
}

void LogModule::LogCallBack(std::string_view, std::string_view, engine::LogType) {}

void LogModule::SendLogToServer(std::string_view, std::string_view, engine::LogType) {}

void LogModule::FileLog(std::string_view) {}

void LogModule::Log(std::string_view message, const engine::Object*) {
    engine::Log::Info(message);
}

void LogModule::LogWarning(std::string_view message, const engine::Object*) {
    engine::Log::Warning(message);
}

void LogModule::LogError(std::string_view message, const engine::Object*) {
    engine::Log::Error(message);
}

void LogModule::LogException(const std::exception& e) {
    engine::Log::Exception(e.what());
}

namespace {
// FormatString works on UTF-16, hence the conversion on the way in and back out.
std::string Format(std::string_view format, const std::vector<Utils::FormatArg>& args) {
    return Utils::Utf16ToUtf8(Utils::StringUtils::FormatString(Utils::Utf8ToUtf16(format), args));
}
}  // namespace

void LogModule::LogFormat(std::string_view format, const std::vector<Utils::FormatArg>& args) {
    engine::Log::Info(Format(format, args));
}

void LogModule::LogWarningFormat(std::string_view format, const std::vector<Utils::FormatArg>& args) {
    engine::Log::Warning(Format(format, args));
}

void LogModule::LogErrorFormat(std::string_view format, const std::vector<Utils::FormatArg>& args) {
    engine::Log::Error(Format(format, args));
}

std::string LogModule::ByteToString(const std::vector<std::uint8_t>& byteData, int nStartIndex, int nCount) {
    std::string out;
    const int length = static_cast<int>(byteData.size());
    // nCount is compared with the start because it is an end index, not a length: for {10, 20,
    // 30}, start 1 and nCount 2 give "20", and nCount 9 is clipped to 3 and gives "2030".
    if (nStartIndex < 0 || nStartIndex >= length || nStartIndex >= nCount) return out;
    const int end = nCount < length ? nCount : length;
    for (int i = nStartIndex; i < end; ++i)
        out += std::to_string(byteData[static_cast<std::size_t>(i)]);
    return out;
}

// Both strings are taken by value so that the coroutine frame owns them; references could dangle
// once the caller moves on.
engine::Task LogModule::SendLog(std::string strLogUrl, std::string logData) {
    engine::UrlFetchHandle fetch =
        engine::UrlFetch::Post(std::move(strLogUrl), {{"data", std::move(logData)}});
    // A named awaitable: GCC 12 destroys a temporary one twice.
    engine::Until done{[fetch] { return fetch->isDone(); }};
    co_await done;
}
