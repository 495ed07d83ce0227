// effecttool [--project DIR] roundtrip FILE
// effecttool [--project DIR] play FILE [--frames N] [--fps F]
// effecttool [--project DIR] catalogue
// effecttool [--project DIR] new --id N --name NAME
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
//
// play opens FILE in a preview scene built in code and steps its cutscene
// at F frames per second (30 by default) for N frames (by default as many
// as the effect lasts), printing per frame the missiles, the hit zones and
// their hits, and the camera (tools/effecttool/Playback.h).
//
// catalogue loads the tool's table pack (DIR/assets/tools/effecteditor/
// effectorcfg) and the effect directory and prints the effect catalogue;
// new saves a new effect with the default nodes as {id}_{name}.xml
// (tools/effecttool/Catalogue.h).

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/cli/CommandLine.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "tools/effects/settings/Settings.h"
#include "tools/effects/tree/EffectFileReader.h"
#include "tools/effecttool/Catalogue.h"
#include "tools/effecttool/Playback.h"

namespace {

int Roundtrip(const std::string& file) {
    engine::World world;
    // The attacker only carries the effect; any object stands in for it.
    engine::GameObject* attacker = world.CreateGameObject("attacker");
    attacker->SetActive(false);
    Effector::EffectorTrackGroup* group = Effector::ReadEffectFile(file, attacker);
    if (!group->SaveEffect()) {
        std::fprintf(stderr, "effecttool: %s: the effect was not saved\n", file.c_str());
        return cli::kExitFailure;
    }
    std::printf("%s -> %s\n", file.c_str(), group->EffectFilePath().c_str());
    return cli::kExitOk;
}

cli::Program CommandLine() {
    cli::Program p("effecttool", "", "Runs the skill-effect tool headless on a project folder.");
    p.Option("--project", "DIR",
             "the editor's working folder: effect files are saved in\nDIR/../effectconfig, its assets sit in\n"
             "DIR/assets/tools/effecteditor",
             "the current folder");
    p.AddCommand("roundtrip", "FILE",
                 "reads the effect file FILE into a new effect (on a stand-in attacker)\n"
                 "and saves it again as the tool does, as DIR/../effectconfig/{id}_{name}.xml;\n"
                 "prints \"FILE -> SAVED\"")
        .Operands(1, 1)
        .Example("effecttool roundtrip 1001_fire.xml --project proj");
    p.AddCommand("play", "FILE",
                 "opens the effect file FILE in a preview scene (the camera rig, an attacker,\n"
                 "three dummy targets on the layer Hero, the zone models; the effect templates\n"
                 "FILE names stand in as empty objects) and plays it at a fixed frame rate,\n"
                 "printing per frame the missile positions, the hit zones and their hits,\n"
                 "and the camera's position and angles")
        .Operands(1, 1)
        .Option("--frames", "N", "frames to step, 1 to 100000", "as many as the effect lasts")
        .Option("--fps", "F", "frames per second, 1 to 1000", "30")
        .Example("effecttool play 2001_bolt.xml --frames 60 --fps 30");
    p.AddCommand("catalogue", "",
                 "loads the tool's table pack (DIR/assets/tools/effecteditor/effectorcfg)\n"
                 "and the effect files of DIR/../effectconfig and prints the effect\n"
                 "catalogue: the effects the professions use, then the monsters', then\n"
                 "the files nobody uses, each with its animation directory, avatar path\n"
                 "and node count (opened on a stand-in model); then the client effect\n"
                 "files of DIR/../effectconfig/client by model path")
        .Describe("Duplicate effect ids and model paths, looping skill chains and missing\n"
                  "model rows are reported on stderr; so is each effect that does not open.")
        .Example("effecttool catalogue --project proj");
    p.AddCommand("new", "",
                 "builds a new effect with the default nodes (one anim, sfx, bound sfx\n"
                 "and audio node below the top node) on a stand-in attacker and saves it\n"
                 "as DIR/../effectconfig/{id}_{name}.xml; prints the path. An effect\n"
                 "file of that id is never replaced")
        .Required("--id", "N", "the effect id, 0 to 2147483647")
        .Required("--name", "NAME", "the template name, part of the file name")
        .Example("effecttool new --id 1001 --name fire --project proj");
    p.Describe("The tool's log lines (kept asset paths, time reports, refusals) go to stderr.");
    p.ExitCodes("0 saved, played or listed, 1 a file that cannot be read (a table pack, an\n"
                "effect that does not open), an effect the tool refuses to save or a missing\n"
                "effect directory, 2 bad usage.");
    return p;
}

int Run(const cli::Args& args) {
    if (const std::optional<std::string> project = args.Value("--project")) {
        cli::RequireFolder(*project);
        Effector::Settings::projectDir = *project;
    }
    engine::Log::SetStderr(true);
    if (args.command() == "catalogue") return effecttool::PrintCatalogue(stdout) ? cli::kExitOk : cli::kExitFailure;
    if (args.command() == "new") {
        const auto id = static_cast<std::int32_t>(args.Integer("--id", 0, 0, 2147483647));
        return effecttool::NewEffect(id, *args.Value("--name"), stdout) ? cli::kExitOk : cli::kExitFailure;
    }
    const std::string& file = args.operands()[0];
    if (args.command() == "play") {
        effecttool::PlayOptions options;
        options.frames = args.Integer("--frames", 0, 1, effecttool::PlayOptions::kMaxFrames);
        options.fps = args.Number("--fps", options.fps, effecttool::PlayOptions::kMinFps,
                                  effecttool::PlayOptions::kMaxFps);
        cli::RequireFile(file);
        effecttool::PlayEffect(file, options, stdout);
        return cli::kExitOk;
    }
    cli::RequireFile(file);
    return Roundtrip(file);
}

}  // namespace

int main(int argc, char** argv) { return CommandLine().Run(argc, argv, Run); }
