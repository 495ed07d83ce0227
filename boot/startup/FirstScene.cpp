/*
 * Builds the start-up scene in code: platform facade, log switches, loading canvas with its
 * panels, and last the start-up object with the entry object below it. Registration only stores a
 * callback; the objects are made when that callback runs. Other code reaches the panels by object
 * name and path, so the names used here are part of the contract. With headless panels switched
 * on, small helper components press the buttons in place of a player. The lookups at the end read
 * the finished scene and cope with its absence.
 */
#include "boot/startup/FirstScene.h"

#include <cstdint>
#include <functional>
#include <mutex>

#include <fmt/format.h>

#include "boot/startup/Boot.h"
#include "boot/screens/CGPlay.h"
#include "boot/update/ConfirmUpdate.h"
#include "boot/screens/CoverLoading.h"
#include "boot/screens/InstantiateLOGO.h"
#include "boot/screens/LoginBGController.h"
#include "boot/scripts/LuaBehaviour.h"
#include "boot/screens/PanelBoot.h"
#include "core/log/GameLog.h"
#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/media/VideoPlayer.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/RawImage.h"
#include "engine/ui/graphics/Text.h"
#include "platform/facade/PlatformSwitcher.h"

namespace boot {

namespace {

using engine::GameObject;
using engine::Settings;

// Stands in for the player at a panel: logs the panel's text and presses
// its button on the frame after the panel shows (or its text changes).
class HeadlessPanel : public engine::GameBehaviour {
public:
    engine::Ref<engine::Text> text;  // What the panel says.
    std::function<bool()> ready;     // The button has something to do.
    // May be null, as for the boot panel, whose text is then only logged.
    std::function<void()> press;     // Presses the confirming button; null: only log.

    // Forgetting seen_ makes a reopened panel count as new even when its text is unchanged.
    // pending_ is kept, so for an unchanged text Update does not restart the wait; the frame
    // stored here provides it instead.
    void OnEnable() override {
        seen_.reset();
        changedFrame_ = engine::Time::frameCount();
    }
    void Update() override {
        const std::string now = text ? text->text() : std::string();
        if (!seen_ || *seen_ != now) {
            if (pending_ != now) {
                pending_ = now;
                changedFrame_ = engine::Time::frameCount();
            }
            // Holds the press back for one frame. A text first met in frame 10 stores 10 and
            // returns, since 10 <= 10; frame 11 gets past this line.
            if (engine::Time::frameCount() <= changedFrame_) return;
            // Returning before seen_ is set means the same text is tried again on each later
            // Update until the button has something to do.
            if (ready && !ready()) return;
            // Recorded before the press, so a reset made by OnEnable during the press is not
            // overwritten afterwards.
            seen_ = now;
            if (!now.empty()) engine::Log::Info(gameObject()->name() + ": " + now);
            if (press) press();
        }
    }

private:
    std::optional<std::string> seen_;  // Text already handled since the panel showed.
    std::string pending_;              // Text waiting for the next frame.
    int changedFrame_ = 0;             // Frame in which it was first seen.
};

// Creates a named object below parent. An inactive child is switched off before it is returned, so
// components the caller adds afterwards land on an object that is already inactive.
GameObject* Child(engine::World& world, GameObject* parent, const char* name, bool active = true) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetParent(parent->transform(), false);
    if (!active) go->SetActive(false);
    return go;
}

// Returns the new component, not its object; callers that need to nest further go back through
// gameObject(). The child is left active.
template <class T>
T* ChildWith(engine::World& world, GameObject* parent, const char* name) {
    return Child(world, parent, name)->AddComponent<T>();
}

// Set by each build of the scene and read by EntryScript, which tests it for null first.
engine::Ref<Boot> g_boot;  // The start-up component of the last first scene.

// The log switches as the scene sets them, one setting each.
void AddGameLog(engine::World& world) {
    GameObject* go = world.CreateGameObject("GameLog");
    // Inactive while the switches are written, so the component has all of its values before the
    // object goes active at the end.
    go->SetActive(false);
    Utils::GameLogSwitches& s = go->AddComponent<Utils::GameLog>()->switches();
    s.IsProtocol = engine::GetSetting<"gameLog.IsProtocol">();
    s.IsPerf = engine::GetSetting<"gameLog.IsPerf">();
    s.IsEvent = engine::GetSetting<"gameLog.IsEvent">();
    s.IsRes = engine::GetSetting<"gameLog.IsRes">();
    s.IsPool = engine::GetSetting<"gameLog.IsPool">();
    s.IsTimer = engine::GetSetting<"gameLog.IsTimer">();
    s.IsInfo = engine::GetSetting<"gameLog.IsInfo">();
    s.IsLogInfoLuaStacktrace = engine::GetSetting<"gameLog.IsLogInfoLuaStacktrace">();
    go->SetActive(true);
}

void BuildFirstScene(engine::World& world) {
    const bool headless = engine::GetSetting<"boot.headlessPanels">();

    // The facade first: start-up reads the shell from its first frame.
    world.CreateGameObject("Platform")->AddComponent<PlatformSwitcher>();
    // The log switches before anything that tests them.
    AddGameLog(world);

    GameObject* layers = world.CreateGameObject("CanvasLayers");
    GameObject* loading = Child(world, layers, "loading");
    loading->AddComponent<engine::Canvas>();
    loading->AddComponent<engine::GraphicRaycaster>();

    Child(world, loading, "PanelBackground", false)->AddComponent<engine::Image>();

    // The video panel: the backdrop on the panel, the player on its child.
    GameObject* cgInfo = Child(world, loading, "PanelCGInfo", false);
    cgInfo->AddComponent<engine::Image>();
    GameObject* video = Child(world, cgInfo, "CGPlay");
    video->AddComponent<engine::VideoPlayer>();
    video->AddComponent<engine::RawImage>();
    CGPlay* cg = video->AddComponent<CGPlay>();
    auto* skip = ChildWith<engine::Button>(world, video, "ButtonOk");
    engine::Ref<CGPlay> cgRef(cg);
    // The listener captures a Ref and tests it at the click, instead of holding a raw pointer that
    // could outlive the component.
    skip->onClick.AddListener([cgRef] {
        if (cgRef) cgRef->OnClickOk();
    });

    GameObject* panelBoot = Child(world, loading, "PanelBoot", false);
    auto* procImage = ChildWith<engine::Image>(world, panelBoot, "ProcImage");
    auto* tipText = ChildWith<engine::Text>(world, panelBoot, "TipText");
    Child(world, panelBoot, "SplashPanel", false);
    auto* boot = panelBoot->AddComponent<PanelBoot>();
    // The panel is still inactive here, so both references are in place before it is first shown.
    boot->Proc_Image = engine::Ref<engine::Image>(procImage);
    boot->Tip_Text = engine::Ref<engine::Text>(tipText);

    // Active until the hot update takes it and hides it.
    GameObject* confirmPanel = Child(world, loading, "PanelConfirm");
    auto* confirm = confirmPanel->AddComponent<ResUpdater::ConfirmUpdate>();
    GameObject* confirmBack = Child(world, confirmPanel, "BackImage");
    confirm->text = engine::Ref<engine::Text>(ChildWith<engine::Text>(world, confirmBack, "Text#5348"));
    engine::Ref<ResUpdater::ConfirmUpdate> confirmRef(confirm);
    auto* yes = ChildWith<engine::Button>(world, confirmPanel, "ButtonYes");
    ChildWith<engine::Text>(world, yes->gameObject(), "Text#59");
    yes->onClick.AddListener([confirmRef] {
        if (confirmRef) confirmRef->OnYse();
    });
    auto* no = ChildWith<engine::Button>(world, confirmPanel, "ButtonNo");
    ChildWith<engine::Text>(world, no->gameObject(), "Text#87");
    no->onClick.AddListener([confirmRef] {
        if (confirmRef) confirmRef->OnNo();
    });

    GameObject* errorPanel = Child(world, loading, "PanelError", false);
    // MyReporter finds this text, the title and the button caption by their paths below
    // PanelError, and FatalPanelText reads TextContent too. Renaming one of them makes its lookup
    // return null, and the message is then silently left out.
    auto* errorText = ChildWith<engine::Text>(world, errorPanel, "TextContent");
    GameObject* errorBack = Child(world, errorPanel, "BackImage");
    ChildWith<engine::Text>(world, errorBack, "TextTitle");
    ChildWith<engine::Text>(world, errorBack, "Text#5124");
    auto* errorButton = ChildWith<engine::Button>(world, errorPanel, "ButtonYes");
    ChildWith<engine::Text>(world, errorButton->gameObject(), "textConfirm");

    if (headless) {
        auto* h = errorPanel->AddComponent<HeadlessPanel>();
        h->text = engine::Ref<engine::Text>(errorText);
        engine::Ref<engine::Button> button(errorButton);
        // Goes through the button's own Click, so whichever callback MyReporter attached last is
        // the one that runs.
        h->press = [button] {
            if (button) button->Click();
        };
        auto* c = confirmPanel->AddComponent<HeadlessPanel>();
        c->text = confirm->text;
        // This panel is active from the start, before there is anything to confirm. The press
        // therefore waits until a ConfirmAction has been set.
        c->ready = [confirmRef] { return confirmRef && confirmRef->ConfirmAction != nullptr; };
        c->press = [confirmRef] {
            if (confirmRef) confirmRef->OnYse();
        };
        // Neither ready nor press is set: each new tip is logged and nothing is clicked.
        auto* t = panelBoot->AddComponent<HeadlessPanel>();
        t->text = boot->Tip_Text;
    }

    // The start-up object last, so everything it looks up already exists;
    // built inactive so its fields are set before it is created.
    GameObject* start = world.CreateGameObject("Boot");
    start->SetActive(false);
    Boot* b = start->AddComponent<Boot>();
    b->UseLuaZipInEditor = engine::GetSetting<"boot.UseLuaZipInEditor">();
    b->useAssetBundleInEditor = engine::GetSetting<"boot.useAssetBundleInEditor">();
    b->RecordSmallResInfo = engine::GetSetting<"boot.RecordSmallResInfo">();
    b->linkIp = engine::GetSetting<"boot.linkIp">();
    // A port in the range CheckStartupSettings accepts, 1 to 65535, fits an int unchanged.
    b->linkPort = static_cast<int>(engine::GetSetting<"boot.linkPort">());
    b->userNamePrefix = engine::GetSetting<"boot.userNamePrefix">();
    b->userNameOverride = engine::GetSetting<"boot.userNameOverride">();
    b->resLoadBundleID = engine::GetSetting<"boot.resLoadBundleID">();
    b->luaFolderInEditor = engine::GetSetting<"boot.luaFolderInEditor">();
    b->objCGPlay = engine::Ref<GameObject>(cgInfo);

    // Has to stay the first child of the start-up object: EntryScript takes child 0 by position,
    // not by name. It is inactive so that activating the parent does not start the entry script;
    // Boot activates it at the end of start-up.
    GameObject* entry = Child(world, start, "main", false);
    entry->AddComponent<LuaBehaviour>()->luaFileName = engine::GetSetting<"boot.entry">();
    // Stored before the activation below, so EntryScript already works for code that runs during
    // it.
    g_boot = engine::Ref<Boot>(b);
    start->SetActive(true);
}

}  // namespace

void CheckStartupSettings() {
    // Only a value that was actually set is checked; otherwise the default from the setting table
    // stands.
    if (Settings::Has("boot.linkPort")) {
        // A value that is no number reads 0 here and is refused too.
        const std::int64_t port = engine::GetSetting<"boot.linkPort">(0);
        // 1 and 65535 pass, while 0 and 65536 throw. The message quotes the setting's raw string,
        // so a text value appears as it was entered and not as 0.
        if (port < 1 || port > 65535)
            throw engine::SettingsError(fmt::format("setting boot.linkPort = {} is not a port (1 to 65535)",
                                                    Settings::GetString("boot.linkPort")));
    }
}

void RegisterStartupComponentTypes() {
    static std::once_flag once;
    // The flag covers only the registrations inside the lambda. The two calls after it run every
    // time, so they must tolerate repetition themselves.
    std::call_once(once, [] {
        engine::ComponentTypes::Register<Boot>("Boot");
        engine::ComponentTypes::Register<CGPlay>("CGPlay");
        engine::ComponentTypes::Register<CoverLoading>("CoverLoading");
        engine::ComponentTypes::Register<LoginBGController>("LoginBGController");
        engine::ComponentTypes::Register<LoginBGController_Array>("LoginBGController_Array");
        engine::ComponentTypes::Register<InstantiateLOGO>("InstantiateLOGO");
    });
    RegisterLuaBehaviourType();
    Utils::RegisterGameLogType();
}

void RegisterFirstScene(engine::World& world) {
    RegisterStartupComponentTypes();
    // The callback holds world by reference, so world must still exist whenever the scene is
    // built.
    world.RegisterScene(kFirstSceneName, [&world](engine::Scene&) { BuildFirstScene(world); });
}

// Relies on Find passing over inactive objects, which is how a hidden panel yields nullopt. A
// panel that is shown but has no text component yields an empty string instead, so callers can
// tell the two apart.
std::optional<std::string> FatalPanelText() {
    GameObject* panel = GameObject::Find("/CanvasLayers/loading/PanelError");
    if (!panel) return std::nullopt;
    engine::Transform* t = panel->transform()->Find("TextContent");
    engine::Text* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string();
}

// Also null when the start-up object is gone or has no children.
LuaBehaviour* EntryScript() {
    Boot* b = g_boot.Get();
    if (!b || b->transform()->childCount() == 0) return nullptr;
    return b->transform()->GetChild(0)->gameObject()->GetComponent<LuaBehaviour>();
}

}  // namespace boot
