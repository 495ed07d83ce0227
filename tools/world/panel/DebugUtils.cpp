/*
 * Writes a time-stamped text log, one flushed line at a time. CreateWriter opens the file in the
 * project folder and the caller owns the writer; Log puts the stamp from the replaceable clock Now
 * before the message and hands the line to WriteLine.
 */
#include "tools/world/panel/DebugUtils.h"

#include <ctime>

#include <fmt/format.h>

#include "tools/world/common/BakeError.h"
#include "tools/world/common/ProjectFolder.h"

namespace GridEditor {

DebugWriter::DebugWriter(const std::filesystem::path& path)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw BakeError(path.string() + ": cannot be created");
}

void DebugWriter::WriteLine(std::string_view line) {
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.put('\n');
    // Flushing makes a failed write show up in the check below, on the line that caused it, rather
    // than at a later call.
    out_.flush();
    if (!out_) throw BakeError(path_.string() + ": cannot be written");
}

void DebugWriter::Close() {
    // Closing twice does no harm, but a WriteLine after it raises BakeError.
    if (out_.is_open()) out_.close();
}

std::unique_ptr<DebugWriter> DebugUtils::CreateWriter() {
    return std::make_unique<DebugWriter>(ProjectFolder::Resolve(kFileName));
}

void DebugUtils::Log(DebugWriter& writer, std::string_view msg) {
    writer.WriteLine(TimeStamp(Now()) + std::string(msg));
}

std::string DebugUtils::TimeStamp(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
    // The tm fields count years from 1900 and months from 0. Times before 1970 give a negative
    // remainder, which the last term lifts into range: -250 becomes 750, and 250 stays 250.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}-{:03} ", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, (ms + 1000) % 1000);
}

}  // namespace GridEditor
