// brisel: the host executable. Sets up the application paths and settings,
// creates the world, loads the first scene (the real start-up: hot update,
// script packages, entry module) and runs the frame loop.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/RunSetup.h"
#include "engine/app/SettingTable.h"
#include "scriptapi/BindCustom.h"
#include "scriptapi/HostTypes.h"
#include "app/Options.h"
#include "engine/cli/CommandLine.h"
#include "engine/io/PathCheck.h"
#include "boot/startup/Boot.h"
#include "boot/startup/FirstScene.h"
#include "boot/scripts/LuaBehaviour.h"
#include "boot/scripts/ScriptPackage.h"
#include "devtools/console/ConsoleSettings.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/ScriptWatch.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "net/address/PingHelp.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

// A script that never returns must not keep the host alive: the stop
// request makes the running script call fail, and the frame loop ends.
void OnSignal(int signal) {
    g_interrupted = 1;
    engine::lua::ScriptWatch::RequestStop(signal);
}

// A setting's value the run cannot use: a usage error without the pointer
// to the help.
int FailSetting(const std::string& message) {
    std::fprintf(stderr, "brisel: %s\n", message.c_str());
    return 2;
}

// A failure of the run itself: the start-up or the entry module.
int Fail(const std::string& message) {
    std::fprintf(stderr, "brisel: %s\n", message.c_str());
    return 1;
}

// Frames per second of a real-time run: the target frame rate when one is set.
double RealTimeRate() {
    const int target = engine::FrameSettings::targetFrameRate;
    return target > 0 ? target : 60.0;
}

int Start(const app::Options& opt);
int Run(const app::Options& opt);

}  // namespace

int main(int argc, char** argv) {
    return app::CommandLine().Run(argc, argv, [](const cli::Args& args) { return Start(app::ReadOptions(args)); });
}

namespace {

int Start(const app::Options& opt) {
    if (opt.listSettings) {
        std::fputs(engine::SettingListText().c_str(), stdout);
        return 0;
    }
    engine::Application::dataPath = opt.dataPath;
    engine::Application::streamingAssetsPath = opt.streamingAssetsPath;
    engine::Application::persistentDataPath = opt.persistentDataPath;
    engine::Application::temporaryCachePath = opt.temporaryCachePath;
    cli::RequireFolder(opt.dataPath);
    if (!opt.luaDir.empty()) cli::RequireFolder(opt.luaDir);
    if (!opt.configFile.empty()) cli::RequireFile(opt.configFile);
    std::error_code ec;
    std::filesystem::create_directories(opt.persistentDataPath, ec);
    if (ec) throw cli::FileError(opt.persistentDataPath, "cannot be created: " + engine::ReasonText(ec));
    std::filesystem::create_directories(opt.temporaryCachePath, ec);

    try {
        if (!opt.configFile.empty()) engine::Settings::LoadFile(opt.configFile);
        for (const std::string& assignment : opt.overrides)
            engine::Settings::ApplyOverride(assignment);
        boot::CheckStartupSettings();
        ADebugger::CheckConsoleSettings();
    } catch (const std::exception& e) {
        throw cli::UsageError(e.what());
    }
    // The package key is read only once the first package loads; a
    // malformed one is refused now rather than replaced by the built-in key.
    if (const std::string problem = ScriptPackage::EncryptSeedProblem(); !problem.empty())
        return FailSetting(problem);
    app::ApplyLogLevel(std::nullopt);
    // Each run starts its own log and keeps the last run's as brisel.log.1.
    engine::Log::SetFile(std::filesystem::path(opt.persistentDataPath) / "brisel.log",
                         engine::Log::FileStart::Rotate);
    app::WarnUnknownSettings(opt.overrides);

    // Script output (print) shares the terminal with the log: keep the order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Utils::InstallIcmpPingProber();

    // --lua-dir is the editor path of the start-up: loose script files from
    // the folder, no hot update and no packages.
    if (!opt.luaDir.empty()) {
        engine::Application::isEditor = true;
        engine::Settings::Set("boot.UseLuaZipInEditor", false);
        engine::Settings::Set("boot.luaFolderInEditor", std::filesystem::absolute(opt.luaDir, ec).string());
    }
    if (!opt.entry.empty()) engine::Settings::Set("boot.entry", opt.entry);
    // The four lists of the start-up, in order: the engine's, the engine's UI
    // list, the host's own third list and the script interface registry.
    Boot::ScriptBindLists = {&engine::lua::GetEngineBindList, &engine::lua::GetEngineUIBindList,
                             &scriptapi::GetHostTypesBindList, &BindCustom::GetBindList};

    int code = Run(opt);
    Boot::Reset();
    engine::Log::SetFile({});
    return code;
}

int Run(const app::Options& opt) {
    engine::World world;
    boot::RegisterFirstScene(world);
    if (!world.LoadScene(boot::kFirstSceneName)) return Fail("cannot load the first scene");

    const bool fixedStep = opt.fps > 0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long frames = 0;
    while (!engine::Application::quitRequested && !g_interrupted && (opt.frames < 0 || frames < opt.frames)) {
        float dt;
        if (fixedStep) {
            dt = static_cast<float>(1.0 / opt.fps);
        } else {
            const auto frameTime = std::chrono::duration<double>(1.0 / RealTimeRate());
            std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(frameTime));
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        world.Tick(dt);
        ++frames;
        if (LuaBehaviour* entry = boot::EntryScript();
            entry && entry->gameObject()->activeInHierarchy() &&
            (!entry->luaModule || entry->luaModule->table.IsNil())) {
            world.ApplicationQuit();
            return Fail(app::EntryFailureText(*entry));
        }
    }
    // The quit handlers run normally; another signal stops them too.
    engine::lua::ScriptWatch::ClearStop();
    world.ApplicationQuit();
    engine::UrlFetch::AbortAll();
    engine::UrlFetch::PollAll();
    if (g_interrupted)
        engine::Log::Info(fmt::format("brisel: interrupted after {} frames", frames));
    else if (engine::Application::quitRequested)
        engine::Log::Info(fmt::format("brisel: the application quit after {} frames", frames));
    else
        engine::Log::Info(fmt::format("brisel: quit after {} frames", frames));
    // Quitting from the error panel is a failed start-up.
    if (engine::Application::quitRequested && !g_interrupted)
        if (std::optional<std::string> tip = boot::FatalPanelText()) {
            if (tip->empty())
                std::fputs("brisel: start-up failed (the error panel shows no text)\n", stderr);
            else
                std::fprintf(stderr, "brisel: start-up failed: %s\n", tip->c_str());
            return 1;
        }
    return engine::Application::quitRequested ? engine::Application::quitExitCode : 0;
}

}  // namespace
