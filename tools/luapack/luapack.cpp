// luapack OUT.z (DIR | file.lua...): writes a script package (--help tells
// the whole usage).
//
// A folder is packed with every ".lua" file below it, each named by its path
// relative to the folder; a file given by itself is named by its own file
// name. Names lose ".lua", have "/" turned into "." and are lower-cased; two
// files that end up with one name are refused. The scrambler key is the
// same setting the host reads, so "--config FILE" and "--set key=value"
// work as they do for the host.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "boot/scripts/ScriptPackage.h"
#include "engine/app/Settings.h"
#include "engine/cli/CommandLine.h"
#include "engine/io/PathCheck.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/lua/LuaApi.h"

namespace fs = std::filesystem;

namespace {

cli::Program CommandLine() {
    cli::Program p("luapack", "OUT.z (DIR | file.lua...)",
                   "Writes a script package OUT.z: the Lua modules the host loads from its\n"
                   "script packages, each stored as scrambled raw deflate.");
    p.Operands(2, cli::kMany);
    p.Repeatable("--config", "FILE", "read settings from a JSON file, as the host does")
        .Repeatable("--set", "KEY=VALUE", "set one setting (settings apply in the order given)")
        .Switch("--no-check", "write the package without compiling each source first");
    p.Describe(
        "  DIR           pack every .lua file below the folder; a module is named\n"
        "                after its path relative to DIR\n"
        "  file.lua...   pack the files given; each is named after its own file name\n"
        "                (its folders are not part of the name)\n"
        "\n"
        "Module names: the \".lua\" ending is dropped, every \"/\" becomes \".\" and the\n"
        "name is lower-cased, so DIR/ui/Panel.lua becomes \"ui.panel\", the name a\n"
        "script requires. Two files that give one name are refused.\n"
        "\n"
        "The scrambler key is the setting boot.encryptSeed (16 hexadecimal digits;\n"
        "without it the built-in key), the same setting the host reads, so a package\n"
        "and the host that loads it must agree on it. A malformed key is refused.\n"
        "\n"
        "Every source is compiled before anything is written: the first that does not\n"
        "compile is named with its line (FILE:LINE: message) and nothing is written.\n"
        "An empty folder writes an empty package, with a warning.");
    p.Example("luapack out/ui.z sample/lua/ui");
    p.Example("luapack --set boot.encryptSeed=0123456789abcdef out/main.z main.lua");
    p.ExitCodes("0 written, 1 a file could not be read or written, 2 bad usage\nor settings.");
    return p;
}

// The first source that does not compile, as the compiler says it
// ("dir/ui/panel.lua:3: '=' expected near 'x'"); empty when all do.
std::string CompileProblem(const std::vector<ScriptPackage::Source>& sources,
                           const std::map<std::string, fs::path>& files) {
    lua_State* L = luaL_newstate();
    if (!L) return "cannot create a Lua state to check the sources";
    std::string problem;
    for (const ScriptPackage::Source& s : sources) {
        const std::string chunk = "@" + files.at(s.name).string();
        if (luaL_loadbuffer(L, s.text.data(), s.text.size(), chunk.c_str()) != 0) {
            const char* message = lua_tostring(L, -1);
            problem = message ? message : files.at(s.name).string() + ": does not compile";
            break;
        }
        lua_pop(L, 1);
    }
    lua_close(L);
    return problem;
}

bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return static_cast<bool>(in) || in.eof();
}

int Pack(const cli::Args& args) {
    engine::Log::SetStderr(true);
    for (const cli::Args::Given& g : args.given()) {
        if (g.name == "--config") cli::RequireFile(g.value);
        try {
            if (g.name == "--config")
                engine::Settings::LoadFile(g.value);
            else if (g.name == "--set")
                engine::Settings::ApplyOverride(g.value);
        } catch (const engine::SettingsError& e) {
            throw cli::UsageError(e.what());
        }
    }
    const std::vector<std::string>& positional = args.operands();
    cli::RequireWritableFile(positional[0]);
    // Writing with a key nobody chose would only fail later, in the host.
    if (const std::string problem = ScriptPackage::EncryptSeedProblem(); !problem.empty()) {
        std::fprintf(stderr, "luapack: %s\n", problem.c_str());
        return cli::kExitUsage;
    }

    // (module name -> source file), kept sorted so a package is reproducible.
    std::map<std::string, fs::path> files;
    auto add = [&](const std::string& name, const fs::path& file) {
        auto [it, inserted] = files.emplace(name, file);
        if (!inserted) {
            std::fprintf(stderr, "luapack: %s and %s both give the module name %s\n",
                         it->second.string().c_str(), file.string().c_str(), name.c_str());
            return false;
        }
        return true;
    };
    std::error_code ec;
    if (positional.size() == 2 && fs::is_directory(positional[1], ec)) {
        fs::path root = positional[1];
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".lua") continue;
            std::string rel = it->path().lexically_relative(root).generic_string();
            if (!add(ScriptPackage::ModuleNameForPath(rel), it->path())) return 1;
        }
        if (ec) {
            std::fprintf(stderr, "luapack: cannot list %s: %s\n", root.string().c_str(),
                         ec.message().c_str());
            return 1;
        }
        if (files.empty())
            std::fprintf(stderr, "luapack: warning: %s holds no .lua file; the package is empty\n",
                         root.string().c_str());
    } else {
        for (std::size_t i = 1; i < positional.size(); ++i) {
            fs::path file = positional[i];
            cli::RequireFile(file);
            if (!add(ScriptPackage::ModuleNameForPath(file.filename().string()), file)) return 1;
        }
    }

    std::vector<ScriptPackage::Source> sources;
    for (const auto& [name, file] : files) {
        ScriptPackage::Source s{name, {}};
        if (!ReadFile(file, s.text)) {
            const std::string problem = engine::ReadableFileProblem(file);
            throw cli::FileError(file, problem.empty() ? "cannot be read" : problem);
        }
        if (s.text.size() > static_cast<std::size_t>(ScriptPackage::MaxModuleSize())) {
            std::fprintf(stderr, "luapack: %s is larger than the module size cap\n", file.string().c_str());
            return 1;
        }
        sources.push_back(std::move(s));
    }
    // A package whose module does not compile would only fail in the host.
    if (!args.Has("--no-check"))
        if (const std::string problem = CompileProblem(sources, files); !problem.empty()) {
            std::fprintf(stderr, "luapack: %s (nothing written)\n", problem.c_str());
            return 1;
        }
    try {
        engine::WriteFileAtomic(positional[0], ScriptPackage::Write(sources));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "luapack: %s\n", e.what());
        return 1;
    }
    std::printf("luapack: %zu modules written to %s\n", sources.size(), positional[0].c_str());
    return cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    return CommandLine().Run(argc, argv, Pack);
}
