// The baker's tool panel (six buttons drawn in every GUI pass) and the user
// guide pages shown beside it.

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/gui/GUI.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Gbk.h"
#include "tools/world/common/FileBytes.h"
#include "tools/world/common/ProjectFolder.h"
#include "tools/world/common/Stopwatch.h"
#include "tools/world/static/GridCreator.h"

namespace GridEditor {

using engine::GUI;
using engine::Rect;

namespace {

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// "user_guide_*.*": the prefix, then a dot somewhere after it.
bool IsGuideFile(std::string_view name) {
    constexpr std::string_view prefix = "user_guide_";
    if (name.substr(0, prefix.size()) != prefix) return false;
    // The search starts behind the prefix. "user_guide_1.png" passes, while
    // "user_guide_1.png.meta" and a name without a dot do not.
    return name.find('.', prefix.size()) != std::string_view::npos && !EndsWith(name, ".meta");
}

}  // namespace

// Buttons are stacked 60 apart and are 40 high: button 0 starts at y 10 and button 5 at 310.
bool GridCreator::GUIButton(int i, std::string_view name) {
    return GUI::Button(Rect(10.0f, 10.0f + 60.0f * static_cast<float>(i), 180.0f, 40.0f), name);
}

// Each call both draws the buttons and acts on the one pressed, so the work of a button runs
// inside the GUI pass and holds it up until done.
void GridCreator::OnGUI() {
    GUI::backgroundColor = engine::Color{0, 1, 1, 1};
    if (GUIButton(0, "创建阻挡信息")) {
        Stopwatch watch;
        // The bake begins with the flag on, whatever the toggle button left it at.
        EnableTerrain = true;
        CreateGrid();
        RemoveClosedSpace();
        MakeRegion();
        // Counting comes after MakeRegion because the statistics group cubes by region number. It
        // also fills the figures that LogMemoryUsage prints.
        DoStatistics();
        SaveGrid();
        engine::Log::Info("Create OK!!!  total cost " + std::to_string(watch.ElapsedMilliseconds() / 1000) +
                          " seconds");
        LogMemoryUsage();
    }
    if (GUIButton(1, "加载阻挡信息")) {
        ReadGrid();
        DoStatistics();
        LogMemoryUsage();
    }
    if (GUIButton(2, "统计地面高度")) ParseBaseMap();
    if (GUIButton(3, "Terrain的显隐开关")) {
        // The flag flips even when there is no terrain object to show or hide.
        EnableTerrain = !EnableTerrain;
        if (engine::GameObject* terrain = Terrain.Get()) terrain->SetActive(EnableTerrain);
    }
    if (GUIButton(4, "统计所有场景内存")) StatisticsAllScene();
    // Must come before the page count, which dereferences the optional list this call fills.
    PrepareUserGuide();
    const int pages = static_cast<int>(files->size());
    // The button is tested first so that it is drawn even without pages, when it reads [1/0]. The
    // page check then prevents a remainder by zero. With 3 pages, index 2 wraps to 0.
    if (GUIButton(5, "使用说明[" + std::to_string(UserGuideIndex + 1) + "/" + std::to_string(pages) + "]") &&
        pages > 0)
        UserGuideIndex = (UserGuideIndex + 1) % pages;
    DrawUserGuide();
}

void GridCreator::PrepareUserGuide() {
    if (files) return;
    // The list is set before the folder is looked at, so a missing folder also counts as scanned
    // and is not searched again in each pass. Pages added later stay out until the list is reset.
    files.emplace();
    std::error_code ec;
    const std::filesystem::path folder = ProjectFolder::Resolve(kUserGuideFolder);
    if (!std::filesystem::is_directory(folder, ec)) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && IsGuideFile(name))
            files->push_back(std::string(kUserGuideFolder) + name);
    }
    // Directory order is unspecified, so the pages are sorted as text: user_guide_10 comes before
    // user_guide_2.
    std::sort(files->begin(), files->end());
}

void GridCreator::DrawUserGuide() {
    if (!files || files->empty()) return;
    // The cache holds one page. It is dropped when the index changes, or the previous page's text
    // would be drawn for the new one.
    if (UserGuideIndex != LastGuideIndex) {
        cache = GuideCache{};
        LastGuideIndex = UserGuideIndex;
    }
    if (UserGuideIndex < 0 || UserGuideIndex >= static_cast<int>(files->size())) return;
    const std::string& page = (*files)[static_cast<std::size_t>(UserGuideIndex)];
    // The page starts at x 200, just right of the buttons, which end at 190, and takes the rest of
    // the screen.
    const Rect area(200.0f, 0.0f, static_cast<float>(engine::Screen::width) - 200.0f,
                    static_cast<float>(engine::Screen::height));
    if (EndsWith(page, ".png")) {
        // Nothing here loads pictures; a page shows once something has put
        // one in the cache.
        if (cache.picture) GUI::Box(area, "");
    } else if (EndsWith(page, ".txt")) {
        // The file is read and converted from GBK once, then drawn from the cache in later passes.
        // Edits to the file show only after the cache has been dropped.
        if (!cache.text) {
            const std::vector<std::uint8_t> bytes = ReadToolFile(ProjectFolder::Resolve(page));
            cache.text = engine::GbkToUtf8(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        GUI::Box(area, *cache.text);
    }
}

}  // namespace GridEditor
