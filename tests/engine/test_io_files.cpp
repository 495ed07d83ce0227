/*
 * Checks which relative names may be joined to a root folder, and that a file is replaced whole or
 * not at all. The name rules run as a table first, then through the join, which turns a refusal
 * into an exception. The writer tests each work in their own temporary folder and compare its
 * listing afterwards, because a stray temporary file would show up there as an extra name.
 * Failures come from real obstacles in the file system, such as a folder where the file should go.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Names are sorted because directory iteration has no fixed order. Subfolders are listed by name
// but not entered.
std::vector<std::string> FolderListing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Empty, "." and ".." components are refused even where the path would stay inside the root, as in
// "a/..". A backslash or colon is refused wherever it stands. The path is a std::string built with
// a length, so that the rows with a NUL byte keep it.
TEST(SafeRelativePath, AcceptsOnlyPlainRelativeComponents) {
    struct Case {
        std::string path;
        bool safe;
    };
    const Case cases[] = {
        {"a", true},
        {"a/b/c.txt", true},
        {"lua/ui.z", true},
        {"..a/b..", true},  // dots inside a name are fine
        {".hidden", true},
        {"名字/文件.txt", true},
        {"", false},
        {"/", false},
        {"/etc/passwd", false},
        {"a//b", false},
        {"a/", false},
        {".", false},
        {"./a", false},
        {"a/./b", false},
        {"..", false},
        {"../a", false},
        {"a/../../b", false},
        {"a/..", false},
        {"a\\b", false},
        {"..\\a", false},
        {"c:/a", false},
        {"a/b:c", false},
        {std::string("a\0b", 3), false},
        {std::string("a/\0", 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSafeRelativePath(c.path), c.safe) << QuotedForMessage(c.path);
    }
}

TEST(SafeRelativePath, JoinAddsSafeNamesAndRejectsOthersByName) {
    EXPECT_EQ(JoinSafeRelativePath("/data/root", "a/b.txt"), fs::path("/data/root/a/b.txt"));
    try {
        // The length 6 keeps the trailing NUL, which a plain literal would lose. The message shows
        // both control bytes as hex escapes, while relative() returns the raw name.
        JoinSafeRelativePath("/data/root", std::string("../x\n\0", 6));
        FAIL() << "unsafe name joined";
    } catch (const UnsafePathError& e) {
        EXPECT_STREQ(e.what(), "unsafe relative path \"../x\\x0a\\x00\"");
        EXPECT_EQ(e.relative(), std::string("../x\n\0", 6));
    }
}

TEST(AtomicFileWriter, CreatesFoldersReplacesAndLeavesNoTemporaryFile) {
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "deep" / "er" / "prefs.json";
    // Neither "deep" nor "er" exists yet, so the write has to create both.
    WriteFileAtomic(file, std::string_view("first"));
    EXPECT_EQ(testsupport::TempDir::Read(file), "first");

    ::chmod(file.c_str(), 0600);
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
    WriteFileAtomic(file, std::span<const std::uint8_t>(bytes));
    EXPECT_EQ(testsupport::TempDir::Read(file), std::string("\0\1\2\xff", 4));
    // The mode 0600 was set on the old file, so the replacement has to take it over.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Empty content is still a write: the four bytes before it must go.
    WriteFileAtomic(file, std::string_view(""));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(FolderListing(file.parent_path()), std::vector<std::string>{"prefs.json"});
}

TEST(AtomicFileWriter, FailureNamesTheFileAndLeavesNothingBehind) {
    testsupport::TempDir dir;
    // A folder where the file should be: the final rename fails.
    fs::create_directories(dir.path() / "taken" / "inner");
    try {
        // A file cannot be renamed over a folder, so the error comes after the temporary was
        // written, and the listing below shows that it was removed.
        WriteFileAtomic(dir.path() / "taken", std::string_view("x"));
        FAIL() << "wrote over a folder";
    } catch (const FileWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("taken"), std::string::npos) << e.what();
    }
    EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{"taken"});

    // A file where a parent folder should be.
    dir.Write("plain", "keep");
    try {
        WriteFileAtomic(dir.path() / "plain" / "child.txt", std::string_view("x"));
        FAIL() << "wrote below a file";
    } catch (const FileWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("child.txt"), std::string::npos) << e.what();
    }
    EXPECT_EQ(testsupport::TempDir::Read(dir.path() / "plain"), "keep");
    EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"plain", "taken"}));

    // A path that ends in a separator has an empty file name, so there is nothing to write to.
    EXPECT_THROW(WriteFileAtomic(dir.path() / "dir" / "", std::string_view("x")), FileWriteError);
}

// A process killed mid-write leaves its temporary behind; the next write of
// the same file removes the ones whose process is gone, and nothing else.
TEST(AtomicFileWriter, TheNextWriteRemovesLeftoversOfProcessesThatAreGone) {
    // Yields a process id that no longer runs. The child leaves through _exit so that it does not
    // run the exit handlers or flush the buffers it copied from the test process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    // An exited child keeps its process id until it is waited for, so this must come before the id
    // can count as gone.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child);
    const std::string self = std::to_string(::getpid());

    testsupport::TempDir dir;
    dir.Write(".prefs.json.tmp-" + gone + "-0", std::string(4096, 'x'));
    // A leftover may also be a folder with content, which a plain unlink would not remove.
    fs::create_directories(dir.path() / (".prefs.json.tmp-" + gone + "-7") / "inner");
    // Near misses that must survive: each differs from a removable name in one respect, be it the
    // target file, a live process, a missing counter or an id that is not a number.
    const std::vector<std::string> kept = {
        ".other.json.tmp-" + gone + "-0",  // another file's
        ".prefs.json.tmp-" + self + "-99", // this process may be writing it
        ".prefs.json.tmp-1-0",             // a process that runs
        ".prefs.json.tmp-" + gone,         // not a temporary's name
        ".prefs.json.tmp-x-1",
    };
    for (const std::string& name : kept)
        dir.Write(name, "keep");
    WriteFileAtomic(dir.path() / "prefs.json", std::string_view("{}"));
    std::vector<std::string> expected = kept;
    expected.push_back("prefs.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderListing(dir.path()), expected);
}

TEST(AtomicFileWriter, ReadOnlyFolderIsReportedAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    testsupport::TempDir dir;
    const fs::path file = dir.Write("ro/data.bin", "old");
    // Read and execute stay on, so the file can still be read and the folder listed below. Without
    // write permission no new entry can be made, which stops the temporary file.
    fs::permissions(dir.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(WriteFileAtomic(file, std::string_view("new")), FileWriteError);
    EXPECT_EQ(testsupport::TempDir::Read(file), "old");
    EXPECT_EQ(FolderListing(dir.path() / "ro"), std::vector<std::string>{"data.bin"});
}
