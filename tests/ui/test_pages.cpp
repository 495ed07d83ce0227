// The three-slot pager: filling the slots, the trace lines, swipes that
// glide to a neighbour or spring back, the slot shift with its recycling,
// drags during a glide, callbacks cleared by the scripts, the ready-made
// handlers and a broken set-up.
//
// The screen (tools/uisim/PagerScenes.h): a 300-wide view at x 100..400,
// y 100..300; pages are 300 wide. Frames run at 30 per second.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/events/InputSimulator.h"
#include "tests/ui/TableFixture.h"
#include "tools/uisim/PagerScenes.h"

using engine::Transform;

namespace {

constexpr float kFrame = 1.0f / 30;

class PagesTest : public ::testing::Test {
protected:
    // A new screen in a new world.
    void Reset() {
        world.reset();
        world = std::make_unique<engine::World>();
        p = uisim::MakePager();
        shown.clear();
        cleared.clear();
    }
    // Pages first..last exist.
    void Exist(int first, int last) {
        auto& pages = *p.pages;
        pages.SetHandler(
            uitest::Callback<::Pages::HasPage>([=](int n) { return n >= first && n <= last; }),
            uitest::Callback<::Pages::ShowPage>([this](int n, Transform* t) {
                shown.emplace_back(n, t->name());
                t->Find("Text")->gameObject()->GetComponent<engine::Text>()->SetText(std::to_string(n));
            }),
            uitest::Callback<::Pages::ClearPage>([this](Transform* t) { cleared.push_back(t->name()); }));
    }
    void Frame() { world->Tick(kFrame); }
    float Hnp() const { return p.scroll->horizontalNormalizedPosition(); }
    static std::string NameOf(const Transform* t) { return t ? t->name() : "none"; }
    std::string Slots() const {
        return NameOf(p.pages->prevPage()) + " " + NameOf(p.pages->curPage()) + " " +
               NameOf(p.pages->nextPage());
    }
    // Presses in the view, moves by dx in steps of 10 and releases.
    void Swipe(float dx) {
        engine::InputSimulator pointer;
        const engine::Vec2 from{250, 200};
        pointer.Down(from);
        const int steps = static_cast<int>(std::ceil(std::fabs(dx) / 10));
        for (int i = 1; i <= steps; ++i)
            pointer.Move(from + engine::Vec2(dx * static_cast<float>(i) / static_cast<float>(steps), 0));
        pointer.Up(from + engine::Vec2(dx, 0));
    }
    // A drag seen by the pager alone, pressed at x 300 and released at 300 + dx.
    void HandDrag(float dx) {
        engine::PointerEventData e;
        e.pressPosition = e.position = {300, 200};
        p.pages->OnBeginDrag(e);
        e.position.x += dx;
        p.pages->OnEndDrag(e);
    }
    // Frames until the glide ends (at most 200); the positions seen after each.
    std::vector<float> Glide() {
        std::vector<float> seen;
        for (int i = 0; i < 200 && p.pages->needLerp; ++i) {
            Frame();
            seen.push_back(Hnp());
        }
        EXPECT_FALSE(p.pages->needLerp);
        return seen;
    }
    std::vector<std::string> Lines() { return log.Texts(engine::LogType::Log); }

    std::vector<std::pair<int, std::string>> shown;  // showPage calls: page number, object name.
    std::vector<std::string> cleared;                // clearPage calls: object name.
    engine::LogCapture log;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    uisim::Pager p = uisim::MakePager();
};

}  // namespace

TEST_F(PagesTest, CreationPutsTheTemplateAwayAndWaitsForTheCallbacks) {
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Pages Awake", "Pages Awake True"}));
    EXPECT_EQ(p.pages->templatePage(), p.pageTemplate);
    EXPECT_FALSE(p.pageTemplate->gameObject()->activeSelf());
    EXPECT_EQ(p.pages->page(), 1);
    // Init refuses to run until both page callbacks are set.
    p.pages->hasPage = uitest::Callback<::Pages::HasPage>([](int) { return true; });
    p.pages->Init();
    EXPECT_FALSE(p.pages->inited());
    EXPECT_EQ(p.content->childCount(), 1);
}

TEST_F(PagesTest, InitFillsTheSlotsAroundPageOne) {
    struct Case {
        int first, last;
        std::string slots;
        std::vector<std::string> trace;  // After the creation lines.
    };
    const std::vector<Case> cases = {
        {0,
         2,
         "0 1 2",
         {"SpawnPageTrue", "SpawnPageTrue", "SpawnPageTrue", "CalcHNP pageIdx1 total3 hnp0.5",
          "Rearrange hnp0.5"}},
        {1,
         2,
         "none 1 2",
         {"SpawnPageTrue", "SpawnPageTrue", "CalcHNP pageIdx0 total2 hnp0", "Rearrange hnp0"}},
        // The current page always gets an object, shown or not.
        {5, 9, "none 1 none", {"SpawnPageTrue", "CalcHNP pageIdx0 total1 hnp0", "Rearrange hnp0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots);
        engine::LogCapture lines;
        Reset();
        Exist(c.first, c.last);
        p.pages->Init();
        EXPECT_EQ(Slots(), c.slots);
        std::vector<std::string> trace = lines.Texts(engine::LogType::Log);
        trace.erase(trace.begin(), trace.begin() + 2);
        EXPECT_EQ(trace, c.trace);
        for (auto& [n, name] : shown)
            EXPECT_EQ(name, std::to_string(n));  // Init names the pages
    }
}

TEST_F(PagesTest, InitShowsThreePagesCentredAndRunsOnce) {
    Exist(0, 2);
    p.pages->Init();
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{0, "0"}, {1, "1"}, {2, "2"}}));
    EXPECT_FLOAT_EQ(Hnp(), 0.5f);
    // Side by side after the template: "0", "1", "2".
    ASSERT_EQ(p.content->childCount(), 4);
    EXPECT_EQ(p.content->GetChild(3)->name(), "2");
    EXPECT_FLOAT_EQ(p.content->rect().width, 900.0f);
    const auto before = Lines().size();
    p.pages->Init();
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(Lines().size(), before);
}

TEST_F(PagesTest, ASwipeGlidesToTheNextPageAndShiftsTheSlots) {
    Exist(0, 2);
    p.pages->Init();
    Transform* page0 = p.pages->prevPage();
    const auto mark = Lines().size();
    Swipe(-100);  // the drag begins after 10, so the view moved 90
    EXPECT_NEAR(Hnp(), 0.65f, 1e-5);
    EXPECT_EQ(p.pages->dragDir(), -1);
    EXPECT_FLOAT_EQ(p.pages->targetHNP(), 1.0f);
    std::vector<std::string> lines = Lines();
    std::vector<std::string> trace(lines.begin() + static_cast<long>(mark), lines.end());
    EXPECT_EQ(trace, (std::vector<std::string>{"CalcHNP pageIdx1 total3 hnp0.5",
                                               "CalcHNP pageIdx2 total3 hnp1", "OnEndDrag targetHNP1"}));

    // Each frame covers 1/30 s x 5 = a sixth of what is left, until within 0.003.
    float before = Hnp();
    const std::vector<float> glide = Glide();
    ASSERT_GE(glide.size(), 2u);
    for (std::size_t i = 0; i + 1 < glide.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(1.0f - glide[i], (1.0f - before) * 5 / 6, 1e-4);
        EXPECT_GE(1.0f - glide[i], 0.003f);
        before = glide[i];
    }
    EXPECT_EQ(glide.size(), 27u);   // 0.35 * (5/6)^k < 0.003 first at k = 27
    EXPECT_EQ(glide.back(), 1.0f);  // set exactly at the end

    // Page 0 went to the cache through clearPage; nothing new was shown.
    EXPECT_EQ(p.pages->page(), 2);
    EXPECT_EQ(Slots(), "1 2 none");
    EXPECT_EQ(cleared, std::vector<std::string>{"0"});
    EXPECT_FALSE(page0->gameObject()->activeSelf());
    EXPECT_EQ(p.pages->cachedPageCount(), 1u);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_FLOAT_EQ(Hnp(), 1.0f);
    EXPECT_FLOAT_EQ(p.content->rect().width, 600.0f);
    lines = Lines();
    trace.assign(lines.end() - 3, lines.end());
    EXPECT_EQ(trace, (std::vector<std::string>{"Pages lerp ended", "CalcHNP pageIdx1 total2 hnp1",
                                               "Rearrange hnp1"}));

    // Back to page 1: the cached object comes back as page 0, first in line,
    // keeping its name.
    Swipe(100);
    EXPECT_EQ(p.pages->dragDir(), 1);
    Glide();
    EXPECT_EQ(p.pages->page(), 1);
    EXPECT_EQ(Slots(), "0 1 2");
    EXPECT_EQ(p.pages->prevPage(), page0);
    EXPECT_EQ(page0->GetSiblingIndex(), 0);
    EXPECT_EQ(shown.back(), (std::pair<int, std::string>{0, "0"}));
    EXPECT_FLOAT_EQ(Hnp(), 0.5f);
}

TEST_F(PagesTest, ShortSwipesAndSwipesTowardsAMissingPageSpringBack) {
    struct Case {
        float dx;
        int first, last;
        int dir;
    };
    for (const Case& c : {Case{-5, 0, 2, 0}, Case{5, 0, 2, 0}, Case{-5.5f, 0, 2, -1}, Case{5.5f, 0, 2, 1},
                          Case{-50, 1, 1, 0}, Case{50, 1, 1, 0}}) {
        SCOPED_TRACE(c.dx);
        Reset();
        Exist(c.first, c.last);
        p.pages->Init();
        const std::string slots = Slots();
        const float rest = Hnp();
        HandDrag(c.dx);
        EXPECT_EQ(p.pages->dragDir(), c.dir);
        Glide();
        if (c.dir == 0) {
            EXPECT_EQ(p.pages->page(), 1);
            EXPECT_EQ(Slots(), slots);
            EXPECT_FLOAT_EQ(Hnp(), rest);
            EXPECT_TRUE(cleared.empty());
        } else {
            EXPECT_EQ(p.pages->page(), 1 - c.dir);
        }
    }
}

TEST_F(PagesTest, ADragDuringTheGlideIsIgnored) {
    Exist(0, 2);
    p.pages->Init();
    Swipe(-100);
    Frame();
    Frame();
    ASSERT_TRUE(p.pages->needLerp);
    Swipe(200);  // the view follows the finger, the pager does not count it
    EXPECT_FALSE(p.pages->isDragging);
    EXPECT_EQ(p.pages->dragDir(), -1);
    EXPECT_FLOAT_EQ(p.pages->targetHNP(), 1.0f);
    Glide();
    EXPECT_EQ(p.pages->page(), 2);  // one swipe, one page
    EXPECT_EQ(Slots(), "1 2 none");
}

TEST_F(PagesTest, CallbacksClearedBeforeTheShiftLeaveTheNeighbourEmpty) {
    for (bool clearHas : {true, false}) {
        SCOPED_TRACE(clearHas ? "hasPage" : "showPage");
        Reset();
        Exist(0, 5);
        p.pages->Init();
        HandDrag(-50);
        if (clearHas)
            p.pages->hasPage.Clear();
        else
            p.pages->showPage.Clear();
        engine::LogCapture errors;
        Glide();
        EXPECT_EQ(errors.Texts(engine::LogType::Error),
                  std::vector<std::string>{
                      "Pages 'Pager': hasPage or showPage is not set any more; page 3 is left empty"});
        EXPECT_EQ(p.pages->page(), 2);
        EXPECT_EQ(Slots(), "1 2 none");
        EXPECT_NE(p.pages->curPage(), p.pages->prevPage());
        EXPECT_FLOAT_EQ(Hnp(), 1.0f);
    }
}

TEST_F(PagesTest, OnPageChangedIsNeverRaised) {
    int raised = 0;
    p.pages->onPageChanged = uitest::Callback<::Pages::OnPageChanged>([&](int) { ++raised; });
    Exist(0, 2);
    p.pages->Init();
    HandDrag(-50);
    Glide();
    EXPECT_EQ(p.pages->page(), 2);
    EXPECT_EQ(raised, 0);
}

TEST_F(PagesTest, ReadyMadeHandlersNameAndLabelThePage) {
    Transform* page = p.pageTemplate;
    EXPECT_TRUE(p.pages->_hasPage(-12));
    EXPECT_TRUE(p.pages->_showPage(7, page));
    EXPECT_EQ(Lines().back(), "_showPage 7");
    EXPECT_EQ(page->name(), "page7");
    auto* label = page->Find("Text")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(label->text(), "7");
    EXPECT_TRUE(p.pages->_clearPage(page));
    EXPECT_EQ(label->text(), "clear");

    EXPECT_THROW(p.pages->_showPage(1, nullptr), std::invalid_argument);
    try {
        p.pages->_clearPage(p.content);
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "_clearPage: page 'Content' has no child \"Text\" with a Text");
    }
}

TEST_F(PagesTest, SlotPositions) {
    struct Case {
        int idx, total;
        float hnp;
    };
    for (const Case& c :
         {Case{0, 0, -0.0f}, Case{0, 1, 0}, Case{0, 2, 0}, Case{1, 2, 1}, Case{1, 3, 0.5f}, Case{2, 3, 1}}) {
        const float h = p.pages->CalcHNP(c.idx, c.total);
        EXPECT_EQ(h, c.hnp) << c.idx << " of " << c.total;
        EXPECT_EQ(std::signbit(h), std::signbit(c.hnp));
    }
    EXPECT_EQ(Lines().back(), "CalcHNP pageIdx2 total3 hnp1");
}

TEST(PagesSetUp, AMissingScrollViewOrTemplateIsNamed) {
    engine::World world;
    engine::LogCapture log;
    engine::RectTransform* canvas = uisim::MakeScreen();
    uisim::MakeBox("Bare", canvas, {300, 200})->gameObject()->AddComponent<Pages>();
    EXPECT_TRUE(log.Contains("Pages 'Bare': no ScrollRect on the object")) << log.Texts().back();

    uisim::Pager p = uisim::MakePager();
    engine::GameObject* empty = uisim::MakeBox("Empty", canvas, {300, 200})->gameObject();
    empty->SetActive(false);
    auto* scroll = empty->AddComponent<engine::ScrollRect>();
    scroll->SetContent(uisim::MakeBox("NoPages", empty->transform(), {300, 200}));
    empty->AddComponent<Pages>();
    empty->SetActive(true);
    EXPECT_TRUE(
        log.Contains("Pages 'Empty': the ScrollRect's content has no first child (the page template)"));

    // No page template: the first page to be made fails.
    p.pages->pageTemplate.Reset();
    p.pages->SetHandler(uitest::Callback<Pages::HasPage>([](int) { return true; }),
                        uitest::Callback<Pages::ShowPage>([](int, Transform*) {}), {});
    EXPECT_THROW(p.pages->Init(), std::runtime_error);
}
