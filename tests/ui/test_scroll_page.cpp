// The snap pager and the sprite list: page positions, the quarter-page rule
// on release (compared in double precision), forward callbacks, the ends,
// overscroll, one page, the one-page limit during a drag, the glide, the
// tabs, and the errors of a broken set-up.
//
// The screen (tools/uisim/PagerScenes.h): a 300-wide elastic scroll view at
// x 100..400 over pages 300 wide (5 by default: 1200 to scroll), and a row
// of tabs with the sprites "dot" and "dot_current".

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/events/InputSimulator.h"
#include "tests/ui/TableFixture.h"
#include "tools/uisim/PagerScenes.h"

namespace {

constexpr float kFrame = 1.0f / 30;

class ScrollPageTest : public ::testing::Test {
protected:
    ScrollPageTest() { Build({}); }
    void Build(const uisim::SnapPagerSettings& s) {
        world.reset();
        world = std::make_unique<engine::World>();
        p = uisim::MakeSnapPager(s);
        snap = p.snap;
        snap->OnDragBeginHandler =
            uitest::Callback<engine::lua::Action<int>>([this](int n) { raised.push_back(n); });
        raised.clear();
        Frame();  // Start
        snap->ListPageValueInit();
    }
    void Frame() { world->Tick(kFrame); }
    float Pos() const { return p.scroll->horizontalNormalizedPosition(); }
    void Set(float x) { p.scroll->SetHorizontalNormalizedPosition(x); }
    // A drag that began at `from` and is let go at `to`.
    void Release(float from, float to) {
        engine::PointerEventData e;
        Set(from);
        snap->OnBeginDrag(e);
        Set(to);
        snap->OnEndDrag(e);
    }
    // Forward page by page to `index`, each glide left unfinished.
    void GoTo(int index) {
        const std::vector<float>& pages = snap->listPageValue();
        for (std::size_t i = 0; i < static_cast<std::size_t>(index); ++i)
            Release(pages[i], pages[i] + (pages[i + 1] - pages[i]) * 0.8f);
        ASSERT_EQ(snap->nowindex(), index);
        raised.clear();
    }
    std::string TabSprites() const {
        std::string out;
        for (engine::RectTransform* tab : p.tabs)
            out += tab->gameObject()->GetComponent<engine::Image>()->sprite() == p.current ? '1' : '0';
        return out;
    }

    std::unique_ptr<engine::World> world;
    uisim::SnapPager p;
    ScrollPage* snap = nullptr;
    std::vector<int> raised;  // OnDragBeginHandler pages.
};

}  // namespace

TEST_F(ScrollPageTest, PagesAreSpreadEvenlyOverTheScrollRange) {
    EXPECT_EQ(snap->listPageValue(), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(TabSprites(), "10000");
    Build({.pages = 2});
    EXPECT_EQ(snap->listPageValue(), (std::vector<float>{0, 1}));
    // Inactive pages do not count; with one page the single position is NaN.
    p.content->GetChild(1)->gameObject()->SetActive(false);
    snap->ListPageValueInit();
    ASSERT_EQ(snap->listPageValue().size(), 1u);
    EXPECT_TRUE(std::isnan(snap->listPageValue()[0]));
    p.content->GetChild(0)->gameObject()->SetActive(false);
    snap->ListPageValueInit();
    EXPECT_TRUE(snap->listPageValue().empty());
}

TEST_F(ScrollPageTest, AReleaseMovesOnlyPastAQuarterOfThePageDistance) {
    struct Case {
        int pages, from;  // Page count and starting page.
        float to;         // Position at the release.
        int index;        // Page afterwards.
        std::vector<int> raised;
    };
    const std::vector<Case> cases = {
        {5, 2, 0.5625f, 2, {}},   // 0.0625 exactly: stays
        {5, 2, 0.5626f, 3, {4}},  // forward from index 2 raises 4
        {5, 2, 0.4375f, 2, {}},   // back by exactly 0.0625: stays
        {5, 2, 0.4374f, 1, {}},   // back: no callback
        {2, 0, 0.25f, 0, {}},     // 2 pages: exactly 0.25 stays
        {2, 0, 0.2501f, 1, {2}},  //
        {2, 1, 0.75f, 1, {}},     //
        {2, 1, 0.7499f, 0, {}},   //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, from " + std::to_string(c.from) + " to " +
                     std::to_string(c.to));
        Build({.pages = c.pages});
        GoTo(c.from);
        Release(snap->listPageValue()[static_cast<std::size_t>(c.from)], c.to);
        EXPECT_EQ(snap->nowindex(), c.index);
        EXPECT_EQ(snap->targetPos(), snap->listPageValue()[static_cast<std::size_t>(c.index)]);
        EXPECT_EQ(raised, c.raised);
    }
}

TEST_F(ScrollPageTest, NoMovePastEitherEnd) {
    GoTo(4);
    Release(0.7f, 0.9f);  // forward on the last page
    EXPECT_EQ(snap->nowindex(), 4);
    EXPECT_TRUE(raised.empty());
    Build({});
    Release(0.3f, 0.1f);  // back on the first page
    EXPECT_EQ(snap->nowindex(), 0);
    EXPECT_EQ(snap->targetPos(), 0.0f);
}

TEST_F(ScrollPageTest, AReleaseWhilePulledPastAnEndKeepsThePage) {
    GoTo(1);
    Release(0.25f, 1.2f);
    EXPECT_EQ(snap->nowindex(), 1);
    Release(0.25f, -0.1f);
    EXPECT_EQ(snap->nowindex(), 1);
    EXPECT_TRUE(raised.empty());
    // The glide brings the view back to the page.
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_NEAR(Pos(), 0.25f, 1e-3);

    // The same with the finger: pulled right past the first page.
    Build({});
    engine::InputSimulator pointer;
    pointer.Down({200, 200});
    for (float x : {210.0f, 260.0f, 310.0f})
        pointer.Move({x, 200});
    EXPECT_LT(Pos(), 0.0f);
    pointer.Up({310, 200});
    EXPECT_EQ(snap->nowindex(), 0);
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_NEAR(Pos(), 0.0f, 1e-3);
}

TEST_F(ScrollPageTest, OnePageNeverMoves) {
    Build({.pages = 1});
    for (float to : {0.3f, -0.3f, 0.9f}) {
        Release(0, to);
        EXPECT_EQ(snap->nowindex(), 0);
    }
    EXPECT_TRUE(raised.empty());
    Frame();
    EXPECT_EQ(Pos(), 0.0f);  // nothing to scroll
}

TEST_F(ScrollPageTest, ADragStaysWithinOnePageOfTheCurrentOne) {
    GoTo(2);
    Set(0.5f);
    engine::InputSimulator pointer;
    pointer.Down({350, 200});
    pointer.Move({340, 200});   // the drag begins here
    pointer.Move({-260, 200});  // 600 px left: two pages
    EXPECT_FLOAT_EQ(Pos(), 0.75f);
    pointer.Move({940, 200});  // and two pages right
    EXPECT_FLOAT_EQ(Pos(), 0.25f);
    // No glide while the finger is down.
    Frame();
    EXPECT_FLOAT_EQ(Pos(), 0.25f);
    EXPECT_TRUE(snap->isDrag());
    pointer.Up({940, 200});
    EXPECT_EQ(snap->nowindex(), 1);
}

TEST_F(ScrollPageTest, BetweenDragsTheViewGlidesAndTheTabsFollow) {
    GoTo(2);
    Set(0.5626f);
    Release(0.5f, 0.5626f);
    EXPECT_EQ(snap->nowindex(), 3);
    float before = Pos();
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_NEAR(Pos(), before + (0.75f - before) / 6, 1e-5);  // 1/30 s x 5
        before = Pos();
    }
    EXPECT_EQ(TabSprites(), "00010");
    // A long frame goes all the way (the fraction is at most 1).
    world->Tick(1.0f);
    EXPECT_FLOAT_EQ(Pos(), 0.75f);
}

TEST_F(ScrollPageTest, SetStartPageGoesBackAtOnce) {
    GoTo(3);
    snap->SetStartPage();
    EXPECT_EQ(Pos(), 0.0f);
    EXPECT_EQ(snap->targetPos(), 0.0f);
    EXPECT_EQ(snap->nowindex(), 0);
}

TEST_F(ScrollPageTest, TabsAndTheirErrors) {
    snap->UpdateTabs(3);
    EXPECT_EQ(TabSprites(), "00010");
    snap->UpdateTabs(7);
    EXPECT_EQ(TabSprites(), "00000");

    auto* second = p.tabs[1]->gameObject()->GetComponent<SpriteList>();
    second->Sprites.items.pop_back();  // one sprite: no "current" one
    EXPECT_THROW(snap->UpdateTabs(1), std::out_of_range);
    p.tabs[1]->gameObject()->RemoveComponent(second);
    try {
        snap->UpdateTabs(0);
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ScrollPage 'SnapPager': tab 'Tab1' has no SpriteList");
    }
    // Raised out of the frame, every frame, and logged there.
    engine::LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains("tab 'Tab1' has no SpriteList"));
    engine::Object::DestroyImmediate(p.tabs[2]->gameObject());
    snap->ImageTabs.items.erase(snap->ImageTabs.items.begin() + 1);
    EXPECT_THROW(snap->UpdateTabs(0), std::runtime_error);  // tab 1 is gone
}

TEST(ScrollPageSetUp, WithoutAScrollViewEachFrameFailsByName) {
    engine::World world;
    engine::LogCapture log;
    engine::GameObject* bare = uisim::MakeBox("Bare", uisim::MakeScreen(), {300, 200})->gameObject();
    bare->AddComponent<ScrollPage>();
    world.Tick(kFrame);
    EXPECT_TRUE(log.Contains("ScrollPage 'Bare': no ScrollRect (srect is not set and the object has none)"));
}

TEST(SpriteList, ServesItsSpritesAndColoursByIndex) {
    engine::World world;
    engine::GameObject* go = uisim::MakeBox("Holder", uisim::MakeScreen(), {16, 16})->gameObject();
    auto* list = go->AddComponent<SpriteList>();
    auto a = std::make_shared<engine::Sprite>("a"), b = std::make_shared<engine::Sprite>("b");
    list->Sprites.Add(a);
    list->Sprites.Add(b);
    list->Colors.Add(engine::Color(1, 0, 0, 1));
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetSprite(1), b);
    EXPECT_EQ(list->GetColor(0).r, 1.0f);
    try {
        list->SetSpriteIndex(0);
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "SpriteList 'Holder': no Image on the object");
    }
    auto* image = go->AddComponent<engine::Image>();
    list->SetSpriteIndex(1);
    EXPECT_EQ(image->sprite(), b);
    for (int bad : {-1, 2}) {
        SCOPED_TRACE(bad);
        try {
            list->SetSpriteIndex(bad);
            ADD_FAILURE() << "no throw";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "SpriteList 'Holder': index " + std::to_string(bad) +
                                                 " is out of range of Sprites (count 2)");
        }
        EXPECT_EQ(image->sprite(), b);
    }
    EXPECT_THROW(list->GetColor(1), std::out_of_range);
}
