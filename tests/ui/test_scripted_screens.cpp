// Screens that a script builds from nothing: objects made UI objects by
// adding a RectTransform, layout groups, scroll views, templates copied with
// Object.Instantiate, then the table view, the drag-grown list and the
// three-slot pager driven on them; and a widget whose set-up fails while a
// script adds it.

#include <gtest/gtest.h>

#include <string>

#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/events/InputSimulator.h"
#include "engine/ui/graphics/Text.h"
#include "tests/support/ScriptProbe.h"
#include "ui/TableView.h"
#include "ui/pagers/Pages.h"
#include "ui/wrap_UI.h"

namespace {

// What every screen below starts from: helpers that make a UI object under
// a parent and anchor a list's content, and an 800 x 600 canvas whose
// units are screen pixels.
constexpr const char* kScreenHelpers = R"(
    function ui(name, parent, size)
        local go = GameObject(name)
        local rect = go:AddComponent("RectTransform")
        if parent then rect:SetParent(parent, false) end
        if size then rect.sizeDelta = size end
        return go, rect
    end
    -- A list's content: the parent's width, anchored along its top edge.
    function alongTheTop(rect)
        rect.anchorMin = Vector2(0, 1)
        rect.anchorMax = Vector2(1, 1)
        rect.pivot = Vector2(0.5, 1)
        rect.sizeDelta = Vector2(0, 0)
    end
    canvas, canvasRect = ui("Canvas", nil, Vector2(800, 600))
    canvasRect.pivot = Vector2(0, 0)
    canvas:AddComponent("Canvas")
    canvas:AddComponent("GraphicRaycaster")
)";

// Each test gets its own world and Lua state. Globals that one Run sets, such as list, rows or
// pages, are still there for later Run and Eval calls in the same test, while a chunk's locals end
// with it. Whatever a check reads must therefore be global in the script, or be found by name from
// C++.
class ScriptedScreens : public ::testing::Test {
protected:
    ScriptedScreens() {
        // Both registrations have to come before the helpers, which call GameObject and Vector2 as
        // soon as they run.
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), Brisel::GetUIBindList());
        Run(kScreenHelpers);
    }
    // A fatal assertion returns only from the function it stands in, so a test body carries on
    // after a script that failed here. In the constructor's call the failure makes gtest skip the
    // body. The probe's result goes into the failure message.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)) << lua.Result(); }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Tick(0.05f);
    }

    engine::World world;  // before the runtime: the runtime goes first
    engine::lua::ScriptRuntime rt;
    // Built from rt, so it must be declared after it.
    testsupport::ScriptProbe lua{rt};
};

// The cells are 40 high in a view 200 high, and every expected number below follows from those
// two. The renderer gets row numbers counted from 1, while visibleRowRange and GetCellAtRow count
// from 0.
TEST_F(ScriptedScreens, AScriptBuildsAHundredRowTableViewAndScrollsIt) {
    // The list screen as a scene would hold it: an inactive root, its scroll
    // view, the content with a vertical group and the cell template; the
    // fields are set before the root comes alive.
    Run(R"(
        list, listRect = ui("List", canvasRect, Vector2(200, 200))
        list:SetActive(false)
        local content, contentRect = ui("Content", listRect)
        alongTheTop(contentRect)
        content:AddComponent("VerticalLayoutGroup").childForceExpandHeight = false
        local cell, cellRect = ui("Cell", contentRect)
        cellRect.pivot = Vector2(0.5, 1)
        cell:AddComponent("LayoutElement").preferredHeight = 40
        cell:AddComponent("Text")
        local scroll = list:AddComponent("ScrollRect")
        scroll.content = contentRect
        scroll.horizontal = false
        scroll.inertia = false
        scroll.movementType = ScrollRect.MovementType.Unrestricted
        view = list:AddComponent("Brisel.TableView")
        view.m_cellPrototype = cell
        list:SetActive(true)
        rows = {}
        view:SetItemRenderer(function(c, row)
            rows[#rows + 1] = row
            c:GetComponent("Text").text = "Item " .. row
        end)
        view:SetItemCount(100)
    )");
    Frames(1);
    // 200 / 40 = 5 rows fill the view at the top.
    EXPECT_EQ(Eval("table.concat(rows, ',')"), "1,2,3,4,5");
    // 100 rows of 40 make 4000, less the 200 on show.
    EXPECT_EQ(Eval("view.scrollableHeight"), "3800");
    // rows is emptied before the scroll, so it holds only what the scroll renders. The view then
    // covers 390 to 590: 390 / 40 = 9.75 and 590 / 40 = 14.75, so rows 9 to 14 show, the first and
    // last of them only in part.
    Run("rows = {}  view.scrollY = 390");
    Frames(1);
    EXPECT_EQ(Eval("view.visibleRowRange.from .. ',' .. view.visibleRowRange.count"), "9,6");
    EXPECT_EQ(Eval("table.concat(rows, ',')"), "10,11,12,13,14,15");
    // Rows 10 to 15 are what the cells on show hold.
    auto* table = engine::GameObject::Find("List")->GetComponent<Brisel::TableView>();
    for (int row = 9; row <= 14; ++row) {
        engine::GameObject* cell = table->GetCellAtRow(row);
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->GetComponent<engine::Text>()->text(), "Item " + std::to_string(row + 1));
    }
    // Row 8 spans 320 to 360 and so ends above the view's top at 390: a row scrolled out of sight
    // has no cell.
    EXPECT_EQ(table->GetCellAtRow(8), nullptr);
}

// The list takes its item height from the copied template, so the copy must keep the prototype's
// 100. The viewport stays inactive until all five references are set.
TEST_F(ScriptedScreens, ADragGrownListFromTemplatesTheScriptCopies) {
    Run(R"(
        local viewport, viewportRect = ui("Viewport", canvasRect, Vector2(300, 450))
        viewport:SetActive(false)
        local content, contentRect = ui("Content", viewportRect)
        alongTheTop(contentRect)
        local group = content:AddComponent("VerticalLayoutGroup")
        group.childForceExpandHeight = false
        content:AddComponent("ContentSizeFitter").verticalFit = ContentSizeFitter.FitMode.PreferredSize
        -- The item template is a copy of a prototype the script made.
        local prototype, prototypeRect = ui("Prototype", canvasRect, Vector2(300, 100))
        prototype:AddComponent("LayoutElement").preferredHeight = 100
        prototype:AddComponent("Text")
        item = Object.Instantiate(prototype, canvasRect)
        item.name = "Item"
        item:SetActive(false)
        list = viewport:AddComponent("ScrollLayout")
        list.scrollviewrt = viewportRect
        list.contentrt = contentRect
        list.itemrt = item.transform
        list.content = contentRect
        list.layoutgroup = group
        viewport:SetActive(true)
        rendered = {}
        list:InitData(20, function(go, i)
            rendered[#rendered + 1] = i
            go:GetComponent("Text").text = "Row " .. i
        end)
    )");
    EXPECT_EQ(Eval("item.transform.parent.name .. ' ' .. item.transform.rect.height"), "Canvas 100");
    // 450 / 100 + 0.5 gives 5 items. They are rendered inside InitData, before any frame has run,
    // and the script gets their numbers counted from 0, unlike the table view's rows.
    EXPECT_EQ(Eval("table.concat(rendered, ',')"), "0,1,2,3,4");
    EXPECT_EQ(Eval("list.golist.Count .. ' ' .. list.golist:getItem(4):GetComponent('Text').text"), "5 Row 4");
    // The layout group places the items during a frame, so the position can be read only after
    // this one.
    Frames(1);
    // The second item's centre (its pivot) sits 150 below the content's top.
    EXPECT_EQ(Eval("list.golist:getItem(1).transform.anchoredPosition.y"), "-150");
}

// The pager covers x 100 to 400 and y 100 to 300 on the screen, and a page is as wide as the
// pager. The first handler function limits the pages to 0 to 2, and the second notes each page
// number before it passes the page on to _showPage.
TEST_F(ScriptedScreens, AThreeSlotPagerThatASwipeMovesOn) {
    Run(R"(
        local pager, pagerRect = ui("Pager", canvasRect, Vector2(300, 200))
        pagerRect.anchorMin = Vector2(0, 0)
        pagerRect.anchorMax = Vector2(0, 0)
        pagerRect.pivot = Vector2(0, 0)
        pagerRect.anchoredPosition = Vector2(100, 100)
        pager:SetActive(false)
        pager:AddComponent("Image")
        local content, contentRect = ui("Content", pagerRect)
        contentRect.anchorMin = Vector2(0, 0)
        contentRect.anchorMax = Vector2(0, 1)
        contentRect.pivot = Vector2(0, 0.5)
        contentRect.sizeDelta = Vector2(0, 0)
        content:AddComponent("HorizontalLayoutGroup").childForceExpandWidth = false
        content:AddComponent("ContentSizeFitter").horizontalFit = ContentSizeFitter.FitMode.PreferredSize
        local page, pageRect = ui("Page", contentRect)
        page:AddComponent("LayoutElement").preferredWidth = 300
        local label, labelRect = ui("Text", pageRect)
        label:AddComponent("Text")
        local scroll = pager:AddComponent("ScrollRect")
        scroll.content = contentRect
        scroll.vertical = false
        scroll.inertia = false
        pages = pager:AddComponent("Pages")
        pages.pageTemplate = page
        pager:SetActive(true)
        shown = {}
        pages:SetHandler(function(n) return n >= 0 and n <= 2 end,
                         function(n, t) shown[#shown + 1] = n  pages:_showPage(n, t) end,
                         function(t) end)
        pages:Init()
    )");
    EXPECT_EQ(Eval("table.concat(shown, ',')"), "0,1,2");
    auto* pages = engine::GameObject::Find("Pager")->GetComponent<Pages>();
    EXPECT_EQ(pages->curPage()->name(), "page1");
    engine::InputSimulator pointer;
    // Both ends of the swipe lie inside the pager. It goes 100 to the left, a third of a page's
    // width.
    pointer.Drag({300, 200}, {200, 200}, 10);
    // The page glides on after the release, so frames run until needLerp drops. The limit of 100
    // frames, 5 seconds of world time, keeps a glide that never ends from hanging the test.
    for (int i = 0; i < 100 && pages->needLerp; ++i)
        Frames(1);
    EXPECT_EQ(pages->page(), 2);
}

// The object is active, so set-up runs within AddComponent, before the script could assign a
// field. That is why the screens above deactivate their root first and activate it once the fields
// are set.
TEST_F(ScriptedScreens, AWidgetWhoseSetUpFailsIsNotAddedAndTheScriptHearsWhy) {
    Run(R"(
        bare = ui("Bare", canvasRect, Vector2(100, 100))
        ok, why = pcall(function() return bare:AddComponent("Brisel.TableView") end)
        okPages, whyPages = pcall(function() return bare:AddComponent("Pages") end)
    )");
    // The C++ error reaches the script as a Lua error that pcall catches. Comparing the whole text
    // also shows that no script position is put in front of the message.
    EXPECT_EQ(Eval("tostring(ok) .. ': ' .. why"), "false: TableView 'Bare': the cell prototype is not set");
    EXPECT_EQ(Eval("tostring(okPages) .. ': ' .. whyPages"), "false: Pages 'Bare': no ScrollRect on the object");
    // No frame has run since the failures, so the rejected components must be gone by the time
    // AddComponent raises its error, not at the end of a frame.
    EXPECT_EQ(Eval("tostring(bare:GetComponent('Brisel.TableView')) .. ' ' .. tostring(bare:GetComponent('Pages'))"),
              "nil nil");
    // The object carries on: what it has still works.
    EXPECT_EQ(Eval("bare:AddComponent('Text') ~= nil"), "true");
}

}  // namespace
