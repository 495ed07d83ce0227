// JSON settings and preferences: any text gives a value or a typed error
// (parse error, nesting past the bound, a settings error), never a crash;
// a preferences file that loads saves and loads back to the same values.

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/app/Preferences.h"
#include "engine/app/Settings.h"
#include "engine/io/BoundedJson.h"
#include "engine/log/Log.h"
#include "fuzz/FuzzInput.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("brisel-fuzz-json-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    engine::Log::SetStderr(false);
    fuzz::FuzzInput in(data, size);
    const int which = in.IntInRange<int>(0, 2);
    const std::string text = in.RemainingText();
    const std::filesystem::path folder = Folder();
    switch (which) {
        case 0: {
            const auto file = folder / "settings.json";
            std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
            engine::Settings::Clear();
            try {
                engine::Settings::LoadFile(file);
            } catch (const engine::SettingsError&) {
            }
            for (const auto& key : engine::Settings::Keys())
                (void)engine::Settings::GetString(key);
            break;
        }
        case 1:
            engine::Settings::Clear();
            try {
                engine::Settings::ApplyOverride("fuzz.key=" + text);
            } catch (const engine::SettingsError&) {
            }
            break;
        default: {
            engine::Application::persistentDataPath = folder.string();
            std::ofstream(engine::Preferences::FilePath(), std::ios::binary | std::ios::trunc) << text;
            engine::Preferences::Unload();
            const std::string first = engine::Preferences::GetString("a", "none");
            const int number = engine::Preferences::GetInt("b", -7);
            if (engine::Preferences::Save()) {
                engine::Preferences::Unload();
                fuzz::Require(engine::Preferences::GetInt("b", -7) == number);
                // Invalid UTF-8 is replaced on save, so only valid text must survive.
                if (first.find('\xef') == std::string::npos && first.find_first_of("\x80\xff") == std::string::npos)
                    fuzz::Require(engine::Preferences::GetString("a", "none") == first);
            }
            engine::Preferences::Unload();
            break;
        }
    }
    return 0;
}
