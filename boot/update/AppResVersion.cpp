/*
 * Reads a version manifest in two steps. Parse takes the two header lines at once and keeps the
 * remaining text; ParseMd5List later turns that text into the file map, so a caller that needs
 * just the version does not pay for the list. FromResult wraps the first step for read and
 * download callbacks.
 */
#include "boot/update/AppResVersion.h"

#include <fmt/format.h>

#include "boot/update/TextLines.h"
#include "engine/io/SafePath.h"
#include "engine/log/Log.h"

namespace ResUpdater {

void AppResVersion::Parse(std::span<const std::uint8_t> bytes) {
    Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void AppResVersion::Parse(std::string_view text) {
    std::vector<std::string_view> lines = boot::SplitLines(boot::SkipUtf8Bom(text));
    // Old header values are dropped first, so a reused object cannot keep a version from an
    // earlier manifest when the new text is shorter.
    BundleId.reset();
    ResVersionStr.reset();
    ResVersion = -1;
    if (lines.size() > 0) BundleId = std::string(lines[0]);
    if (lines.size() > 1) {
        ResVersionStr = std::string(lines[1]);
        if (auto v = boot::ParseInt32(lines[1])) ResVersion = *v;
    }
    // Keep the text after line 2 (line endings intact) for the file list.
    std::string rest;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        rest.append(lines[i]);
        rest.push_back('\n');
    }
    rest_ = std::move(rest);
}

// Works once per Parse: the kept text is released at the end, so a second call finds none and
// leaves an empty list in place of the parsed one.
void AppResVersion::ParseMd5List() {
    Md5List.emplace();
    if (!rest_) return;
    std::vector<std::string_view> lines = boot::SplitLines(*rest_);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t lineNo = i + 3;
        std::vector<std::string_view> f = boot::Split(lines[i], '|');
        if (f.size() < 3) continue;
        auto size = boot::ParseInt32(f[2]);
        if (!size) continue;
        auto skip = [&](std::string_view why) {
            engine::Log::Warning(fmt::format("manifest line {} skipped: {}", lineNo, why));
        };
        std::string name(f[0]);
        // A negative size would pass every size sum and comparison below it.
        if (*size < 0) {
            skip(fmt::format("negative size {} of {}", *size, engine::QuotedForMessage(name)));
            continue;
        }
        if (!engine::IsSafeRelativePath(name)) {
            skip(fmt::format("unsafe file name {}", engine::QuotedForMessage(name)));
            continue;
        }
        Md5Size entry;
        entry.Md5 = std::string(f[1]);
        entry.Size = *size;
        // Level and priority count only as a pair: with four fields, as in "a|h|5|2", both stay 0.
        if (f.size() > 4) {
            auto level = boot::ParseInt32(f[3]);
            auto priority = boot::ParseInt32(f[4]);
            if (!level || !priority) {
                skip(
                    fmt::format("level or priority of {} is not an integer", engine::QuotedForMessage(name)));
                continue;
            }
            entry.Level = *level;
            entry.Priority = *priority;
        }
        if (!Md5List->TryAdd(name, entry))
            skip(fmt::format("{} is listed twice; the first line is kept", engine::QuotedForMessage(name)));
    }
    rest_.reset();
}

AppResVersion AppResVersion::FromResult(bool isError, const std::string& err, const std::string& fn,
                                        const std::vector<std::uint8_t>* data) {
    AppResVersion version;
    // A failure still returns an object, with ResVersion -1 and no bundle id, so
    // HasBundleIdAndResVersion is false.
    if (isError || !data)
        engine::Log::Info("info = " + err + ", fn = " + fn);
    else
        version.Parse(*data);
    return version;
}

}  // namespace ResUpdater
