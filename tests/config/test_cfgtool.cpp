// cfgtool run on packs written by the pack writer.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <cstdio>
#include <map>
#include <string>

#include "config/TableRoutes.h"
#include "config/fixtures/PackWriter.h"
#include "config/fixtures/StreamWriter.h"
#include "tests/support/TempDir.h"

namespace {

using Config::Fixtures::PackWriter;
using Config::Fixtures::StreamWriter;

// What one run of the tool left behind, for a test to compare.
struct ToolRun {
    // It is -1 when the tool could not be started or did not exit by itself, for instance when a
    // signal ended it.
    int status;          // Exit status.
    std::string output;  // Standard output and error.
};

// The arguments are pasted into a shell command as they stand, so spaces separate them and a path
// must hold no character special to the shell.
ToolRun CfgTool(const std::string& args) {
    // The pipe carries standard output only; the redirection brings the error messages into the
    // same text.
    const std::string command = std::string(BRISEL_CFGTOOL) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, "cannot start"};
    std::string out;
    std::array<char, 512> buf;
    // A line longer than 511 characters arrives in pieces that join up again. Reading to the end
    // before closing also keeps the tool from blocking on a full pipe.
    while (std::fgets(buf.data(), buf.size(), pipe))
        out += buf.data();
    // Closing waits for the child and returns a wait status, not the exit code, which has to be
    // unpacked from it.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(CfgTool, PrintsTheSegmentsInLoadOrder) {
    testsupport::TempDir dir;
    // A table header takes a 4-byte name length, the name and a 4-byte row count. For "common"
    // that is 4 + 13 + 4 = 21 bytes, plus 5 for the string "a" and 4 for the float: 30. The
    // segments are not in name order, so a sorted listing would fail.
    PackWriter()
        .Segment("map", StreamWriter().Table("map.teleport", 2).Int32(1).Int32(2).Table("map.other", 0).Take())
        .Segment("common", StreamWriter().Table("common.config", 1).String("a").Single(1).Take())
        .Segment("empty", {})
        .WriteTo(dir.path() / "pack");
    const ToolRun run = CfgTool("segments " + (dir.path() / "pack").string());
    EXPECT_EQ(run.status, 0) << run.output;
    // Only the first header of a segment is shown: map.other counts in the 45 bytes but is not
    // named.
    EXPECT_EQ(run.output,
              "map: 45 bytes, first table map.teleport (2 rows)\n"
              "common: 30 bytes, first table common.config (1 rows)\n"
              "empty: 0 bytes, no table\n");

    // Without "entry.txt": the archives in name order.
    PackWriter()
        .WithoutEntryText()
        .Segment("b", StreamWriter().Table("b.t", 0).Take())
        .Segment("a", StreamWriter().Table("a.t", 0).Take())
        .WriteTo(dir.path() / "dir");
    EXPECT_EQ(CfgTool("segments " + (dir.path() / "dir").string()).output,
              "a: 11 bytes, first table a.t (0 rows)\n"
              "b: 11 bytes, first table b.t (0 rows)\n");
}

TEST(CfgTool, ReportsABadPackAndUsage) {
    testsupport::TempDir dir;
    // The entry text is replaced by one naming a second segment outside the folder. The tool must
    // refuse that name instead of following the path.
    PackWriter().Segment("a", StreamWriter().Table("a.t", 0).Take()).EntryText("a,../x").WriteTo(dir.path());
    const ToolRun bad = CfgTool("segments " + dir.path().string());
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.output, "cfgtool: \"entry.txt\" names an unsafe segment \"../x\"\n");
    // Status 2 stands for a wrong command line, as against 1 for a command that ran and failed.
    EXPECT_EQ(CfgTool("").status, 2);
    EXPECT_EQ(CfgTool("load " + dir.path().string()).status, 2);
}

TEST(CfgTool, DumpsAPackThroughTheDispatcher) {
    testsupport::TempDir dir;
    // The row in segment "b" refers to an asset whose table comes only in segment "a", so
    // references have to wait until all segments are read. The table map.unknown has no place in
    // the schema and ends its segment; the load still goes on to "a".
    PackWriter()
        .Segment("b", StreamWriter().Table("asset.effectres", 1).Int32(7).String("a/b").Int32(-1)
                          .Table("map.unknown", 1).Int32(3).Take())
        .Segment("a", StreamWriter().Table("asset.assets", 2).String("x").String("y")
                          .Table("chat.bulletinfo", 1).Int32(42).Take())
        .WriteTo(dir.path() / "pack");
    const ToolRun run = CfgTool("dump " + (dir.path() / "pack").string());
    EXPECT_EQ(run.status, 0) << run.output;
    // Every table of the schema in ordinal order, then the problems.
    const std::map<std::string, int> present = {{"asset.assets", 2}, {"asset.effectres", 1}, {"chat.bulletinfo", 1}};
    // The unknown table is met while loading, so its warning precedes those for absent tables; the
    // count therefore starts at 1.
    std::string expected, missing = "warning: ConfigDataAdd, map.unknown, , , \n";
    std::size_t warnings = 1;
    // The expectation is built from the route list itself, so a table added to the schema needs no
    // change here.
    for (const Config::TableRoute& r : Config::TableRoutes()) {
        const auto it = present.find(r.name);
        if (it != present.end()) {
            expected += std::string(r.name) + ": " + std::to_string(it->second) + " rows\n";
        } else {
            expected += std::string(r.name) + ": not in the pack\n";
            missing += std::string("warning: ConfigNull, ") + r.name + ", , , \n";
            ++warnings;
        }
    }
    // Neither "x" nor "y" is the path "a/b", which makes this the single error. Errors come after
    // all warnings.
    expected += missing + "error: RefNull, asset.effectres, (7,a/b,-1), assetpath, a/b\n";
    expected += "3 tables, 1 errors, " + std::to_string(warnings) + " warnings\n";
    EXPECT_EQ(run.output, expected);
    // Guards the expectation itself: had the loop produced no lines for absent tables, this would
    // fail.
    EXPECT_NE(expected.find("common.config: not in the pack\n"), std::string::npos);
}

TEST(CfgTool, DumpReportsAFailedLoad) {
    testsupport::TempDir dir;
    // Two rows with the same key 1. The load stops there, and the message is the whole output,
    // with no table listing before it.
    PackWriter().Segment("a", StreamWriter().Table("chat.bulletinfo", 2).Int32(1).Int32(1).Take()).WriteTo(dir.path());
    const ToolRun run = CfgTool("dump " + dir.path().string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "cfgtool: table chat.bulletinfo: An item with the same key has already been added. Key: 1\n");
}

// The row counts below are the named rows plus three: 101 + 3 = 104 for buff.bufflogictype, and 3
// for npc.monster, which has no named rows.
TEST(CfgTool, WritesTheSynthesisedPackThatDumpLoadsCleanly) {
    testsupport::TempDir dir;
    const std::string pack = (dir.path() / "pack").string();
    const ToolRun written = CfgTool("fixture --out " + pack);
    EXPECT_EQ(written.status, 0) << written.output;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the line is left open.
    EXPECT_EQ(written.output.rfind(pack + ": 59 tables, ", 0), 0u) << written.output;
    const ToolRun dump = CfgTool("dump " + pack);
    EXPECT_EQ(dump.status, 0) << dump.output;
    EXPECT_EQ(dump.output.find("not in the pack"), std::string::npos) << dump.output;
    // Named rows plus three plain rows, in the tables of every subsystem.
    for (const char* rows : {"map.worldmap: 47 rows\n", "common.config: 511 rows\n", "model.parttype: 20 rows\n",
                             "profession.profession: 30 rows\n", "fight.belongtype: 8 rows\n",
                             "npc.monster: 3 rows\n", "player.behaviormutex: 3 rows\n",
                             "skill.skilllogictype: 12 rows\n", "buff.bufflogictype: 104 rows\n",
                             "buff.triggeractiontype: 21 rows\n", "buff.triggerevt: 20 rows\n"})
        EXPECT_NE(dump.output.find(rows), std::string::npos) << rows << dump.output;
    // Takes the last line: the search starts before the final newline, finds the one ahead of it
    // and steps past it.
    EXPECT_EQ(dump.output.substr(dump.output.rfind('\n', dump.output.size() - 2) + 1),
              "59 tables, 0 errors, 0 warnings\n");
    // The folder must come with --out; a bare path or another option is a usage error.
    EXPECT_EQ(CfgTool("fixture " + pack).status, 2);
    EXPECT_EQ(CfgTool("fixture --in " + pack).status, 2);
}

// The pack replaces the folder whole: a stale segment of the old pack does
// not survive, a killed writer's temporary folder goes, and a folder that
// holds anything but a pack is refused untouched.
TEST(CfgTool, FixtureReplacesAPackFolderWholeAndRefusesAnyOtherFolder) {
    testsupport::TempDir dir;
    const std::filesystem::path pack = dir.path() / "pack";
    PackWriter().Segment("stale", StreamWriter().Table("x.t", 0).Take()).WriteTo(pack);
    // Yields the process id of a writer that is already dead, to be put into the leftover folder's
    // name.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Leaves without running exit handlers or flushing the buffers copied from the test process,
    // which would repeat its output.
    if (child == 0) ::_exit(0);
    // Until it is waited for, an ended child still holds its process id and would pass for an
    // existing process.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::filesystem::path leftover = dir.path() / (".pack.tmp-" + std::to_string(child) + "-0");
    PackWriter().Segment("half", {}).WriteTo(leftover);

    // The trailing slash must not change which folder is replaced or where its temporary sibling
    // goes.
    const ToolRun run = CfgTool("fixture --out " + pack.string() + "/");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(pack / "stale.zip"));
    EXPECT_TRUE(std::filesystem::exists(pack / "entry.txt"));
    std::vector<std::string> beside;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        beside.push_back(e.path().filename().string());
    // The parent holds nothing but the pack: the leftover is gone and the run left no temporary
    // folder of its own.
    EXPECT_EQ(beside, std::vector<std::string>{"pack"});
    EXPECT_EQ(CfgTool("dump " + pack.string()).status, 0);

    dir.Write("mixed/notes.md", "mine");
    // An archive alone could belong to a pack, so the refusal below names only the note and the
    // subfolder.
    dir.Write("mixed/1.zip", "old");
    std::filesystem::create_directories(dir.path() / "mixed" / "sub");
    const ToolRun refused = CfgTool("fixture --out " + (dir.path() / "mixed").string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "cfgtool: cannot write the pack to \"" + (dir.path() / "mixed").string() +
                                  "\": it holds more than a pack: \"notes.md\", \"sub\" (a folder); give a new "
                                  "or empty folder, or one with a pack only\n");
    // The refusal comes before any write: the old archive keeps its content and no entry list
    // appears.
    EXPECT_EQ(testsupport::TempDir::Read(dir.path() / "mixed" / "1.zip"), "old");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "mixed" / "entry.txt"));

    // A plain file at the target is refused too, and keeps its content.
    dir.Write("file", "x");
    EXPECT_EQ(CfgTool("fixture --out " + (dir.path() / "file").string()).status, 1);
    EXPECT_EQ(testsupport::TempDir::Read(dir.path() / "file"), "x");
}

}  // namespace
