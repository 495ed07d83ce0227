// The upgrade redirect: the address file per operator fetched over the
// configuration roots, checked, and opened; failures end in the fatal
// network panel.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "boot/update/UpgradeRedirect.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/net/UrlFetch.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/graphics/Text.h"
#include "platform/facade/PlatformHelper.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

namespace {

using ResUpdater::Res;
using testsupport::HttpFault;
using Utils::LoadApp;

// Drives the upgrade redirect against a local HTTP server and judges it by two outcomes: a page
// handed to the application to open, or the error panel becoming active. The fixture builds the
// platform object, the panel tree and the LoadApp component, then each test sets the configuration
// roots and starts the redirect. Channel "7" and media 12 from this facade give the requested file
// name, 7_12.txt. Opened addresses, the quit flag, roots and tips are static state, so they are
// reset around each test and partly again between table cases.
class OperatorFacade : public Platform::PlatformHelper {
public:
    std::string GetChannelId() override { return "7"; }
    int GetMediaID() override { return 12; }
};

class Redirect : public ::testing::Test {
protected:
    void SetUp() override {
        Res::Reset();
        engine::Settings::Clear();
        engine::Settings::Set(engine::Resources::kFolderSetting, dir.path().string());
        // Each row is an id, a comma and the text. The leading space in 5007 matters, because that
        // row is appended to the others: 5001 becomes "upgrade address failed (network)".
        dir.Write("res_tips", "5001,upgrade address failed\n5009,no upgrade root\n5007, (network)\n");
        Utils::ResTipsString::tipsDic.clear();
        engine::Application::ResetRequests();
        Platform::PlatformHelper::helper.Reset();
        testsupport::HttpServer::Options options;
        options.root = dir.path() / "cdn";
        server = std::make_unique<testsupport::HttpServer>(options);
        engine::GameObject::Create("Platform")->AddComponent<OperatorFacade>();
        auto* root = engine::GameObject::Create("CanvasLayers");
        auto* loading = Child(root, "loading");
        panel = Child(loading, "PanelError");
        content = Child(panel, "TextContent")->AddComponent<engine::Text>();
        button = Child(panel, "ButtonYes")->AddComponent<engine::Button>();
        // The panel must start hidden, since RunToOutcome takes an active panel as a failed
        // redirect.
        panel->SetActive(false);
        app = engine::GameObject::Create("LoadApp")->AddComponent<LoadApp>();
    }
    // Ends running transfers first, while the world and the server still exist; the fixture's
    // members are destroyed only after this returns.
    void TearDown() override {
        engine::UrlFetch::AbortAll();
        engine::UrlFetch::PollAll();
        engine::Application::ResetRequests();
        Utils::ResTipsString::tipsDic.clear();
        Platform::PlatformHelper::helper.Reset();
        Res::Reset();
        engine::Settings::Clear();
    }
    static engine::GameObject* Child(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go;
    }
    // Replaces the root list with n roots named by letter, so Roots(2) gives /a/ and then /b/ on
    // the test server.
    void Roots(int n) {
        Res::CDN_CONF.clear();
        for (int i = 0; i < n; ++i)
            Res::CDN_CONF.push_back(server->Url("/" + std::string(1, static_cast<char>('a' + i)) + "/"));
    }
    // Ticks until a page opened or the panel showed, for at most five seconds.
    bool RunToOutcome() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Both conditions must be clear before the call, or a leftover from an earlier case ends
        // the wait at once.
        while (engine::Application::openedURLs.empty() && !panel->activeSelf()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world.Tick(0.02f);
            // Ticks advance simulated time only; the sleep gives the server real time to answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Returns the paths of every request since the server started, so a caller looping over cases
    // has to cut off the earlier ones.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& r : server->Requests())
            paths.push_back(r.path);
        return paths;
    }

    // Members are destroyed in reverse order, so the server and the world are gone before the
    // folder they use.
    testsupport::TempDir dir;
    engine::World world;
    std::unique_ptr<testsupport::HttpServer> server;
    engine::GameObject* panel = nullptr;
    engine::Text* content = nullptr;
    engine::Button* button = nullptr;
    LoadApp* app = nullptr;
};

TEST_F(Redirect, AddressFileOutcomes) {
    struct Case {
        const char* name;
        const char* firstRoot;   // body on /a/, nullptr: none (404)
        const char* secondRoot;  // body on /b/, nullptr: none; unused with one root
        int roots;
        const char* opened;  // nullptr: tip 5001
        const char* reason;  // logged reason when it fails
    };
    // The prefix alone has 15 characters, so this address is 15 over the limit. The string must
    // outlive the table, which keeps only its c_str() pointer.
    const std::string tooLong = "https://x.test/" + std::string(LoadApp::kMaxAddressLength, 'p');
    const Case cases[] = {
        {"trimmed address", "  https://store.test/app?id=3 \r\n", nullptr, 1, "https://store.test/app?id=3",
         nullptr},
        {"plain http", "http://store.test/", nullptr, 1, "http://store.test/", nullptr},
        {"one root, 404", nullptr, nullptr, 1, nullptr, "HTTP error 404"},
        {"second root answers", nullptr, "https://b.test/", 2, "https://b.test/", nullptr},
        {"bad first, good second", "file:///etc/passwd", "https://b.test/", 2, "https://b.test/", nullptr},
        {"other scheme", "javascript:alert(1)", nullptr, 1, nullptr, "not an http(s) address"},
        {"empty", " \n", nullptr, 1, nullptr, "empty address"},
        {"inner space", "https://a.test/x y", nullptr, 1, nullptr,
         "address holds spaces or control characters"},
        {"no host", "https:///path", nullptr, 1, nullptr, "address without a host"},
        {"too long", tooLong.c_str(), nullptr, 1, nullptr, "address too long"},
        {"both roots bad", "ftp://a.test/", "data:text/html,hi", 2, nullptr, "not an http(s) address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Application::ResetRequests();
        panel->SetActive(false);
        // Clears the files of the previous case, so that a nullptr body really gives a 404.
        std::filesystem::remove_all(dir.path() / "cdn");
        if (c.firstRoot) dir.Write("cdn/a/redirect/7_12.txt", c.firstRoot);
        if (c.secondRoot) dir.Write("cdn/b/redirect/7_12.txt", c.secondRoot);
        Roots(c.roots);
        // The request log grows over the whole table: three cases with one request and one with
        // two leave 5 here for the fifth case.
        std::size_t before = server->RequestCount();
        engine::LogCapture log;
        Utils::LoadAppUtils::BegionLoadApp();
        ASSERT_TRUE(RunToOutcome());
        std::vector<std::string> paths = Paths();
        paths.erase(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(before));
        std::vector<std::string> expected{"/a/redirect/7_12.txt"};
        // No case with two roots has a usable first answer, so the second root is asked each time,
        // after the first.
        if (c.roots == 2) expected.push_back("/b/redirect/7_12.txt");
        if (c.roots == 2 && c.opened && c.firstRoot == nullptr && c.secondRoot == nullptr)
            expected.pop_back();
        EXPECT_EQ(paths, expected);
        if (c.opened) {
            // Comparing the whole list also proves that the address was opened exactly once.
            EXPECT_EQ(engine::Application::openedURLs, std::vector<std::string>{c.opened});
            EXPECT_FALSE(panel->activeSelf());
        } else {
            EXPECT_TRUE(engine::Application::openedURLs.empty());
            EXPECT_EQ(content->text(), "upgrade address failed (network)");
            // The logged address is that of the root tried last: with two bad roots, the one under
            // /b/.
            std::string last = server->Url(expected.back());
            EXPECT_TRUE(log.Contains("get apk_url::" + last + ", " + c.reason)) << c.reason;
            // Showing the panel must not quit by itself; only the button press below does.
            EXPECT_FALSE(engine::Application::quitRequested);
            button->onClick.Invoke();
            EXPECT_TRUE(engine::Application::quitRequested);
        }
    }
}

// Roots is not called here, so there is no address to build and no request to wait for.
TEST_F(Redirect, NoRootOpensTheNoRootTip) {
    engine::LogCapture log;
    app->BeginLoadApp();
    // Checked without a single tick: the failure must show within the call itself.
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_EQ(content->text(), "no upgrade root (network)");
    EXPECT_TRUE(log.Contains("get apk_url:: is null"));
    EXPECT_EQ(server->RequestCount(), 0u);
    EXPECT_EQ(app->GetCDNRedirect(), "");
}

TEST_F(Redirect, StaticEntryWithoutTheComponentDoesNothing) {
    Roots(1);
    // A valid root and file are in place, so the missing component is the only reason left for
    // nothing to happen.
    dir.Write("cdn/a/redirect/7_12.txt", "https://store.test/");
    EXPECT_EQ(LoadApp::GetInstance(), app);
    EXPECT_EQ(app->GetCDNRedirect(), server->Url("/a/redirect/7_12.txt"));
    // From here on app points to a destroyed component and must not be used.
    engine::Object::DestroyImmediate(app->gameObject());
    EXPECT_EQ(LoadApp::GetInstance(), nullptr);
    Utils::LoadAppUtils::BegionLoadApp();
    // A few frames give a wrongly started redirect the chance to send its request before the
    // checks.
    for (int i = 0; i < 5; ++i)
        world.Tick(0.02f);
    EXPECT_EQ(server->RequestCount(), 0u);
    EXPECT_TRUE(engine::Application::openedURLs.empty());
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
