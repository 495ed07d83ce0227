// Version manifests and the local resource file. A manifest parse never
// fails; every listed file has a safe relative name, a size of 0 or more
// and fields taken from its own line. The local resource file loads into
// records that save and load back unchanged.

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "boot/update/AppResVersion.h"
#include "boot/resources/Res.h"
#include "engine/app/Application.h"
#include "engine/io/SafePath.h"
#include "engine/log/Log.h"
#include "fuzz/FuzzInput.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("brisel-fuzz-manifest-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    engine::Log::SetStderr(false);  // skipped lines warn; that is expected here
    fuzz::FuzzInput in(data, size);
    const bool localFile = in.Bool();
    const std::string text = in.RemainingText();

    if (!localFile) {
        ResUpdater::AppResVersion v;
        v.Parse(std::string_view(text));
        v.ParseMd5List();
        fuzz::Require(v.Md5List.has_value());
        for (const auto& [name, entry] : *v.Md5List) {
            fuzz::Require(engine::IsSafeRelativePath(name));
            fuzz::Require(entry.Size >= 0);
            fuzz::Require(text.find(name) != std::string::npos && text.find(entry.Md5) != std::string::npos);
        }
        fuzz::Require(v.HasBundleIdAndResVersion() == (v.BundleId.has_value() && v.ResVersion != -1));
        return 0;
    }

    engine::Application::persistentDataPath = Folder();
    const auto path = std::filesystem::path(Folder()) / ResUpdater::Res::LOCAL_RES_NAME;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    const std::size_t cut = text.find_first_of("\r\n");
    ResUpdater::Res::RES_BUNDLE_ID = text.substr(0, cut);
    ResUpdater::Res::localNewResInfos.reset();
    ResUpdater::Res::LoadLocalNewResInfo();
    const auto first = ResUpdater::Res::localNewResInfos;
    ResUpdater::Res::SaveLocalNewResInfo();
    ResUpdater::Res::localNewResInfos.reset();
    ResUpdater::Res::LoadLocalNewResInfo();
    const auto& second = ResUpdater::Res::localNewResInfos;
    fuzz::Require(first.has_value() == second.has_value());
    if (first && second) {
        fuzz::Require(first->size() == second->size());
        for (const auto& [name, info] : *first) {
            const Aio::ResInfoData* back = second->Find(name);
            fuzz::Require(back != nullptr && *back == info);
        }
    }
    return 0;
}
