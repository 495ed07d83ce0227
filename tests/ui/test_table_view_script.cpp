// The table view as scripts use it: script renderers, cleaners and
// calculators bound through the adapters, 1-based numbers, properties and
// errors raised into the script.

#include <gtest/gtest.h>

#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "tests/support/ScriptProbe.h"
#include "tests/ui/TableFixture.h"
#include "ui/wrap_UI.h"

using namespace uitest;

namespace {

class TableScriptTest : public ::testing::Test {
protected:
    TableScriptTest() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), Brisel::GetUIBindList());
        table.Start(false, false);
    }
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }

    TableFixture table;  // before the runtime: the runtime goes first
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

}  // namespace

TEST_F(TableScriptTest, RegistryStaysSound) {
    auto report = engine::lua::CheckRegistry(rt.State());
    for (const auto& p : report.problems)
        ADD_FAILURE() << p;
}

TEST_F(TableScriptTest, ScriptCallbacksFillTheRowsWithOneBasedNumbers) {
    Run(R"(
        tv = GameObject.Find('List'):GetComponent('Brisel.TableView')
        shown, cleaned = {}, {}
        tv:SetItemRenderer(function(cell, index)
            shown[#shown + 1] = index
            cell:GetComponent('Text').text = 'Item ' .. index
        end)
        tv:SetItemCleaner(function(cell, index) cleaned[#cleaned + 1] = index end)
        tv:SetItemCount(100)
    )");
    EXPECT_EQ(Eval("tv.isEmpty"), "true");
    table.Frame();
    EXPECT_EQ(Eval("table.concat(shown, ',')"), "1,2,3,4,5");
    EXPECT_EQ(Eval("tv.visibleRowRange.from .. ',' .. tv.visibleRowRange.count"), "0,5");
    EXPECT_EQ(Eval("tv.scrollableHeight"), "3800");
    EXPECT_EQ(table.table->GetCellAtRow(2)->GetComponent<engine::Text>()->text(), "Item 3");

    Run("tv.scrollY = 390");
    EXPECT_EQ(Eval("tv.scrollY"), "390");
    table.Frame();
    EXPECT_EQ(Eval("table.concat(cleaned, ',')"), "1,2,3,4,5");
    EXPECT_EQ(Eval("shown[#shown]"), "15");
    EXPECT_EQ(Eval("tv:GetScrollYForRow(9, true) .. ',' .. tv:GetScrollYForRow(9, false)"), "360,400");

    // Scene fields are readable and writable.
    EXPECT_EQ(Eval("tv.m_itemCountPerCell .. tv.m_itemNamePrefixInPrototype .. tostring(tv.m_isVertical)"),
              "1itemtrue");
    EXPECT_EQ(Eval("tv.m_cellPrototype.name"), "Cell");
}

TEST_F(TableScriptTest, ACalculatorGivesRowExtents) {
    Run(R"(
        tv = GameObject.Find('List'):GetComponent('Brisel.TableView')
        tv:SetItemCalculator(function(index) return 12.5 end)
        tv:SetItemCount(8)
    )");
    table.Frame();
    EXPECT_EQ(Eval("tv:GetScrollYForRow(7, false)"), "100");
    EXPECT_EQ(table.content->rect().height, 100.0f);
    // A calculator that fails is logged and counts as 0 (the adapter's default).
    engine::LogCapture log;
    Run("tv:SetItemCalculator(function(index) error('no size') end)");
    table.Frame();
    EXPECT_TRUE(log.Contains("no size"));
    EXPECT_EQ(Eval("tv:GetScrollYForRow(7, false)"), "0");
}

TEST_F(TableScriptTest, ErrorsReachTheScript) {
    Run("tv = GameObject.Find('List'):GetComponent('Brisel.TableView')  tv:SetItemCount(3)");
    table.Frame();
    EXPECT_EQ(lua.ErrorOf("tv:GetScrollYForRow(3, false)"),
              "TableView 'List': row 3 is out of range (0 to 2)");
    // One function serves one callback type only.
    EXPECT_NE(lua.ErrorOf("local f = function() end  tv:SetItemRenderer(f)  tv:SetItemCleaner(f)"), "");
    // Row scrolls of a row past the end fail in their own frame, logged.
    engine::LogCapture log;
    Run("tv:ScrollToRowNoAnimated(9)");
    table.Frame();
    EXPECT_TRUE(log.Contains("row 8 is out of range (0 to 2)"));
}
