// The log's two outputs for people, stderr and the run's file: the level
// filters them (and nothing else), debug lines are marked, the file stamps
// UTC times and keeps the last run's log, and markup becomes ANSI colour
// only where asked.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/log/TerminalMarkup.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Log;
using engine::LogLevel;

// Everything written to stderr while it lives.
class StderrCapture {
public:
    StderrCapture() {
        // Flushes what was written before the capture to the real stderr, so that it does not end
        // up in the file. The duplicate descriptor remembers where stderr pointed.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        path_ = dir_.path() / "stderr";
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrCapture() { Restore(); }
    // Ends the capture before reading, so later output goes to the real stderr again and each
    // measurement needs a new object. A second call returns the same text.
    std::string Text() {
        Restore();
        return testsupport::TempDir::Read(path_);
    }

private:
    void Restore() {
        // A negative saved_ means already restored, which lets the destructor run safely after
        // Text has done the work.
        if (saved_ < 0) return;
        // Must come before the descriptor is switched back, or buffered text would go to the real
        // stderr and be lacking in the file.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    testsupport::TempDir dir_;
    std::filesystem::path path_;
    int saved_ = -1;
};

// Level, file and markup back to their defaults after each test.
class LogSinks : public ::testing::Test {
protected:
    // The log's settings are global, so a level, file or markup flag left behind by one test would
    // change the next.
    void TearDown() override {
        Log::SetLevel(LogLevel::Info);
        Log::SetFile({});
        Log::SetStderrMarkup(false);
    }
    static void WriteOneOfEach() {
        Log::Debug("d-line");
        Log::Info("i-line");
        Log::Warning("w-line");
        Log::Error("e-line");
    }
    testsupport::TempDir dir;
};

// Splits at newlines. A final newline adds no empty entry, and empty text gives an empty list.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_F(LogSinks, TheLevelFiltersStderrAndTheFileOnly) {
    const struct {
        LogLevel level;
        const char* shown;  // the lines stderr shows, joined
    } cases[] = {
        {LogLevel::Error, "ERROR: e-line"},
        {LogLevel::Warning, "WARNING: w-line|ERROR: e-line"},
        {LogLevel::Info, "INFO: i-line|WARNING: w-line|ERROR: e-line"},
        {LogLevel::Debug, "DEBUG: d-line|INFO: i-line|WARNING: w-line|ERROR: e-line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const auto file = dir.path() / "run.log";
        // All rows use the same path; rotating gives each row a fresh file, free of the lines of
        // the row before.
        Log::SetFile(file, Log::FileStart::Rotate);
        Log::SetLevel(c.level);
        std::vector<std::pair<engine::LogType, std::string>> heard;
        const auto id = Log::AddListener([&](engine::LogType t, std::string_view text) { heard.emplace_back(t, text); });
        engine::LogCapture capture;
        std::string err;
        {
            StderrCapture stderrCapture;
            WriteOneOfEach();
            err = stderrCapture.Text();
        }
        // The listener writes to a local of this loop pass, so it has to go before the pass ends.
        Log::RemoveListener(id);
        Log::SetFile({});

        std::string joined;
        // Joins the lines with a bar so that one comparison covers content, count and order.
        for (const std::string& line : Lines(err)) joined += (joined.empty() ? "" : "|") + line;
        EXPECT_EQ(joined, c.shown);
        std::string fileJoined;
        // Cuts each file line after its first space, which removes the time stamp and leaves, for
        // example, "ERROR: e-line". The file can then be held against the same expectation as
        // stderr.
        for (const std::string& line : Lines(testsupport::TempDir::Read(file)))
            fileJoined += (fileJoined.empty() ? "" : "|") + line.substr(line.find(' ') + 1);
        EXPECT_EQ(fileJoined, c.shown);
        // Listeners and captures hear every line; a debug line is information to them.
        ASSERT_EQ(heard.size(), 4u);
        EXPECT_EQ(heard[0], std::make_pair(engine::LogType::Log, std::string("d-line")));
        EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"d-line", "i-line", "w-line", "e-line"}));
    }
}

TEST_F(LogSinks, TheFileStampsUtcTimesAndTheStackFollowsUnstamped) {
    const auto file = dir.path() / "brisel.log";
    Log::SetFile(file, Log::FileStart::Rotate);
    Log::SetStderr(false);
    // The stack trace holds two lines, so the file gets three: the stamped message followed by the
    // trace as written.
    Log::Write(engine::LogType::Error, "boom", "stack traceback:\n\tline 1");
    Log::SetStderr(true);
    Log::SetFile({});
    const auto lines = Lines(testsupport::TempDir::Read(file));
    ASSERT_EQ(lines.size(), 3u);
    // regex_match has to cover the whole line, so this also proves that nothing precedes the stamp
    // or follows the message. The stamp has three digits of milliseconds and a final Z.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z ERROR: boom)")))
        << lines[0];
    EXPECT_EQ(lines[1], "stack traceback:");
}

TEST_F(LogSinks, EachRunStartsItsOwnFileAndKeepsTheLastOne) {
    // The test does not create the "logs" folder, so SetFile has to.
    const auto file = dir.path() / "logs" / "brisel.log";
    Log::SetStderr(false);
    for (const char* run : {"first", "second", "third"}) {
        // Each rotation moves the existing file to ".1" and replaces what was there. After the
        // third run the file holds "third" and ".1" holds "second"; "first" is gone, and no ".2"
        // appears.
        Log::SetFile(file, Log::FileStart::Rotate);
        Log::Info(std::string(run) + " run");
        Log::SetFile({});
    }
    // Appending keeps what the file holds.
    Log::SetFile(file, Log::FileStart::Append);
    Log::Info("appended");
    Log::SetFile({});
    Log::SetStderr(true);
    const auto current = Lines(testsupport::TempDir::Read(file));
    const auto last = Lines(testsupport::TempDir::Read(file.string() + ".1"));
    ASSERT_EQ(current.size(), 2u);
    EXPECT_NE(current[0].find("INFO: third run"), std::string::npos);
    EXPECT_NE(current[1].find("INFO: appended"), std::string::npos);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_NE(last[0].find("INFO: second run"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".2"));
}

TEST_F(LogSinks, MarkupIsRenderedOnlyOnStderrAndOnlyWhenAsked) {
    const std::string line = "saved <color=yellow>m1</color>";
    const auto file = dir.path() / "run.log";
    Log::SetFile(file, Log::FileStart::Rotate);
    engine::LogCapture capture;
    std::string plain, rendered;
    {
        // A capture ends when its text is read, so the two settings need one each.
        StderrCapture err;
        Log::SetStderrMarkup(false);
        Log::Info(line);
        plain = err.Text();
    }
    {
        StderrCapture err;
        Log::SetStderrMarkup(true);
        Log::Info(line);
        rendered = err.Text();
    }
    Log::SetFile({});
    EXPECT_EQ(plain, "INFO: " + line + "\n");
    // The opening tag becomes a reset plus the colour 255;255;0, and the closing tag a reset. The
    // file and the capture below keep the tags as written in both passes.
    EXPECT_EQ(rendered, "INFO: saved \x1b[0m\x1b[38;2;255;255;0mm1\x1b[0m\n");
    for (const std::string& l : Lines(testsupport::TempDir::Read(file)))
        EXPECT_NE(l.find(line), std::string::npos) << l;
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{line, line}));
}

TEST_F(LogSinks, AnInPlaceProgressLineIsClearedBeforeTheNextLogLine) {
    StderrCapture err;
    // The first flag asks for rewriting in place: carriage return, text, then erase to the end of
    // the line, so a shorter text leaves no remains of a longer one. The second flag marks the
    // last update, which ends with a newline.
    Log::WriteProgressLine("working: 1 of 3", true, false);
    Log::WriteProgressLine("working: 2 of 3", true, false);
    // An in-place line is still open here, so the log first returns to its start and erases it.
    // Without that, "a line" would be written behind "working: 2 of 3".
    Log::Info("a line");
    Log::WriteProgressLine("working: 3 of 3", true, true);
    // Without in-place output each update is an ordinary line with its own newline, even if it is
    // not the last.
    Log::WriteProgressLine("plain: 1 of 2", false, false);
    EXPECT_EQ(err.Text(),
              "\rworking: 1 of 3\x1b[K\rworking: 2 of 3\x1b[K\r\x1b[KINFO: a line\n"
              "\rworking: 3 of 3\x1b[K\nplain: 1 of 2\n");
}

TEST(LogLevelNames, TheFourLevelsAndNothingElse) {
    EXPECT_EQ(engine::ParseLogLevel("error"), LogLevel::Error);
    EXPECT_EQ(engine::ParseLogLevel("warning"), LogLevel::Warning);
    EXPECT_EQ(engine::ParseLogLevel("info"), LogLevel::Info);
    EXPECT_EQ(engine::ParseLogLevel("debug"), LogLevel::Debug);
    // Names must match exactly: upper case, a shortened word and a trailing space are all refused,
    // and so is empty text.
    for (const char* bad : {"", "INFO", "warn", "verbose", "info "}) EXPECT_FALSE(engine::ParseLogLevel(bad)) << bad;
}

TEST(TerminalMarkup, TagsBecomeEscapesAndOtherTextStaysAsWritten) {
    const std::string reset = "\x1b[0m";
    const std::string yellow = "\x1b[38;2;255;255;0m", red = "\x1b[38;2;255;0;0m";
    // The expected strings follow one scheme: each recognised tag writes a reset and then restores
    // all styles still open. In the bold and red row, closing the colour thus gives reset and
    // bold. A nested colour replaces the outer one, so yellow inside red is written without red,
    // and the last two digits of an eight-digit colour have no effect.
    const struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"no markup", "no markup"},
        {"a < b > c", "a < b > c"},
        {"<color=red>r</color>", reset + red + "r" + reset},
        {"<color=#FFFF00>y</color>", reset + yellow + "y" + reset},
        {"<color=#ff000080>r</color>", reset + red + "r" + reset},
        {"<color='red'>r</color>", reset + red + "r" + reset},
        {"<b>x</b>", reset + "\x1b[1m" + "x" + reset},
        // The inner close goes back to the outer state.
        {"<b><color=red>r</color>b</b>",
         reset + "\x1b[1m" + reset + "\x1b[1m" + red + "r" + reset + "\x1b[1m" + "b" + reset},
        {"<color=red>a<color=yellow>y</color>a</color>",
         reset + red + "a" + reset + yellow + "y" + reset + red + "a" + reset},
        // Not markup: an unknown colour with its close, a close without an open tag.
        {"<color=nope>n</color>", "<color=nope>n</color>"},
        {"x</b>y", "x</b>y"},
        {"<size=20>big</size>", "<size=20>big</size>"},
        // An unclosed tag still ends the line plain.
        {"<b>open", reset + "\x1b[1m" + "open" + reset},
        {"<<b>x", "<" + reset + "\x1b[1m" + "x" + reset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(engine::RenderMarkupForTerminal(c.in), c.out);
    }
}

}  // namespace
