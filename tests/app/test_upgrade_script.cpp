// The upgrade redirect as the scripts start it: the component added by name,
// the static entry, and the address fetched from a loopback content server.

#include "tests/app/HostScripts.h"

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/graphics/Text.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

namespace {

using hostscripts::HostScripts;

// Supplies the operator pair that names the address file: channel "7" and media 12 give
// redirect/7_12.txt under the configuration root.
class OperatorFacade : public Platform::PlatformHelper {
public:
    std::string GetChannelId() override { return "7"; }
    int GetMediaID() override { return 12; }
};

class UpgradeScript : public HostScripts {
protected:
    // The two tips are the halves of one message: 5001 gives "upgrade address failed" and 5007
    // gives " (network)" with its leading space. The panel is switched off here, so finding it
    // active later means that the redirect opened it.
    UpgradeScript() {
        testsupport::HttpServer::Options options;
        options.root = dir.path() / "cdn";
        server = std::make_unique<testsupport::HttpServer>(options);
        engine::Settings::Set(engine::Resources::kFolderSetting, dir.path().string());
        dir.Write("res_tips", "5001,upgrade address failed\n5007, (network)\n");
        engine::GameObject::Create("Platform")->AddComponent<OperatorFacade>();
        auto* loading = Child(engine::GameObject::Create("CanvasLayers"), "loading");
        panel = Child(loading, "PanelError");
        content = Child(panel, "TextContent")->AddComponent<engine::Text>();
        panel->SetActive(false);
        root = server->Url("/a/");
    }
    static engine::GameObject* Child(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go;
    }
    // Sets the configuration root and starts the redirect from a script.
    ::testing::AssertionResult Start() {
        // The list holds a single root, so one failed fetch is enough to end in the error panel.
        return Run("ResUpdater.Res.CDN_CONF = {'" + root + "'}\n"
                   "Utils.LoadAppUtils.BegionLoadApp()");
    }

    // Declared before the server and so destroyed after it: the folder being served outlives the
    // server.
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::HttpServer> server;
    // Plain pointers into the scene, not owned by the fixture.
    engine::GameObject* panel = nullptr;
    engine::Text* content = nullptr;
    std::string root;
};

// The file ends in a newline but the opened address does not, so the text is trimmed on the way.
// The request target is compared whole, which also shows that no query is added.
TEST_F(UpgradeScript, AScriptOpensTheAddressOfItsOperator) {
    dir.Write("cdn/a/redirect/7_12.txt", "https://store.test/app\n");
    ASSERT_TRUE(Run("GameObject('upgrade'):AddComponent('Utils.LoadApp')"));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunUntil([] { return !engine::Application::openedURLs.empty(); }));
    EXPECT_EQ(engine::Application::openedURLs, std::vector<std::string>{"https://store.test/app"});
    EXPECT_EQ(server->RequestTargets(), std::vector<std::string>{"/a/redirect/7_12.txt"});
    EXPECT_FALSE(panel->activeSelf());
}

// No address file is written, so the request fails and the tips become visible text.
TEST_F(UpgradeScript, AMissingAddressFileOpensTheErrorPanel) {
    ASSERT_TRUE(Run("GameObject('upgrade'):AddComponent('Utils.LoadApp')"));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunUntil([&] { return panel->activeSelf(); }));
    EXPECT_EQ(content->text(), "upgrade address failed (network)");
    EXPECT_TRUE(engine::Application::openedURLs.empty());
}

// The address file is in place, so a redirect that did start would succeed and be seen. Twenty
// frames give it time to show up.
TEST_F(UpgradeScript, WithoutTheComponentTheEntryDoesNothing) {
    dir.Write("cdn/a/redirect/7_12.txt", "https://store.test/app\n");
    ASSERT_TRUE(Start());
    Frames(20);
    EXPECT_EQ(server->RequestCount(), 0u);
    EXPECT_TRUE(engine::Application::openedURLs.empty());
}

}  // namespace
