// effecttool [--project DIR] roundtrip FILE
//
// Runs the skill-effect tool headless. DIR is the editor's working folder
// (the current folder by default): effect files are saved in
// DIR/../effectconfig, the tool's assets sit in DIR/assets/tools/effecteditor.
//
// roundtrip reads the effect file FILE into a new effect cutscene (on a
// stand-in attacker) and saves it again as the tool does, to
// DIR/../effectconfig/{id}_{name}.xml; it prints "FILE -> SAVED". The tool's
// log lines go to stderr. A file that cannot be read, a tree the tool
// refuses to save, or a missing effect directory exits with 1.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "tools/effects/settings/Settings.h"
#include "tools/effects/tree/EffectFileReader.h"

namespace {

constexpr const char* kUsage =
    "usage: effecttool [--project DIR] roundtrip FILE\n"
    "       effecttool --help | --version\n"
    "  DIR is the editor's working folder (default: the current folder); effect\n"
    "  files are saved in DIR/../effectconfig.\n"
    "  roundtrip reads the effect file FILE into a new effect and saves it again\n"
    "  as DIR/../effectconfig/{id}_{name}.xml, printing \"FILE -> SAVED\".\n";

int UsageError(const std::string& message) {
    std::fprintf(stderr, "effecttool: %s\n%s", message.c_str(), kUsage);
    return 2;
}

int Roundtrip(const std::string& file) {
    engine::World world;
    // The attacker only carries the effect; any object stands in for it.
    engine::GameObject* attacker = world.CreateGameObject("attacker");
    attacker->SetActive(false);
    Effector::EffectorTrackGroup* group = Effector::ReadEffectFile(file, attacker);
    if (!group->SaveEffect()) {
        std::fprintf(stderr, "effecttool: %s: the effect was not saved\n", file.c_str());
        return 1;
    }
    std::printf("%s -> %s\n", file.c_str(), group->EffectFilePath().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> words;
    std::string project;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("effecttool %s\n", engine::Application::version.c_str());
            return 0;
        }
        if (arg == "--project") {
            if (i + 1 >= argc) return UsageError("'--project' needs a folder");
            project = argv[++i];
        } else if (arg.starts_with("-") && arg != "-") {
            return UsageError("unknown option '" + std::string(arg) + "'");
        } else {
            words.push_back(arg);
        }
    }
    if (words.empty()) return UsageError("a command is needed");
    if (words[0] != "roundtrip") return UsageError("unknown command '" + std::string(words[0]) + "'");
    if (words.size() != 2) return UsageError("'roundtrip' takes one FILE");

    if (!project.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(project, ec)) {
            std::fprintf(stderr, "effecttool: %s: not a folder\n", project.c_str());
            return 1;
        }
        Effector::Settings::projectDir = project;
    }
    engine::Log::SetStderr(true);
    const std::string file(words[1]);
    try {
        return Roundtrip(file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "effecttool: %s\n", e.what());
        return 1;
    }
}
