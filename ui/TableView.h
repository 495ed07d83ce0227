#pragma once
// A virtualised list in a scroll view: only the rows that meet the view are
// live scene objects, copies of a row template taken from a pool of
// reusable cells; two padding elements stand in for the rows above and
// below, so the content's layout group puts every live cell where the full
// list would put it and the content keeps the full list's extent.
//
// Set-up (scene): the component sits beside the scroll view; the scroll
// view's content carries a vertical layout group (horizontal one for a
// horizontal list) that sizes its children by their layout elements, and
// the inactive row template (its only child) with a layout element and,
// for several items per row, direct children named prefix + "1", "2", ...
//
// Reloads (item count, renderer, calculator) are served by the next Update
// and refreshes (scrolling) after all Updates, so a frame does at most one
// of each. Item and row numbers that reach the callbacks and the
// row-scrolling operations are 1-based; visibleRowRange and
// GetScrollYForRow use 0-based rows.
//
// A missing template, layout element, sub-item, scroll view, content or
// layout group, and a row outside the list, throw an error that names what
// is missing (the frame driver logs it; a script call raises it).
//
// Horizontal lists mirror the vertical rules along the width: the offset
// follows the horizontal normalized position (0 at the left), and
// scrollableHeight and the visible window are measured along x.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/lua/Delegate.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Task.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"
#include "ui/Range.h"

namespace engine {
class HorizontalOrVerticalLayoutGroup;
class LayoutElement;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace Brisel {

class TableView : public engine::UIBehaviour {
public:
    using ItemRenderer =
        engine::lua::Delegate<struct TableViewItemRendererTag, void(engine::GameObject*, std::int32_t)>;
    using ItemCleaner =
        engine::lua::Delegate<struct TableViewItemCleanerTag, void(engine::GameObject*, std::int32_t)>;
    using ItemCalculator = engine::lua::Delegate<struct TableViewItemCalculatorTag, float(std::int32_t)>;

    // Item counts above this are refused: the row tables would not fit.
    static constexpr std::int32_t kMaxItemCount = 10'000'000;

    TableView() = default;
    // A copy keeps the scene's settings; it sets itself up when created.
    TableView(const TableView& other);

    // ---- What the scripts see
    void SetItemRenderer(ItemRenderer renderer);
    void SetItemCleaner(ItemCleaner cleaner);
    void SetItemCalculator(ItemCalculator calculator);
    void SetItemCount(std::int32_t count);
    // The far edge of a 0-based row, or with `above` its near edge (the
    // spacing before it included).
    float GetScrollYForRow(std::int32_t row, bool above);
    void ScrollToTop(bool animated);
    void ScrollToBottom(bool animated);
    // 1-based rows, served a frame later: the row's far edge to the top of
    // the view (no animation) or its near edge (animated, 0.2 s).
    void ScrollToRowNoAnimated(std::int32_t row);
    void ScrollToRowAnimated(std::int32_t row);
    bool isEmpty() const { return isEmpty_; }
    Range visibleRowRange() const { return m_visibleRowRange; }
    // Content extent minus the own rect's.
    float scrollableHeight() const;
    float scrollY() const { return m_scrollY; }
    // Clamped to [0, near edge of the last row]; moves the scroll view.
    void SetScrollY(float value);

    engine::Ref<engine::GameObject> m_cellPrototype;  // Row template (scene).
    std::int32_t m_itemCountPerCell = 1;              // Items per row (scene), at least 1.
    std::string m_itemNamePrefixInPrototype;          // Prefix of the sub-item children's names (scene).
    bool m_isVertical = true;                         // Rows downwards (true) or left to right.

    // ---- Engine calls
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapAfterClone(const engine::CloneMap& map) override;

    // ---- The steps, for tools and measurements
    void ReloadData();
    void RefreshVisibleRows();
    void RecalculateVisibleRowsFromScratch();
    // The first row whose far edge is at or beyond `y` (the last row past the end).
    std::int32_t FindIndexOfRowAtY(float y);
    std::int32_t FindIndexOfRowAtY(float y, std::int32_t startRow, std::int32_t endRow);
    std::int32_t rowCount() const { return static_cast<std::int32_t>(m_rowHeights.size()); }
    float cellHeight() const { return m_cellHeight; }
    bool requiresReload() const { return m_requiresReload; }
    bool requiresRefresh() const { return m_requiresRefresh; }
    // The live cell of a 0-based row, or null.
    engine::GameObject* GetCellAtRow(std::int32_t row) const;
    std::size_t reusableCellCount() const { return m_reusableCells.size(); }
    // Copies of the template made so far (the pool never shrinks).
    std::size_t createdCellCount() const { return createdCells_; }

private:
    std::string Where() const;
    engine::ScrollRect* RequireScrollRect() const;
    engine::RectTransform* Content() const;
    float Spacing() const;
    engine::LayoutElement* RequireLayoutElement(engine::GameObject* go, const char* what) const;
    engine::GameObject* RequireSubItem(engine::GameObject* cell, std::int32_t k) const;
    float Extent(const engine::RectTransform* rect) const;
    float ViewExtent() const;
    float PreferredExtent(const engine::LayoutElement* le) const;
    void SetPreferredExtent(engine::LayoutElement* le, float value) const;
    std::int32_t CountRows() const;
    float GetCumulativeRowHeight(std::int32_t row);
    float GetProperCumulativeRowHeight(std::int32_t row);
    float GetScrollToYForRow(std::int32_t row, bool above);
    Range CalculateCurrentVisibleRowRange();
    void SetInitialVisibleRows();
    void AddRow(std::int32_t row, bool atEnd);
    void HideRow(bool last);
    engine::GameObject* GetReusableCell();
    void StoreCellForReuse(engine::GameObject* cell, std::int32_t index);
    void ClearAllRows();
    void UpdatePaddingElements();
    engine::GameObject* CreateEmptyPaddingElement(const char* name);
    void ScrollViewValueChanged(const engine::Vec2& position);
    engine::Task DelayGetScrollY(std::int32_t row, bool animated);
    engine::Task AnimateToScrollY(float target);

    float m_cellHeight = 0.0f;        // Default row extent, from the template.
    std::int32_t m_itemCount = 0;     // Number of items.
    ItemRenderer m_itemRenderer;      // Fills a cell or sub-item.
    ItemCleaner m_itemCleaner;        // Resets a cell going back to the pool.
    ItemCalculator m_itemCalculator;  // Extent of a row.
    bool m_requiresReload = false;    // Reload at the next Update.
    engine::Ref<engine::HorizontalOrVerticalLayoutGroup>
        m_verticalLayoutGroup;                           // The content's group (spacing).
    engine::Ref<engine::ScrollRect> m_scrollRect;        // The scroll view beside it.
    engine::Ref<engine::LayoutElement> m_topPadding;     // Stands in for the rows before the live ones.
    engine::Ref<engine::LayoutElement> m_bottomPadding;  // Stands in for the rows after them.
    engine::Ref<engine::RectTransform> m_reusableCellContainer;  // Inactive holder of pooled cells.
    std::deque<engine::Ref<engine::GameObject>>
        m_reusableCells;  // Pool: taken at the front, returned at the back.
    std::map<std::int32_t, engine::Ref<engine::GameObject>> m_visibleCells;  // Live cells by 0-based row.
    std::vector<float> m_rowHeights;            // Row 0: its extent; row r >= 1: extent plus spacing.
    std::vector<float> m_cumulativeRowHeights;  // Sums of m_rowHeights up to each row, filled lazily.
    std::int32_t m_cleanCumulativeIndex = -1;   // Highest valid cumulative entry.
    Range m_visibleRowRange;                    // The live rows.
    float m_scrollY = 0.0f;                     // Offset from the content's start.
    bool m_requiresRefresh = false;             // Refresh after the Updates of this frame.
    bool isEmpty_ = true;                       // No rows.

    engine::Ref<engine::ScrollRect> listenedTo_;              // Scroll view whose changes we follow.
    engine::UIEvent<engine::Vec2>::ListenerId listener_ = 0;  // Our listener on it.
    bool movingScrollView_ = false;  // Inside our own scroll-view move; its echo is ignored.
    std::size_t createdCells_ = 0;   // Template copies made.
};

}  // namespace Brisel
