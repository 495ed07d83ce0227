// The tip table, the progress bridge with the boot panel, and the error panel.

#include <gtest/gtest.h>

#include "boot/startup/MyReporter.h"
#include "boot/screens/PanelBoot.h"
#include "boot/update/ResTipsString.h"
#include "boot/startup/listenermgr.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Text.h"
#include "tests/support/TempDir.h"

namespace {

using Utils::ResTipsString;

// The tip table and the engine settings are static and outlive a test, so the fixture clears both
// before and after. Each test gets its own temporary directory as the resource folder, and the
// table starts empty so that the first request loads from there.
class Tips : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::Clear();
        engine::Settings::Set(engine::Resources::kFolderSetting, dir.path().string());
        ResTipsString::tipsDic.clear();
    }
    void TearDown() override {
        ResTipsString::tipsDic.clear();
        engine::Settings::Clear();
    }
    testsupport::TempDir dir;
};

TEST_F(Tips, TableLines) {
    // The doubled backslashes reach the file as single ones, so the table itself holds the escape
    // \n, which the loader has to decode. Only the first line ends in \r\n, to show that the
    // carriage return does not end up in the text.
    dir.Write("res_tips.txt",
              "5007,first\\nsecond\r\n"
              "1,keeps, only the first part\n"
              "\n"
              "# a comment,with a comma\n"
              " 2 ,tab\\there\n"
              "3,\\u4E2D\\u6587 \\\\ \\\"q\\\"\n"
              "4,中文\n"
              "3,repeated\n"
              "6\n"
              "7,bad \\q escape\n"
              "8,cut \\u12\n"
              "9,after the bad lines");
    engine::LogCapture log;
    EXPECT_EQ(ResTipsString::GetTips(5007), "first\nsecond");
    EXPECT_EQ(ResTipsString::GetNetworkErrorCommonTips(), "first\nsecond");
    // A second comma ends the text, so the rest of that line is dropped.
    EXPECT_EQ(ResTipsString::GetTips(1), "keeps");
    // The blanks around the key 2 do not matter.
    EXPECT_EQ(ResTipsString::GetTips(2), "tab\there");
    // The later line with key 3 does not replace the first one.
    EXPECT_EQ(ResTipsString::GetTips(3), "中文 \\ \"q\"");
    EXPECT_EQ(ResTipsString::GetTips(4), "中文");
    EXPECT_EQ(ResTipsString::GetTips(6), "");
    EXPECT_EQ(ResTipsString::GetTips(7), "");
    EXPECT_EQ(ResTipsString::GetTips(9), "after the bad lines");
    EXPECT_EQ(ResTipsString::GetTips(12345), "");
    auto errors = log.Texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 4u);
    for (const auto& e : errors)
        EXPECT_TRUE(e.starts_with("ResTipsString Load Error = ")) << e;
}

TEST_F(Tips, TableWithoutPairsIsReadAgainAtEveryRequest) {
    engine::LogCapture log;
    EXPECT_EQ(ResTipsString::GetTips(1), "");  // no resource yet
    // The earlier request left the table empty, and an empty table is what makes the next request
    // load again. The name without an extension is found as well as res_tips.txt.
    dir.Write("res_tips", "1,now here\n");
    EXPECT_EQ(ResTipsString::GetTips(1), "now here");
    // With one pair loaded, requests are answered from memory, so removing the file changes
    // nothing.
    std::filesystem::remove(dir.path() / "res_tips");
    EXPECT_EQ(ResTipsString::GetTips(1), "now here");  // loaded once
}

TEST_F(Tips, AMissingTableIsAnErrorOnADeviceAndToldOnceInTheEditor) {
    {
        engine::LogCapture log;
        EXPECT_EQ(ResTipsString::GetTips(1), "");
        EXPECT_EQ(log.Texts(engine::LogType::Error),
                  std::vector<std::string>{"ResTipsString Load Error = the resource res_tips is missing"});
    }
    engine::Application::isEditor = true;
    // This flag is static and keeps the notice to one, so it is cleared in case an earlier request
    // has set it.
    ResTipsString::missingReported = false;
    engine::LogCapture log;
    // Three requests against a table that stays empty must still give a single notice.
    for (int key : {1, 5007, 999})
        EXPECT_EQ(ResTipsString::GetTips(key), "");
    // Restored before the checks, because a failing ASSERT leaves the test at once and would pass
    // the editor mode on to later tests.
    engine::Application::isEditor = false;
    EXPECT_TRUE(log.Texts(engine::LogType::Error).empty());
    const auto infos = log.Texts(engine::LogType::Log);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find("there is no tip table"), std::string::npos);
}

class BootPanel : public Tips {
protected:
    void SetUp() override {
        Tips::SetUp();
        dir.Write("res_tips", "1001,first tip\n100,loading scripts\n");
        engine::GameObject* go = engine::GameObject::Create("PanelBoot");
        bar = engine::GameObject::Create("bar")->AddComponent<engine::Image>();
        tip = engine::GameObject::Create("tip")->AddComponent<engine::Text>();
        // Inactive while it is put together, so that enabling happens at the SetActive(true)
        // below, when the image and the text are already assigned. Enabling writes to both.
        go->SetActive(false);
        panel = go->AddComponent<PanelBoot>();
        panel->Proc_Image = bar;
        panel->Tip_Text = tip;
        go->SetActive(true);
    }
    // The tests count on one fixed step for each tick of 0.02 seconds.
    void FixedSteps(int n) {
        for (int i = 0; i < n; ++i)
            world.Tick(0.02f);
    }
    engine::World world;
    PanelBoot* panel = nullptr;
    engine::Image* bar = nullptr;
    engine::Text* tip = nullptr;
};

TEST_F(BootPanel, EnableSubscribesAndShowsTheFirstTip) {
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.065f);
    EXPECT_EQ(tip->text(), "first tip");
    listenermgr::Tips(100);
    EXPECT_EQ(tip->text(), "loading scripts");
    listenermgr::Tips(4242);  // no such tip: the previous one stays
    EXPECT_EQ(tip->text(), "loading scripts");
    // Disabling the panel drops its subscriptions, so neither the text nor the progress below
    // reaches it.
    panel->gameObject()->SetActive(false);
    listenermgr::Tips("not shown");
    listenermgr::AddTickProgress(50);
    EXPECT_EQ(tip->text(), "loading scripts");
    EXPECT_EQ(panel->targetProcPercent, 0.0f);
    EXPECT_EQ(listenermgr::mgr.tipsAction.listenerCount(), 0u);
}

// Fifteen ticks of 2 add up to 30 percent, a target of 0.3. Below the target the bar gains 0.006 a
// step, and beyond it 0.0036, until it halts near 0.9.
TEST_F(BootPanel, BarCreepsTowardTheTargetOnTheFixedStep) {
    for (int i = 0; i < 15; ++i)
        listenermgr::AddTickProgress(2);
    EXPECT_NEAR(panel->targetProcPercent, 0.3f, 1e-5);
    listenermgr::mgr.luatick.Invoke(20);  // a lower percent never lowers the target
    EXPECT_NEAR(panel->targetProcPercent, 0.3f, 1e-5);

    // The first step also runs Start, so the rate is measured from the second one on.
    FixedSteps(1);  // Start
    float last = panel->Proc_Percent;
    FixedSteps(1);
    EXPECT_NEAR(panel->Proc_Percent, last + 0.006f, 1e-5);
    last = panel->Proc_Percent;
    while (panel->Proc_Percent <= 0.3f) {
        FixedSteps(1);
        EXPECT_NEAR(panel->Proc_Percent - last, 0.006f, 1e-4);
        last = panel->Proc_Percent;
    }
    FixedSteps(1);
    EXPECT_NEAR(panel->Proc_Percent - last, 0.0036f, 1e-4);
    EXPECT_FLOAT_EQ(bar->fillAmount(), panel->Proc_Percent);

    // From 0.3 to 0.9 takes about 167 steps of 0.0036, so 400 are ample. The bar may halt up to
    // one step to either side of 0.9, hence the margins.
    FixedSteps(400);
    EXPECT_LE(panel->Proc_Percent, 0.9f + 0.0036f + 1e-5);
    EXPECT_GT(panel->Proc_Percent, 0.9f - 0.0036f);
    float top = panel->Proc_Percent;
    FixedSteps(10);
    EXPECT_EQ(panel->Proc_Percent, top);

    listenermgr::StopUpdateProgress(true);
    // Far below the target, where the bar would creep if updates were not stopped.
    panel->Proc_Percent = 0.1f;
    FixedSteps(3);
    EXPECT_EQ(panel->Proc_Percent, 0.1f);
}

TEST_F(BootPanel, DownloadProgressTakesOverAndHandsBack) {
    FixedSteps(5);
    float saved = bar->fillAmount();
    std::vector<float> shown;
    // Zero shows as the starting fill of 0.065, and 0.4 after 0.5 leaves the bar at 0.5, since a
    // download does not move it backwards.
    for (float f : {0.0f, 0.5f, 0.4f, 1.0f}) {
        listenermgr::UpdateHotUpdateProgress(f);
        shown.push_back(bar->fillAmount());
        FixedSteps(1);  // the creep is suspended meanwhile
        EXPECT_EQ(bar->fillAmount(), shown.back());
    }
    EXPECT_FLOAT_EQ(shown[0], 0.065f);
    EXPECT_FLOAT_EQ(shown[1], 0.5f);
    EXPECT_FLOAT_EQ(shown[2], 0.5f);
    EXPECT_FLOAT_EQ(shown[3], 1.0f);
    // Ends the download display: fill and percent return to the values from before it, and the
    // creep can go on from there.
    listenermgr::SetData(0);
    EXPECT_FALSE(panel->isResLoading);
    EXPECT_FLOAT_EQ(bar->fillAmount(), saved);
    EXPECT_FLOAT_EQ(panel->Proc_Percent, saved);
}

TEST_F(BootPanel, LuaCompleteDestroysThePanel) {
    engine::Ref<PanelBoot> ref(panel);
    listenermgr::mgr.luacomplete.Invoke();
    // A tick is run so that a destruction put off to the end of the frame has taken place before
    // the reference is checked.
    FixedSteps(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(listenermgr::mgr.luatick.listenerCount(), 0u);
}

// Builds the object tree by hand. The reporter is handed no pointers to it, so the object names
// and their nesting must match what it looks for, and it has to find the panel while inactive.
class ErrorPanel : public Tips {
protected:
    void SetUp() override {
        Tips::SetUp();
        // The blank after the comma belongs to the text and separates it from the message it is
        // appended to.
        dir.Write("res_tips", "5007, (check the network)\n");
        engine::Application::ResetRequests();
        auto* root = engine::GameObject::Create("CanvasLayers");
        auto* loading = engine::GameObject::Create("loading");
        loading->transform()->SetParent(root->transform());
        panel = Child(loading, "PanelError");
        content = Child(panel, "TextContent")->AddComponent<engine::Text>();
        button = Child(panel, "ButtonYes")->AddComponent<engine::Button>();
        label = Child(button->gameObject(), "textConfirm")->AddComponent<engine::Text>();
        caption = Child(Child(panel, "BackImage"), "TextTitle")->AddComponent<engine::Text>();
        panel->SetActive(false);
    }
    void TearDown() override {
        engine::Application::ResetRequests();
        Tips::TearDown();
    }
    static engine::GameObject* Child(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go;
    }
    engine::World world;
    engine::GameObject* panel = nullptr;
    engine::Text* content = nullptr;
    engine::Text* caption = nullptr;
    engine::Text* label = nullptr;
    engine::Button* button = nullptr;
};

TEST_F(ErrorPanel, ShowsTheMessageWithOneHandler) {
    int first = 0, second = 0;
    // Stands for a handler left from an earlier report; the next report must replace it, not add
    // to it.
    button->onClick.AddListener([&] { ++first; });
    ResUpdater::MyReporter::Error("broken", [&] { ++second; });
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(content->text(), "broken");
    button->Click();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(engine::Application::quitRequested);

    ResUpdater::MyReporter::Error(std::nullopt, nullptr);  // no message: the text stays
    EXPECT_EQ(content->text(), "broken");
    // A null handler still clears the previous one, so the button is left with no listener.
    EXPECT_EQ(button->onClick.listenerCount(), 0u);

    ResUpdater::MyReporter::SetErrorCaptionAndButtonText("Caption", "OK");
    EXPECT_EQ(caption->text(), "Caption");
    EXPECT_EQ(label->text(), "OK");
}

// A fatal report only shows the panel; the quit request comes from the click. The network form
// also appends tip 5007 to the message.
TEST_F(ErrorPanel, FatalFormsQuitOnConfirmation) {
    ResUpdater::MyReporter::FatalNetworkError("No server list.");
    EXPECT_EQ(content->text(), "No server list. (check the network)");
    EXPECT_FALSE(engine::Application::quitRequested);
    button->Click();
    EXPECT_TRUE(engine::Application::quitRequested);

    // Clears the first quit request, so that the last check can pass only through the second
    // report.
    engine::Application::ResetRequests();
    ResUpdater::MyReporter::CloseError();
    EXPECT_FALSE(panel->activeSelf());
    // A closed panel opens again for the next error.
    ResUpdater::MyReporter::FatalError("Scripts failed");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(content->text(), "Scripts failed");
    button->Click();
    EXPECT_TRUE(engine::Application::quitRequested);
}

TEST_F(ErrorPanel, MissingPanelMakesReportsNoOps) {
    // Only the panel goes, its parents stay. Without a button to confirm, even a fatal report
    // requests no quit.
    world.DestroyImmediate(panel);
    ResUpdater::MyReporter::FatalError("x");
    ResUpdater::MyReporter::CloseError();
    ResUpdater::MyReporter::SetErrorCaptionAndButtonText("a", "b");
    EXPECT_FALSE(engine::Application::quitRequested);
}

}  // namespace
