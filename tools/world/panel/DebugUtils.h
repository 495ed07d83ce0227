#pragma once
// The debug log file of the shape bakers: "GridCreator_Debug.txt" in the
// project folder, UTF-8, replaced each time a writer is opened. Every line
// is the local time as "yyyy-MM-dd HH:mm:ss-fff " followed by the message.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace GridEditor {

class DebugWriter {
public:
    explicit DebugWriter(const std::filesystem::path& path);
    // Writes one line and flushes it; a failed write raises BakeError.
    void WriteLine(std::string_view line);
    void Close();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;  // The file written.
    std::ofstream out_;           // Open until Close.
};

class DebugUtils {
public:
    static constexpr std::string_view kFileName = "GridCreator_Debug.txt";
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // The time the lines are stamped with; the system clock unless a test
    // fixes it.
    static inline Clock Now = [] { return std::chrono::system_clock::now(); };

    // A new writer on the debug log; raises BakeError naming the file when it
    // cannot be created.
    static std::unique_ptr<DebugWriter> CreateWriter();
    static void Log(DebugWriter& writer, std::string_view msg);
    // "yyyy-MM-dd HH:mm:ss-fff " of a time in the local time zone.
    static std::string TimeStamp(std::chrono::system_clock::time_point t);
};

}  // namespace GridEditor
