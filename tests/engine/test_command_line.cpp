// The shared command line: words, values, commands, errors and help.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/cli/CommandLine.h"
#include "engine/cli/Version.h"
#include "engine/io/PathCheck.h"
#include "tests/support/TempDir.h"

namespace {

using Words = std::vector<std::string>;

// A tool with a program option and two commands, like the project's tools.
cli::Program Tool() {
    // The tests below compare help and error texts built from these words, so a change here must
    // be matched there. --set belongs to the program rather than to a command and is accepted on
    // either side of the command word.
    cli::Program p("tool", "", "Does things with packs.");
    p.Repeatable("--set", "KEY=VALUE", "override one setting");
    p.AddCommand("dump", "PACKDIR", "prints a pack").Operands(1, 1).Switch("--all", "every row");
    // Alias applies to the option added just before it, so --smooting is read as --smoothing.
    p.AddCommand("swipe", "", "swipes")
        .Required("--by", "DX", "pixels")
        .Option("--fps", "F", "frames a second", "30")
        .Option("--smoothing", "S", "glide speed", "5")
        .Alias("--smooting")
        .Example("tool swipe --by -100");
    p.ExitCodes("0 done, 1 failed, 2 bad usage");
    return p;
}

// Gives the usage error's message, or an empty string when the words parse. Since no expected
// message in the table is empty, a line that is wrongly accepted fails its case.
std::string UsageErrorOf(const cli::Program& p, const Words& words) {
    try {
        p.Parse(words);
    } catch (const cli::UsageError& e) {
        return e.what();
    }
    return "";
}

TEST(CommandLine, ParsesOptionsValuesAndOperands) {
    const cli::Program p = Tool();
    // Only the first equals sign splits a word, so --set=b=-2 gives the value b=-2. given() keeps
    // the order of the line, --set, --all, --set, which puts --all at index 1.
    const cli::Args dump = p.Parse({"--set", "a=1", "dump", "--all", "pack", "--set=b=-2"});
    EXPECT_EQ(dump.command(), "dump");
    EXPECT_EQ(dump.operands(), Words{"pack"});
    EXPECT_TRUE(dump.Has("--all"));
    EXPECT_EQ(dump.Values("--set"), (Words{"a=1", "b=-2"}));
    ASSERT_EQ(dump.given().size(), 3u);
    EXPECT_EQ(dump.given()[1].name, "--all");

    // A word that reads as a number is a value, never an option; the alias
    // counts as the listed name.
    const cli::Args swipe = p.Parse({"swipe", "--by", "-100", "--smooting", "-.5", "-q"});
    EXPECT_EQ(swipe.Value("--by"), "-100");
    EXPECT_EQ(swipe.Number("--smoothing", 5, -1, 100), -0.5);
    // --fps is not on the line, so the fallback passed here is returned.
    EXPECT_EQ(swipe.Number("--fps", 30, 1, 240), 30);
    EXPECT_EQ(swipe.verbosity(), engine::Verbosity::Quiet);

    // "--" ends the options; a negative number is an operand.
    cli::Program plain("calc", "NUMBERS...", "Adds numbers.");
    plain.Operands(1, cli::kMany).Switch("--hex", "print in hexadecimal");
    // -3 is an operand because it reads as a number; --hex and the lone dash are operands because
    // they follow the double dash, which is itself dropped.
    EXPECT_EQ(plain.Parse({"-3", "--", "--hex", "-"}).operands(), (Words{"-3", "--hex", "-"}));
    EXPECT_FALSE(plain.Parse({"-3", "--", "--hex"}).Has("--hex"));
    EXPECT_EQ(plain.Parse({"-v", "1"}).verbosity(), engine::Verbosity::Verbose);
}

TEST(CommandLine, UsageErrorsNameTheWord) {
    const cli::Program p = Tool();
    // A missing value is reported even when another word follows: --fps and the double dash are
    // not taken as the value of --by, although -100 is in the test above.
    const struct {
        Words words;
        std::string error;
    } cases[] = {
        {{}, "a command is needed (commands: dump, swipe)"},
        {{"dumb"}, "unknown command 'dumb' (commands: dump, swipe)"},
        {{"dump", "--bogus", "x"}, "unknown option '--bogus'"},
        {{"dump", "--bogus=1", "x"}, "unknown option '--bogus'"},
        {{"dump"}, "tool dump needs PACKDIR"},
        {{"dump", "a", "b"}, "unexpected argument 'b'"},
        {{"dump", "--all=yes", "a"}, "--all takes no value"},
        {{"swipe"}, "tool swipe needs --by DX"},
        {{"swipe", "--by"}, "--by needs a value"},
        {{"swipe", "--by", "--fps", "3"}, "--by needs a value"},
        {{"swipe", "--by", "--"}, "--by needs a value"},
        {{"--set"}, "--set needs a value"},
        {{"-x", "dump"}, "unknown option '-x'"},
    };
    for (const auto& c : cases) EXPECT_EQ(UsageErrorOf(p, c.words), c.error) << testing::PrintToString(c.words);

    // Parse accepts ten because it does not check what kind of value an option holds. The error
    // comes only when Integer or Number reads it, so a command body can still raise a usage error.
    const cli::Args swipe = p.Parse({"swipe", "--by", "1", "--fps", "ten"});
    try {
        swipe.Integer("--fps", 30, 1, 240);
        ADD_FAILURE() << "no error";
    } catch (const cli::UsageError& e) {
        EXPECT_STREQ(e.what(), "--fps needs a whole number from 1 to 240, got 'ten'");
    }
    EXPECT_THROW(swipe.Number("--fps", 30, 1, 240, "a frame rate"), cli::UsageError);
    EXPECT_EQ(p.UsageErrorText("unknown option '--bogus'", "dump"),
              "tool: unknown option '--bogus'\n(see tool dump --help)\n");
}

TEST(CommandLine, HelpAndVersionWinOverTheRestOfTheLine) {
    const cli::Program p = Tool();
    // The last two lines would be usage errors without the help flag. An unknown command leaves
    // command() empty, so help for the whole program is meant.
    for (const Words& w : {Words{"--help"}, Words{"-h", "--bogus"}, Words{"dumb", "--help"}}) {
        const cli::Args a = p.Parse(w);
        EXPECT_TRUE(a.help());
        EXPECT_EQ(a.command(), "");
    }
    EXPECT_EQ(p.Parse({"dump", "--help"}).command(), "dump");
    // --version is neither swallowed as the value of --by nor hidden by the error for the missing
    // value.
    EXPECT_TRUE(p.Parse({"swipe", "--by", "--version"}).version());
    // After "--" they are operands like any other word.
    cli::Program plain("echo", "WORDS...", "Prints words.");
    plain.Operands(0, cli::kMany);
    EXPECT_FALSE(plain.Parse({"--", "--help"}).help());
    // Only the start is compared, because the commit that follows differs between builds.
    EXPECT_EQ(p.VersionLine().rfind("tool " + std::string(cli::ProjectVersion()) + " (commit ", 0), 0u);
}

TEST(CommandLine, HelpListsEveryCommandOptionDefaultAndExample) {
    const cli::Program p = Tool();
    const std::string help = p.Help();
    EXPECT_EQ(help.rfind("usage: tool dump [--all] PACKDIR\n"
                         "       tool swipe --by DX [--fps F] [--smoothing S]\n"
                         "\n"
                         "Does things with packs.\n",
                         0),
              0u)
        << help;
    // These parts are looked for anywhere in the text, so their order is not checked, but their
    // spacing and column alignment are.
    for (const char* part : {"  dump PACKDIR\n      prints a pack\n", "      --fps F          frames a second (default: 30)\n",
                             "      --by DX          pixels (required)\n", "  --set KEY=VALUE ...  override one setting\n",
                             "  -h, --help", "  --version", "  -q, --quiet", "  -v, --verbose",
                             "Examples:\n  tool swipe --by -100\n", "Exit codes: 0 done, 1 failed, 2 bad usage\n"})
        EXPECT_NE(help.find(part), std::string::npos) << part << "\n" << help;
    // The alias is accepted but not shown.
    EXPECT_EQ(help.find("smooting"), std::string::npos);

    // Help for one command keeps the program-wide options and leaves out the other commands.
    const std::string one = p.Help("swipe");
    EXPECT_EQ(one.rfind("usage: tool swipe --by DX [--fps F] [--smoothing S]\n\nswipes\n", 0), 0u) << one;
    EXPECT_NE(one.find("--set KEY=VALUE"), std::string::npos);
    EXPECT_EQ(one.find("prints a pack"), std::string::npos);
}

TEST(CommandLine, RunGivesTheExitCodes) {
    const cli::Program p = Tool();
    // Runs the program with both streams captured and returns exit code, stdout and stderr
    // together. Each capture must be ended before the next run, as GoogleTest allows one capturer
    // per stream at a time.
    const auto run = [&](const Words& w, const cli::Program::Body& body) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = p.Run(w, body);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        return std::tuple(code, out, err);
    };
    const auto ok = [](const cli::Args&) { return 0; };
    EXPECT_EQ(run({"--help"}, ok), std::tuple(0, p.Help(), std::string()));
    EXPECT_EQ(run({"--version"}, ok), std::tuple(0, p.VersionLine(), std::string()));
    // The body would return 0, so the 2 shows that the usage error stopped the run before it.
    EXPECT_EQ(run({"dump"}, ok),
              std::tuple(2, std::string(), std::string("tool: tool dump needs PACKDIR\n(see tool dump --help)\n")));
    EXPECT_EQ(std::get<0>(run({"dump", "x"}, ok)), 0);

    testsupport::TempDir dir;
    const auto needsFile = [&](const cli::Args& a) {
        // A path that can't serve is a failure and not bad usage: code 1, and no pointer to the
        // help text.
        cli::RequireFile(a.operands()[0]);
        return 0;
    };
    EXPECT_EQ(run({"dump", dir.path().string()}, needsFile),
              std::tuple(1, std::string(), "tool: " + dir.path().string() + ": is a folder\n"));
    const auto throwsFs = [&](const cli::Args&) -> int {
        // The message is built from the exception's path and error code; its own words, cannot
        // copy, do not appear.
        throw std::filesystem::filesystem_error("cannot copy", dir.path() / "x",
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    };
    EXPECT_EQ(run({"dump", "x"}, throwsFs),
              std::tuple(1, std::string(), "tool: " + (dir.path() / "x").string() + ": no such file or directory\n"));
    // A usage error from the body is reported like one from Parse, with the hint naming the
    // command that ran.
    const auto throwsUsage = [&](const cli::Args&) -> int { throw cli::UsageError("--by must not be 0"); };
    EXPECT_EQ(std::get<2>(run({"swipe", "--by", "0"}, throwsUsage)), "tool: --by must not be 0\n(see tool swipe --help)\n");
    // The log verbosity is set through a static call and would carry over to later tests in this
    // process, so the test ends at Normal.
    engine::Log::SetVerbosity(engine::Verbosity::Normal);
}

// Each check returns an empty string for a usable path and otherwise a reason that can follow the
// path in a message.
TEST(PathCheck, SaysWhyAPathCannotServe) {
    testsupport::TempDir dir;
    const auto file = dir.Write("f.txt", "x");
    const auto none = dir.path() / "none";
    EXPECT_EQ(engine::ReadableFileProblem(file), "");
    EXPECT_EQ(engine::ReadableFileProblem(dir.path()), "is a folder");
    EXPECT_EQ(engine::ReadableFileProblem(none), "does not exist");
    EXPECT_EQ(engine::ReadableFolderProblem(dir.path()), "");
    EXPECT_EQ(engine::ReadableFolderProblem(file), "is not a folder");
    EXPECT_EQ(engine::ReadableFolderProblem(none), "does not exist");
    // A missing file is no problem for writing as long as its folder exists, whereas the read
    // check above refuses the same path.
    EXPECT_EQ(engine::WritableFileProblem(none), "");
    EXPECT_EQ(engine::WritableFileProblem(dir.path()), "is a folder");
    EXPECT_EQ(engine::WritableFileProblem(none / "x"), "cannot be written: its folder does not exist");
    EXPECT_EQ(engine::WritableFileProblem(file / "x"), "cannot be written: " + file.string() + " is not a folder");
    if (::geteuid() != 0) {  // root reads everything
        ::chmod(file.c_str(), 0);
        // Mode 0 takes the owner's read permission too, so the file exists but can't be opened.
        // This comes last because the checks above need it readable.
        EXPECT_EQ(engine::ReadableFileProblem(file), "cannot be read: permission denied");
    }
}

}  // namespace
