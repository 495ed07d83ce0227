// cfgtool run on packs written by the pack writer.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "config/fixtures/PackWriter.h"
#include "config/fixtures/StreamWriter.h"
#include "tests/support/TempDir.h"

namespace {

using Config::Fixtures::PackWriter;
using Config::Fixtures::StreamWriter;

struct ToolRun {
    int status;          // Exit status.
    std::string output;  // Standard output and error.
};

ToolRun CfgTool(const std::string& args) {
    const std::string command = std::string(BRISEL_CFGTOOL) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, "cannot start"};
    std::string out;
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), pipe))
        out += buf.data();
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(CfgTool, PrintsTheSegmentsInLoadOrder) {
    testsupport::TempDir dir;
    PackWriter()
        .Segment("map", StreamWriter().Table("map.teleport", 2).Int32(1).Int32(2).Table("map.other", 0).Take())
        .Segment("common", StreamWriter().Table("common.config", 1).String("a").Single(1).Take())
        .Segment("empty", {})
        .WriteTo(dir.path() / "pack");
    const ToolRun run = CfgTool("segments " + (dir.path() / "pack").string());
    EXPECT_EQ(run.status, 0) << run.output;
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
    PackWriter().Segment("a", StreamWriter().Table("a.t", 0).Take()).EntryText("a,../x").WriteTo(dir.path());
    const ToolRun bad = CfgTool("segments " + dir.path().string());
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.output, "cfgtool: \"entry.txt\" names an unsafe segment \"../x\"\n");
    EXPECT_EQ(CfgTool("").status, 2);
    EXPECT_EQ(CfgTool("load " + dir.path().string()).status, 2);
}

TEST(CfgTool, DumpsAPackThroughTheDispatcher) {
    testsupport::TempDir dir;
    PackWriter()
        .Segment("b", StreamWriter().Table("asset.effectres", 1).Int32(7).String("a/b").Int32(-1)
                          .Table("map.unknown", 1).Int32(3).Take())
        .Segment("a", StreamWriter().Table("asset.assets", 2).String("x").String("y")
                          .Table("chat.bulletinfo", 1).Int32(42).Take())
        .WriteTo(dir.path() / "pack");
    const ToolRun run = CfgTool("dump " + (dir.path() / "pack").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "asset.assets: 2 rows\n"
              "asset.effectres: 1 rows\n"
              "chat.bulletinfo: 1 rows\n"
              "common.config: not in the pack\n"
              "common.fightattrs: not in the pack\n"
              "notify.systemplainnote: not in the pack\n"
              "warning: ConfigDataAdd, map.unknown, , , \n"
              "warning: ConfigNull, common.config, , , \n"
              "warning: ConfigNull, common.fightattrs, , , \n"
              "warning: ConfigNull, notify.systemplainnote, , , \n"
              "error: RefNull, asset.effectres, (7,a/b,-1), assetpath, a/b\n"
              "3 tables, 1 errors, 4 warnings\n");
}

TEST(CfgTool, DumpReportsAFailedLoad) {
    testsupport::TempDir dir;
    PackWriter().Segment("a", StreamWriter().Table("chat.bulletinfo", 2).Int32(1).Int32(1).Take()).WriteTo(dir.path());
    const ToolRun run = CfgTool("dump " + dir.path().string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "cfgtool: table chat.bulletinfo: An item with the same key has already been added. Key: 1\n");
}

}  // namespace
