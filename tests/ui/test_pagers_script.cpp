// The drag-grown list and the pagers as scripts use them: script callbacks
// in the slots and operations, fields and lists, errors raised into the
// script, and a swipe that moves a script-filled pager to the next page.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/ui/events/InputSimulator.h"
#include "tests/support/ScriptProbe.h"
#include "tools/uisim/PagerScenes.h"
#include "ui/wrap_UI.h"

namespace {

// Drives the drag-grown list and the pagers through Lua, then checks the outcome both from script
// expressions and on the C++ objects. Each test builds a scene, has a script find the component by
// object name and install callbacks that append to global Lua tables, and then moves things on
// with frames or simulated pointer input. Those tables are the record: joined into one string,
// they show which callbacks ran, in what order and with which arguments. The globals live as long
// as the fixture's runtime, so later scripts in a test reuse them and reset a table before a new
// phase.
class PagersScriptTest : public ::testing::Test {
protected:
    PagersScriptTest() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), Brisel::GetUIBindList());
    }
    // A failing script ends only this helper, because ASSERT_TRUE returns from the function it
    // stands in; the test body carries on after the recorded failure.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    void Frame() { world.Tick(1.0f / 30); }

    engine::World world;  // before the runtime: the runtime goes first
    engine::lua::ScriptRuntime rt;
    // Takes rt by its constructor, so it has to stay declared after it.
    testsupport::ScriptProbe lua{rt};
};

}  // namespace

TEST_F(PagersScriptTest, RegistryStaysSound) {
    auto report = engine::lua::CheckRegistry(rt.State());
    for (const auto& p : report.problems)
        ADD_FAILURE() << p;
    for (const char* type : {"ScrollLayout", "Pages", "DragPage", "ScrollPage", "SpriteList"})
        EXPECT_EQ(Eval(std::string("type(") + type + ")"), "table") << type;
    // Components: no constructor.
    EXPECT_NE(lua.ErrorOf("Pages()"), "");
}

TEST_F(PagersScriptTest, ScriptCallbacksFillAPagerThatASwipeMovesOn) {
    uisim::Pager p = uisim::MakePager();
    Run(R"(
        pager = GameObject.Find('Pager'):GetComponent('Pages')
        asked, shown, cleared = {}, {}, {}
        pager.hasPage = function(n) asked[#asked + 1] = n  return n >= 0 and n <= 2 end
        pager.showPage = function(n, t)
            shown[#shown + 1] = n .. '=' .. t.name
            pager:_showPage(n, t)
        end
        pager.clearPage = function(t) cleared[#cleared + 1] = t.name end
        pager:Init()
    )");
    // Init asks about the current page 1 and both its neighbours.
    EXPECT_EQ(Eval("table.concat(asked, ',')"), "0,1,2");
    // The object already bears its page number when showPage runs, hence 1=1; the rename to page1
    // comes afterwards, inside the callback.
    EXPECT_EQ(Eval("table.concat(shown, ',')"), "0=0,1=1,2=2");
    EXPECT_EQ(p.pages->curPage()->name(), "page1");  // renamed by _showPage
    // Three pages put the middle one at 1 / (3 - 1) = 0.5.
    EXPECT_FLOAT_EQ(p.scroll->horizontalNormalizedPosition(), 0.5f);

    engine::InputSimulator pointer;
    pointer.Drag({300, 200}, {200, 200}, 10);
    // The loop stops as soon as the glide is over; the bound of 100 only keeps a glide that never
    // ends from hanging the test.
    for (int i = 0; i < 100 && p.pages->needLerp; ++i)
        Frame();
    EXPECT_EQ(p.pages->page(), 2);
    // Moving from page 1 to 2 pushes page 0 out of the slots, and clearPage receives it under the
    // name _showPage gave it.
    EXPECT_EQ(Eval("table.concat(cleared, ',')"), "page0");
    EXPECT_EQ(Eval("asked[#asked]"), "3");  // the page after the new one: none
    // Still the three calls from Init: page 2 was already filled as the neighbour, and page 3 does
    // not exist.
    EXPECT_EQ(Eval("#shown"), "3");

    // Fields read and write; slots are write-only; SetHandler takes the three.
    Run("pager.smooting = 10  pager.elemsPerRow = 4");
    EXPECT_EQ(p.pages->smooting, 10.0f);
    // Three reads joined: 4, then nil for the slot although a callback is set, then the template's
    // name, Page.
    EXPECT_EQ(Eval("pager.elemsPerRow .. tostring(pager.hasPage) .. pager.pageTemplate.name"), "4nilPage");
    Run("pager:SetHandler(nil, nil, nil)");
    EXPECT_FALSE(p.pages->hasPage);
    // The C++ exception reaches the script as an error with its text unchanged, so the whole
    // message is compared.
    EXPECT_EQ(lua.ErrorOf("pager:_clearPage(pager.scrollRect.content)"),
              "_clearPage: page 'Content' has no child \"Text\" with a Text");
}

TEST_F(PagersScriptTest, ADragGrownListFromAScript) {
    [[maybe_unused]] uisim::DragList d = uisim::MakeDragList();
    Run(R"(
        list = GameObject.Find('Viewport'):GetComponent('ScrollLayout')
        rendered = {}
        list:InitData(20, function(go, i) rendered[#rendered + 1] = i  go.name = 'item' .. i end)
    )");
    // Only five of the 20 items are rendered at first; the list creates further ones as it is
    // dragged.
    EXPECT_EQ(Eval("table.concat(rendered, ',')"), "0,1,2,3,4");
    EXPECT_EQ(Eval("list.ItemCount .. ',' .. list.golist.Count .. ',' .. list.golist:getItem(4).name"),
              "20,5,item4");
    EXPECT_EQ(Eval("list.scrollviewrt.name .. list.contentrt.name .. list.itemrt.name .. list.content.name"),
              "ViewportContentItemContent");
    Frame();
    EXPECT_EQ(Eval("list:toplowerbottom(list.golist:getItem(0).transform, list.scrollviewrt)"), "false");
    EXPECT_EQ(Eval("list:topbellowbottom(list.golist:getItem(0).transform, list.scrollviewrt)"), "false");
    Run("list:Clear()");
    // Clear has emptied the list, so taking its top item fails on index 0 and the failure arrives
    // as a script error.
    EXPECT_NE(lua.ErrorOf("list:removetop()").find("index 0 is out of range"), std::string::npos);
    // A renderer given through the slot serves InitFromBottom.
    Run("rendered = {}  list.itemrender = function(go, i) rendered[#rendered + 1] = i end  "
        "list:InitFromBottom(19)");
    // Filling from the bottom goes downwards from the start index, again five items: 19 to 15.
    EXPECT_EQ(Eval("table.concat(rendered, ',')"), "19,18,17,16,15");
    // Has to exist before the call whose message it catches. With 20 items the last index is 19,
    // so 20 is just past the end; that is logged, not raised, and Run still succeeds.
    engine::LogCapture log;
    Run("list:InitFromTop(20)");
    EXPECT_TRUE(log.Contains("InitFromTop startIndex >= ItemCount"));
}

TEST_F(PagersScriptTest, ACarouselTellsTheScriptsAboutItsMoves) {
    [[maybe_unused]] uisim::PagerStrip c = uisim::MakePagerStrip();
    Run(R"(
        carousel = GameObject.Find('Carousel'):GetComponent('DragPage')
        events = {}
        carousel.onChangePageStart = function() events[#events + 1] = 'start' end
        carousel.onChangePageEnd = function(page) events[#events + 1] = 'end' .. page end
        carousel.duration = 0.25
        carousel:SetToPage(2)
        carousel:nextPage()
    )");
    // No frame has run since nextPage, and the page list still starts with page 2, the one
    // SetToPage chose.
    EXPECT_EQ(Eval("carousel:GetPageCount() .. ',' .. carousel.pagelist.Count .. ',' .. "
                   "carousel.pagelist:getItem(0)"),
              "3,3,2");
    // A move of 0.25 s takes 7.5 frames at 30 per second, so ten are enough to finish it.
    for (int i = 0; i < 10; ++i)
        Frame();
    // SetToPage reports its own start and end before nextPage reports its start. The next page
    // after 2 wraps round to 0, as there are three.
    EXPECT_EQ(Eval("table.concat(events, ',')"), "start,end2,start,end0");
    EXPECT_EQ(Eval("carousel.threshold"), "5");

    // Switched off half way through a move: the strip stays there, no end
    // comes, and a drag starts nothing until SetToPage.
    Run(R"(
        events = {}
        carousel:nextPage()
    )");
    for (int i = 0; i < 4; ++i)  // 4 of the 7.5 frames of a 0.25 s move
        Frame();
    // The position is read while the component is off, so the later comparison also shows that
    // neither enabling it again nor the drag moved the strip. The drag events are built by hand
    // and passed straight to the handlers.
    Run(R"(
        carousel.enabled = false
        halfway = carousel.transform:GetChild(0).localPosition.x
        carousel.enabled = true
        local drag = PointerEventData()
        drag.position = Vector2(300, 200)
        carousel:OnBeginDrag(drag)
        drag.position = Vector2(200, 200)
        carousel:OnDrag(drag)
    )");
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(Eval("table.concat(events, ',')"), "start");
    EXPECT_EQ(Eval("carousel.transform:GetChild(0).localPosition.x == halfway"), "true");
    // Both bounds are strict, so a strip resting exactly at -310 or -620 fails.
    EXPECT_EQ(Eval("halfway > -620 and halfway < -310"), "true") << Eval("halfway");
    Run("carousel:SetToPage(1)  carousel:nextPage()");
    for (int i = 0; i < 10; ++i)
        Frame();
    // The first start belongs to the interrupted move and never gets its end; SetToPage(1) then
    // adds start and end1, and nextPage adds start and end2.
    EXPECT_EQ(Eval("table.concat(events, ',')"), "start,start,end1,start,end2");
}

TEST_F(PagersScriptTest, ASnapPagerAndItsTabsFromAScript) {
    uisim::SnapPager p = uisim::MakeSnapPager();
    Frame();
    Run(R"(
        snap = GameObject.Find('SnapPager'):GetComponent('ScrollPage')
        pages = {}
        snap.OnDragBeginHandler = function(page) pages[#pages + 1] = page end
        snap:ListPageValueInit()
        tab = snap.ImageTabs:getItem(2):GetComponent('SpriteList')
    )");
    EXPECT_EQ(Eval("snap.ImageTabs.Count .. ',' .. tab:GetCount() .. ',' .. tab:GetSprite(1).name"),
              "5,2,dot_current");
    // The colour holds 0.8 as a float; widened to Lua's double and printed with 14 digits, it
    // shows the rounding.
    EXPECT_EQ(Eval("tab:GetColor(1).g"), "0.80000001192093");
    // Sprites count from 0, so with two of them index 2 is the first bad one.
    EXPECT_NE(lua.ErrorOf("tab:GetSprite(2)").find("index 2 is out of range of Sprites (count 2)"),
              std::string::npos);
    Run("snap:UpdateTabs(2)");
    EXPECT_EQ(p.tabs[2]->gameObject()->GetComponent<engine::Image>()->sprite(), p.current);

    engine::InputSimulator pointer;
    pointer.Drag({350, 200}, {250, 200}, 10);  // 90 of 1200 after the drag began: more than a quarter page
    // A single entry: the handler ran once for the whole gesture, not once per pointer move.
    EXPECT_EQ(Eval("table.concat(pages, ',')"), "2");
    Run("snap:SetStartPage()");
    EXPECT_EQ(p.snap->nowindex(), 0);
}
