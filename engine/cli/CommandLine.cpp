/*
 * Parses a command line against declared options and commands, prints help, version and errors,
 * and turns the outcome into an exit code. A program is first described through chained calls; Run
 * then hands the words to Parse and the resulting Args to the caller's body. Parse stores options
 * under their full names, while the Args getters convert and range-check values only when asked,
 * so a usage error can arise in either phase and Run handles both. Help is built from the same
 * option lists that Parse matches, apart from the common switches, which Parse knows by itself.
 */
#include "engine/cli/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <system_error>

#include <fmt/format.h>

#include "engine/cli/Version.h"
#include "engine/io/PathCheck.h"

namespace cli {

namespace fs = std::filesystem;

FileError::FileError(const fs::path& path, const std::string& reason)
    : std::runtime_error(path.string() + ": " + reason) {}

// The check returns an empty text when nothing is wrong; any other text is the reason that goes
// into the error. The two functions below work the same way.
void RequireFile(const fs::path& path) {
    if (std::string problem = engine::ReadableFileProblem(path); !problem.empty()) throw FileError(path, problem);
}

void RequireFolder(const fs::path& path) {
    if (std::string problem = engine::ReadableFolderProblem(path); !problem.empty()) throw FileError(path, problem);
}

void RequireWritableFile(const fs::path& path) {
    if (std::string problem = engine::WritableFileProblem(path); !problem.empty()) throw FileError(path, problem);
}

// The whole word must be consumed, so "12px" fails because parsing stops at "p". from_chars takes
// no leading "+" and accepts "inf" and "nan", which the finite test then refuses.
std::optional<double> ReadNumber(std::string_view word) {
    double v = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, v);
    if (word.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "3.0" fails because parsing stops at the dot, and a value beyond long long fails through the
// error code instead of wrapping.
std::optional<long long> ReadInteger(std::string_view word) {
    long long v = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, v);
    if (word.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// Accepts "-5" and "-.5" but not "-", "-x" or "-inf". The digit test checks the index first, so a
// short word such as "-." is never read past its end.
bool LooksLikeNegativeNumber(std::string_view word) {
    const auto digit = [&](std::size_t i) { return i < word.size() && word[i] >= '0' && word[i] <= '9'; };
    return word.size() >= 2 && word[0] == '-' && (digit(1) || (word[1] == '.' && digit(2)));
}

namespace {

constexpr std::size_t kMaxHelpColumn = 32;  // Option texts start at most here.

// These rows feed the help text and its column width only. Parse recognizes the same words by its
// own comparisons, so a new row here also needs handling there.
const OptionSpec kCommon[] = {
    {"--help", "-h", {}, "", "show this help", "", false, false},
    {"--version", "", {}, "", "show the version and the commit it was built from", "", false, false},
    {"--quiet", "-q", {}, "", "warnings and errors only, and no progress lines", "", false, false},
    {"--verbose", "-v", {}, "", "debug lines too", "", false, false},
};

// A lone "-" is too short and counts as an operand, and so does a negative number. "--" passes
// this test, so Parse has to look for it first.
bool IsOptionWord(std::string_view word) {
    return word.size() >= 2 && word[0] == '-' && !LooksLikeNegativeNumber(word);
}

bool IsHelpWord(std::string_view w) { return w == "--help" || w == "-h"; }

bool Matches(const OptionSpec& o, std::string_view word) {
    // Without the emptiness test, an option that has no short form would match an empty word.
    if (word == o.name || (!o.shortName.empty() && word == o.shortName)) return true;
    return std::find(o.aliases.begin(), o.aliases.end(), word) != o.aliases.end();
}

// "-q, --quiet" or "--set KEY=VALUE ...".
std::string OptionWords(const OptionSpec& o) {
    std::string left;
    if (!o.shortName.empty()) left += o.shortName + ", ";
    left += o.name;
    if (!o.value.empty()) left += " " + o.value;
    if (o.repeatable) left += " ...";
    return left;
}

// "  -q, --quiet N      text (default: x)", continuation lines indented to
// the column; words too long for it put the text on the next line.
void AppendOption(std::string& out, const OptionSpec& o, std::size_t indent, std::size_t column) {
    const std::string left = std::string(indent, ' ') + OptionWords(o);
    std::string text = o.help;
    if (o.required) text += " (required)";
    if (!o.defaultText.empty()) text += " (default: " + o.defaultText + ")";
    out += left;
    // At least two spaces must separate the words from the text. With column 17, "  -v, --verbose"
    // is 15 long and just fits; one character more moves the text to the next line.
    if (left.size() + 2 > column) {
        out += "\n" + std::string(column, ' ');
    } else {
        out += std::string(column - left.size(), ' ');
    }
    // Each line break in the help text starts a new line padded to the column, so texts of several
    // lines stay aligned.
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        out += text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        out += "\n";
        if (nl == std::string::npos) break;
        out += std::string(column, ' ');
        start = nl + 1;
    }
}

// Each line of the text with `indent` spaces before it (empty lines stay empty).
std::string Indented(std::string_view text, int indent) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view line = text.substr(start, nl - start);
        if (!line.empty()) out += std::string(static_cast<std::size_t>(indent), ' ');
        out += line;
        // The last line gets its line break even when the text ended without one, so callers can
        // append directly.
        out += "\n";
        start = nl + 1;
    }
    return out;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

Command::Command(std::string name, std::string operands, std::string summary)
    : name_(std::move(name)), operands_(std::move(operands)), summary_(std::move(summary)) {}

// Leaves the option neither required nor repeatable; the methods below build on this one and then
// change the entry just added.
Command& Command::Option(std::string name, std::string value, std::string help, std::string defaultText) {
    OptionSpec o;
    o.name = std::move(name);
    o.value = std::move(value);
    o.help = std::move(help);
    o.defaultText = std::move(defaultText);
    options_.push_back(std::move(o));
    return *this;
}

Command& Command::Switch(std::string name, std::string help) {
    // The empty value text is what marks a switch: Parse then refuses "--name=x" and does not take
    // the next word as a value.
    return Option(std::move(name), "", std::move(help));
}

Command& Command::Required(std::string name, std::string value, std::string help) {
    Option(std::move(name), std::move(value), std::move(help));
    options_.back().required = true;
    return *this;
}

Command& Command::Repeatable(std::string name, std::string value, std::string help) {
    Option(std::move(name), std::move(value), std::move(help));
    options_.back().repeatable = true;
    return *this;
}

// Changes the option declared last, so it must follow a call that adds one; there is no last
// element to change otherwise. Alias has the same need.
Command& Command::Short(std::string shortName) {
    options_.back().shortName = std::move(shortName);
    return *this;
}

Command& Command::Alias(std::string alias) {
    options_.back().aliases.push_back(std::move(alias));
    return *this;
}

// Both bounds are inclusive, and Parse checks them after all words are read.
Command& Command::Operands(std::size_t min, std::size_t max) {
    minOperands_ = min;
    maxOperands_ = max;
    return *this;
}

Command& Command::Describe(std::string text) {
    description_ = std::move(text);
    return *this;
}

Command& Command::Example(std::string line) {
    examples_.push_back(std::move(line));
    return *this;
}

const OptionSpec* Command::Find(std::string_view word) const {
    for (const OptionSpec& o : options_)
        if (Matches(o, word)) return &o;
    return nullptr;
}

std::string Command::Synopsis(std::string_view program) const {
    std::string out(program);
    // Program passes its own name when it describes itself, and the comparison keeps that name
    // from appearing twice.
    if (!name_.empty() && name_ != program) out += " " + name_;  // the program itself has no command word
    std::size_t optional = 0;
    for (const OptionSpec& o : options_) {
        if (o.required)
            out += " " + o.name + (o.value.empty() ? "" : " " + o.value);
        else
            ++optional;
    }
    // Required options are spelled out in any case. Up to five optional ones are listed in
    // brackets; a sixth replaces them all with "[options]".
    if (optional > 5) {
        out += " [options]";
    } else {
        for (const OptionSpec& o : options_) {
            if (o.required) continue;
            out += " [" + o.name + (o.value.empty() ? "" : " " + o.value) + "]";
            if (o.repeatable) out += "...";
        }
    }
    if (!operands_.empty()) out += " " + operands_;
    return out;
}

// Names are compared with the full name Parse stored, so an option typed in its short form or by
// an alias is still found under its full name, and not under the form typed.
bool Args::Has(std::string_view name) const {
    return std::any_of(given_.begin(), given_.end(), [&](const Given& g) { return g.name == name; });
}

std::optional<std::string> Args::Value(std::string_view name) const {
    // Searches from the end, so the last use wins: "--size 1 --size 2" gives "2". A switch that
    // was given yields an empty string, not nullopt.
    for (auto it = given_.rbegin(); it != given_.rend(); ++it)
        if (it->name == name) return it->value;
    return std::nullopt;
}

std::string Args::Value(std::string_view name, std::string fallback) const {
    std::optional<std::string> v = Value(name);
    return v ? *v : std::move(fallback);
}

// Keeps every use in the order typed, which is how a repeatable option is read in full.
std::vector<std::string> Args::Values(std::string_view name) const {
    std::vector<std::string> out;
    for (const Given& g : given_)
        if (g.name == name) out.push_back(g.value);
    return out;
}

long long Args::Integer(std::string_view name, long long fallback, long long lo, long long hi,
                        std::string_view what) const {
    const std::optional<std::string> text = Value(name);
    // The fallback is returned without a range check, so it may lie outside lo to hi and serve as
    // a mark for "not given".
    if (!text) return fallback;
    const std::optional<long long> v = ReadInteger(*text);
    if (v && *v >= lo && *v <= hi) return *v;
    // With bounds 1 and 8 and the text "9", the message reads "--jobs needs a whole number from 1
    // to 8, got '9'" for an option of that name. A given `what` replaces the range wording.
    const std::string want = what.empty() ? fmt::format("a whole number from {} to {}", lo, hi) : std::string(what);
    throw UsageError(fmt::format("{} needs {}, got '{}'", name, want, *text));
}

double Args::Number(std::string_view name, double fallback, double lo, double hi, std::string_view what) const {
    const std::optional<std::string> text = Value(name);
    if (!text) return fallback;
    const std::optional<double> v = ReadNumber(*text);
    if (v && *v >= lo && *v <= hi) return *v;
    const std::string want = what.empty() ? fmt::format("a number from {} to {}", lo, hi) : std::string(what);
    throw UsageError(fmt::format("{} needs {}, got '{}'", name, want, *text));
}

double Args::NumberAt(std::size_t index, std::string_view name) const {
    // at() throws for an index past the operands, so the command's minimum count should cover each
    // index the body reads.
    const std::string& word = operands_.at(index);
    if (const std::optional<double> v = ReadNumber(word)) return *v;
    throw UsageError(fmt::format("{} is not a number: '{}'", name, word));
}

Program::Program(std::string name, std::string operands, std::string summary)
    : Command(std::move(name), std::move(operands), std::move(summary)) {}

// Returns the stored command itself, so chained calls add options to it and not to the program.
Command& Program::AddCommand(std::string name, std::string operands, std::string summary) {
    commands_.emplace_back(std::move(name), std::move(operands), std::move(summary));
    return commands_.back();
}

Program& Program::ExitCodes(std::string text) {
    exitCodes_ = std::move(text);
    return *this;
}

const Command* Program::FindCommand(std::string_view name) const {
    for (const Command& c : commands_)
        if (c.name() == name) return &c;
    return nullptr;
}

std::string Program::VersionLine() const {
    return fmt::format("{} {} (commit {})\n", name(), ProjectVersion(), BuildCommit());
}

std::string Program::UsageErrorText(std::string_view message, std::string_view command) const {
    // Points to the narrowest help: with a command the second line reads "(see tool run --help)",
    // without one "(see tool --help)".
    const std::string where = command.empty() ? name() : name() + " " + std::string(command);
    return fmt::format("{}: {}\n(see {} --help)\n", name(), message, where);
}

Args Program::Parse(const std::vector<std::string>& words) const {
    Args args;
    args.program_ = name();
    // The help and the version win over anything else on the line, so a
    // user can ask for them after a mistake.
    for (const std::string& w : words) {
        if (w == "--") break;
        if (IsHelpWord(w)) args.help_ = true;
        if (w == "--version") args.version_ = true;
        // The first word that names a command is taken, so "run --help" and "--help run" both show
        // the help of "run".
        if (!commands_.empty() && args.command_.empty() && FindCommand(w)) args.command_ = w;
    }
    // Returns before any check, so help works even when required options are missing or other
    // words are wrong.
    if (args.help_ || args.version_) return args;
    // The first pass may have taken an option's value for a command, so its finding is dropped and
    // the pass below settles the command by position.
    args.command_.clear();

    // A program without commands acts as its own command, so the loop treats the first plain word
    // as an operand. Otherwise null means that no command word has been seen yet.
    const Command* command = commands_.empty() ? this : nullptr;
    const auto commandList = [&] {
        std::string list;
        for (const Command& c : commands_) list += (list.empty() ? "" : ", ") + c.name();
        return list;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (!optionsEnded && w == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && IsOptionWord(w)) {
            std::string word = w;
            std::optional<std::string> inlineValue;
            // Only "--" words split at "=", and at the first one: "--set=a=b" gives "--set" and
            // "a=b". "-x=5" is looked up whole.
            if (const std::size_t eq = w.find('='); w.starts_with("--") && eq != std::string::npos) {
                word = w.substr(0, eq);
                inlineValue = w.substr(eq + 1);
            }
            // Tested ahead of the declared options, so a command cannot give these words another
            // meaning. The last one wins, and none is recorded, so Args::Has does not report them.
            if (word == "--quiet" || word == "-q" || word == "--verbose" || word == "-v") {
                if (inlineValue) throw UsageError(fmt::format("{} takes no value", word));
                args.verbosity_ =
                    word == "--quiet" || word == "-q" ? engine::Verbosity::Quiet : engine::Verbosity::Verbose;
                continue;
            }
            // The command's options come before the program's when both declare a word. Before the
            // command word only the program's own are known, so a command's option has to follow
            // its command.
            const OptionSpec* spec = command && command != this ? command->Find(word) : nullptr;
            if (!spec) spec = Find(word);
            if (!spec) throw UsageError(fmt::format("unknown option '{}'", word));
            if (spec->value.empty()) {
                if (inlineValue) throw UsageError(fmt::format("{} takes no value", spec->name));
                args.given_.push_back({spec->name, {}});
                continue;
            }
            if (!inlineValue) {
                // A word that looks like an option is not taken as a value, which catches a
                // forgotten one. "--x -5" passes as a negative number, and "--x=-y" gets any other
                // dashed value through.
                if (i + 1 >= words.size() || IsOptionWord(words[i + 1]) || words[i + 1] == "--")
                    throw UsageError(fmt::format("{} needs a value", word));
                // Advancing i here keeps the value from being read again as an operand or a
                // command.
                inlineValue = words[++i];
            }
            args.given_.push_back({spec->name, *inlineValue});
            continue;
        }
        // The first plain word must name a command, even after "--"; the words after it are
        // operands.
        if (!command) {
            command = FindCommand(w);
            if (!command) throw UsageError(fmt::format("unknown command '{}' (commands: {})", w, commandList()));
            args.command_ = w;
            continue;
        }
        args.operands_.push_back(w);
    }
    if (!command) throw UsageError(fmt::format("a command is needed (commands: {})", commandList()));
    const std::string who = command == this ? name() : name() + " " + command->name();
    // Checks the program's required options, then the command's. When both are the same object the
    // break ends the loop after one round.
    for (const Command* c : {static_cast<const Command*>(this), command}) {
        for (const OptionSpec& o : c->options())
            if (o.required && !args.Has(o.name)) throw UsageError(fmt::format("{} needs {} {}", who, o.name, o.value));
        if (c == command) break;
    }
    if (args.operands_.size() < command->minOperands_)
        throw UsageError(command->operands().empty() ? who + " needs more operands"
                                                     : fmt::format("{} needs {}", who, command->operands()));
    // The index is the maximum itself, which is the first surplus operand: with a maximum of 2,
    // operand 2 is the third one and is named.
    if (args.operands_.size() > command->maxOperands_)
        throw UsageError(fmt::format("unexpected argument '{}'", args.operands_[command->maxOperands_]));
    return args;
}

std::string Program::Help(std::string_view commandName) const {
    // An unknown name gives null and so falls back to the help of the whole program.
    const Command* only = commandName.empty() ? nullptr : FindCommand(commandName);
    // One column for every option of the text.
    std::size_t column = 0;
    const auto widen = [&](const std::vector<OptionSpec>& list, std::size_t indent) {
        for (const OptionSpec& o : list) {
            const std::size_t width = indent + OptionWords(o).size() + 2;
            // Wider options are left out, so one long name does not push every text to the right;
            // AppendOption puts their text on the next line. The common switches alone give 17:
            // indent 2, 13 for "-v, --verbose" and 2 for the gap.
            if (width <= kMaxHelpColumn) column = std::max(column, width);
        }
    };
    widen(options_, 2);
    widen(std::vector<OptionSpec>(std::begin(kCommon), std::end(kCommon)), 2);
    if (only) widen(only->options(), 2);
    else
        for (const Command& c : commands_) widen(c.options(), 6);
    std::string out;
    if (only) {
        out += "usage: " + only->Synopsis(name()) + "\n\n";
        out += Trimmed(only->summary()) + "\n";
        if (!only->description_.empty()) out += "\n" + Trimmed(only->description_) + "\n";
        out += "\nOptions:\n";
        for (const OptionSpec& o : only->options()) AppendOption(out, o, 2, column);
    } else {
        const std::string prefix = "usage: ";
        if (commands_.empty()) {
            out += prefix + Synopsis(name()) + "\n";
        } else {
            // Later synopses are indented by the seven characters of "usage: ", so all of them
            // line up under the first.
            for (std::size_t i = 0; i < commands_.size(); ++i)
                out += (i == 0 ? prefix : std::string(prefix.size(), ' ')) + commands_[i].Synopsis(name()) + "\n";
        }
        out += "\n" + Trimmed(summary()) + "\n";
        if (!description_.empty()) out += "\n" + Trimmed(description_) + "\n";
        if (!commands_.empty()) {
            out += "\nCommands:\n";
            for (const Command& c : commands_) {
                std::string heading = "  " + c.name();
                // The heading names only what a call cannot do without; the optional ones follow
                // in the list below it.
                for (const OptionSpec& o : c.options())
                    if (o.required) heading += " " + o.name + (o.value.empty() ? "" : " " + o.value);
                if (!c.operands().empty()) heading += " " + c.operands();
                out += heading + "\n";
                out += Indented(Trimmed(c.summary()), 6);
                for (const OptionSpec& o : c.options()) AppendOption(out, o, 6, column);
            }
        }
        out += "\nOptions:\n";
    }
    for (const OptionSpec& o : options_) AppendOption(out, o, 2, column);
    // Each row is copied because the help text of "--help" may be extended, and the table is
    // constant.
    for (OptionSpec o : kCommon) {
        if (o.name == "--help" && !commands_.empty()) o.help += " (after a command: that command's own)";
        AppendOption(out, o, 2, column);
    }
    std::vector<std::string> examples = only ? only->examples_ : examples_;
    // The program's help gathers the examples of all commands after its own, while a command's
    // help shows just that command's.
    if (!only)
        for (const Command& c : commands_)
            examples.insert(examples.end(), c.examples_.begin(), c.examples_.end());
    if (!examples.empty()) {
        out += "\nExamples:\n";
        for (const std::string& e : examples) out += "  " + e + "\n";
    }
    if (!exitCodes_.empty()) out += "\nExit codes: " + Trimmed(exitCodes_) + "\n";
    return out;
}

int Program::Run(int argc, char** argv, const Body& body) const {
    return Run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1)), body);
}

int Program::Run(const std::vector<std::string>& words, const Body& body) const {
    Args args;
    try {
        args = Parse(words);
    } catch (const UsageError& e) {
        // Name the command in the pointer when the line named one.
        std::string command;
        // Parse threw before args was assigned, so the command has to be found in the words again.
        for (const std::string& w : words)
            if (FindCommand(w)) {
                command = w;
                break;
            }
        std::fputs(UsageErrorText(e.what(), command).c_str(), stderr);
        return kExitUsage;
    }
    if (args.help()) {
        std::fputs(Help(args.command()).c_str(), stdout);
        // fputs may have only filled the buffer, so the flush is where a full disk or closed
        // output shows up and turns into a failing exit code.
        return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
    }
    if (args.version()) {
        std::fputs(VersionLine().c_str(), stdout);
        return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
    }
    // Set before the body runs, so that its first log lines already follow the switches.
    engine::Log::SetVerbosity(args.verbosity());
    try {
        return body(args);
    } catch (const UsageError& e) {
        std::fflush(stdout);
        std::fputs(UsageErrorText(e.what(), args.command()).c_str(), stderr);
        // This handler must stand before the one for std::exception, which is a base of
        // filesystem_error and would take it first.
        return kExitUsage;
    } catch (const fs::filesystem_error& e) {
        // The file system's own text ("filesystem error: cannot ...") says
        // less than the path and the reason.
        std::fflush(stdout);
        // An error without a path gives "tool: reason" and one with a path "tool: path: reason",
        // with no stray colon.
        const std::string path = e.path1().empty() ? std::string() : e.path1().string() + ": ";
        std::fprintf(stderr, "%s: %s%s\n", name().c_str(), path.c_str(), engine::ReasonText(e.code()).c_str());
        return kExitFailure;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", name().c_str(), e.what());
        return kExitFailure;
    }
}

}  // namespace cli
