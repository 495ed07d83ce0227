#pragma once
// The command line every program of the project speaks, the host and each
// tool alike. A program describes itself, its commands and their options;
// Run parses the words, answers the common options and turns errors into
// the standard lines and exit codes. Each program keeps its own words: the
// texts it gives are printed as written.
//
// Common options of every program:
//   -h, --help     the help on stdout, exit 0; after a command, that
//                  command's own help ("cfgtool dump --help")
//   --version      "NAME VERSION (commit C)" on stdout, exit 0
//   -q, --quiet    warnings and errors only, and no progress
//   -v, --verbose  debug lines too
// (-q and -v only set engine::Log's verbosity; the log and the progress
// lines act on it.)
//
// Words:
//   --             ends the options: every later word is an operand
//   --name=VALUE   the same as --name VALUE, also for a value that starts
//                  with "-"
//   A word that reads as a number ("-100", "-0.5", "-.5") is a value or an
//   operand, never an option. An option's value is the next word unless
//   that word is an option itself: "--scene --dump" is "--scene needs a
//   value", not a scene named "--dump".
//
// Errors, on stderr:
//   usage (exit 2)   "NAME: unknown option '--bogus'", then
//                    "(see NAME [COMMAND] --help)"
//   files (exit 1)   "NAME: PATH: is a folder" (FileError, RequireFile)
//   anything else the body throws: "NAME: <what>", exit 1
//
// A program without commands:
//
//   cli::Program p("luapack", "OUT.z (DIR | file.lua...)", "Writes a script package OUT.z.");
//   p.Option("--config", "FILE", "read settings from a JSON file");
//   p.Operands(2, cli::kMany);
//   p.Example("luapack out/ui.z sample/lua/ui");
//   p.ExitCodes("0 written, 1 a file could not be read or written, 2 bad usage");
//   return p.Run(argc, argv, [](const cli::Args& a) { ...; return cli::kExitOk; });
//
// With commands, each with its own operands, options and help:
//
//   p.AddCommand("fixture", "", "writes the synthesised pack").Required("--out", "DIR", "where");
//   ... a.command() == "fixture", a.Value("--out") ...

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"

namespace cli {

inline constexpr int kExitOk = 0;       // Done.
inline constexpr int kExitFailure = 1;  // The work failed: a file, a peer, the input's content.
inline constexpr int kExitUsage = 2;    // The command line is wrong.
inline constexpr std::size_t kMany = std::numeric_limits<std::size_t>::max();

// A wrong command line; Run prints it with the pointer to the help, exit 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A path that cannot serve: "PATH: REASON"; Run prints it, exit 1.
class FileError : public std::runtime_error {
public:
    FileError(const std::filesystem::path& path, const std::string& reason);
    using std::runtime_error::runtime_error;
};

// Throw FileError unless the path is a file that can be read, a folder that
// can be listed, or a place a file can be written (engine/io/PathCheck.h).
void RequireFile(const std::filesystem::path& path);
void RequireFolder(const std::filesystem::path& path);
void RequireWritableFile(const std::filesystem::path& path);

// The whole word as a finite number, or nothing ("1e3" and "-.5" read,
// "1x", "nan" and "" do not).
std::optional<double> ReadNumber(std::string_view word);
// The whole word as a whole number, or nothing.
std::optional<long long> ReadInteger(std::string_view word);
// True for "-" followed by a digit, or "-." followed by one.
bool LooksLikeNegativeNumber(std::string_view word);

struct OptionSpec {
    std::string name;                  // "--frames".
    std::string shortName;             // "-n", or empty.
    std::vector<std::string> aliases;  // Other spellings, accepted but not shown.
    std::string value;                 // What the value is ("N"); empty: a switch.
    std::string help;                  // What it does; "\n" breaks lines.
    std::string defaultText;           // Shown as "(default: ...)"; empty: not shown.
    bool required = false;             // Must be given.
    bool repeatable = false;           // May be given more than once; every value is kept.
};

// One command of a program, or the program itself when it has none. The
// builders return the command so calls chain; Alias and Default act on the
// option added last.
class Command {
public:
    Command(std::string name, std::string operands, std::string summary);

    Command& Option(std::string name, std::string value, std::string help, std::string defaultText = {});
    Command& Switch(std::string name, std::string help);
    Command& Required(std::string name, std::string value, std::string help);
    Command& Repeatable(std::string name, std::string value, std::string help);
    Command& Short(std::string shortName);
    Command& Alias(std::string alias);
    // Operand counts: at least `min`, at most `max` (kMany: no bound).
    Command& Operands(std::size_t min, std::size_t max);
    // Text of this command's own help, after its summary.
    Command& Describe(std::string text);
    Command& Example(std::string line);

    const std::string& name() const { return name_; }
    const std::string& operands() const { return operands_; }
    const std::string& summary() const { return summary_; }
    const std::vector<OptionSpec>& options() const { return options_; }
    const OptionSpec* Find(std::string_view word) const;
    // "NAME CMD --out DIR [--frames N] OPERANDS", without "usage: ".
    std::string Synopsis(std::string_view program) const;

private:
    friend class Program;
    std::string name_;
    std::string operands_;
    std::string summary_;
    std::string description_;
    std::vector<OptionSpec> options_;
    std::vector<std::string> examples_;
    std::size_t minOperands_ = 0;
    std::size_t maxOperands_ = 0;
};

// What the command line said.
class Args {
public:
    struct Given {
        std::string name;   // The option's name as listed ("--set"), whatever spelling was used.
        std::string value;  // Its value; empty for a switch.
    };

    const std::string& program() const { return program_; }
    const std::string& command() const { return command_; }  // Empty without commands.
    const std::vector<std::string>& operands() const { return operands_; }
    // Every option given, in command-line order.
    const std::vector<Given>& given() const { return given_; }

    bool Has(std::string_view name) const;
    // The last value given, or nothing.
    std::optional<std::string> Value(std::string_view name) const;
    std::string Value(std::string_view name, std::string fallback) const;
    std::vector<std::string> Values(std::string_view name) const;
    // The value as a number within [lo, hi], or the fallback when the option
    // is absent; anything else is a UsageError "--frames needs WHAT, got 'X'"
    // (WHAT defaults to "a whole number from LO to HI" / "a number from LO
    // to HI").
    long long Integer(std::string_view name, long long fallback, long long lo, long long hi,
                      std::string_view what = {}) const;
    double Number(std::string_view name, double fallback, double lo, double hi, std::string_view what = {}) const;
    // Operand `index` as a finite number; anything else is a UsageError
    // "NAME is not a number: 'X'".
    double NumberAt(std::size_t index, std::string_view name) const;

    bool help() const { return help_; }
    bool version() const { return version_; }
    engine::Verbosity verbosity() const { return verbosity_; }

private:
    friend class Program;
    std::string program_;
    std::string command_;
    std::vector<std::string> operands_;
    std::vector<Given> given_;
    bool help_ = false;
    bool version_ = false;
    engine::Verbosity verbosity_ = engine::Verbosity::Normal;
};

// A program: its own operands and options (those of every command when it
// has commands), its commands, and the texts of its help.
class Program : public Command {
public:
    using Body = std::function<int(const Args&)>;

    Program(std::string name, std::string operands, std::string summary);

    Command& AddCommand(std::string name, std::string operands, std::string summary);
    Program& ExitCodes(std::string text);

    // Parses argv, then: the help or the version (exit 0), a usage error
    // (exit 2), or the body with -q/-v recorded in the log's verbosity; its
    // return value is the exit code, and an exception it throws ends in one
    // line and exit 1 (2 for UsageError).
    int Run(int argc, char** argv, const Body& body) const;
    int Run(const std::vector<std::string>& words, const Body& body) const;

    // The parsing alone; throws UsageError. With help() or version() set the
    // rest of the line is not checked.
    Args Parse(const std::vector<std::string>& words) const;
    // The whole help, or one command's.
    std::string Help(std::string_view command = {}) const;
    std::string VersionLine() const;
    // The two lines of a usage error.
    std::string UsageErrorText(std::string_view message, std::string_view command = {}) const;
    const Command* FindCommand(std::string_view name) const;

private:
    std::vector<Command> commands_;
    std::string exitCodes_;
};

}  // namespace cli
