/*
 * Keeps a scrolled list's live cells in step with its offset. Setters and scroll events only raise
 * flags: Update turns a reload flag into a new table of row extents, a resized content and freshly
 * filled rows, and LateUpdate turns a refresh flag into the few rows that enter or leave the view.
 * Rows leave through HideRow and StoreCellForReuse and come back through GetReusableCell and
 * AddRow, so cells circulate between the content and a pool. The range of live rows and the map of
 * live cells describe the same rows and must change together, even when a script callback throws.
 * Awake has to run before the rest, since it resolves the scroll view, layout group, padding and
 * pool.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/controls/ScrollRect.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"

using engine::GameObject;
using engine::LayoutElement;
using engine::RectTransform;
using engine::Ref;
using engine::ScrollRect;

namespace Brisel {

namespace {

// Every animated scroll lasts this long whatever the distance, so longer jumps move faster.
constexpr double kAnimationSeconds = 0.2;
// Slack for "the clock reached the end time": the frame clock adds many
// small steps.
constexpr double kTimeSlack = 1e-6;

}  // namespace

// The live cells, pool, padding, listener and callbacks are left at their defaults, because copied
// references would make two lists share one set of scene objects.
TableView::TableView(const TableView& other)
    : engine::UIBehaviour(other),
      m_cellPrototype(other.m_cellPrototype),
      m_itemCountPerCell(other.m_itemCountPerCell),
      m_itemNamePrefixInPrototype(other.m_itemNamePrefixInPrototype),
      m_isVertical(other.m_isVertical) {}

// The copy constructor takes over the template reference unchanged, so it still names the source's
// template until the clone map replaces it here.
void TableView::RemapAfterClone(const engine::CloneMap& map) {
    m_cellPrototype = map.Remap(m_cellPrototype);
}

// ---- Checked access to the set-up -------------------------------------------

std::string TableView::Where() const {
    return "TableView '" + name() + "': ";
}

// The reference is filled in by Awake, so a call made before that throws in the same way as a
// missing component.
ScrollRect* TableView::RequireScrollRect() const {
    ScrollRect* sr = m_scrollRect.Get();
    if (!sr) throw std::runtime_error(Where() + "no ScrollRect on the object");
    return sr;
}

RectTransform* TableView::Content() const {
    RectTransform* content = RequireScrollRect()->content();
    if (!content) throw std::runtime_error(Where() + "the ScrollRect has no content");
    return content;
}

// Read from the group on each call, while m_rowHeights holds the spacing of the last reload.
// AddRow subtracts it again, so a change of spacing needs a reload for the two to agree.
float TableView::Spacing() const {
    auto* group = m_verticalLayoutGroup.Get();
    if (!group)
        throw std::runtime_error(Where() + "no " +
                                 (m_isVertical ? "VerticalLayoutGroup" : "HorizontalLayoutGroup") +
                                 " on the object or its active children");
    return group->spacing();
}

LayoutElement* TableView::RequireLayoutElement(GameObject* go, const char* what) const {
    LayoutElement* le = go->GetComponent<LayoutElement>();
    if (!le) throw std::runtime_error(Where() + what + " '" + go->name() + "' has no LayoutElement");
    return le;
}

// Looks at direct children only and takes the first match. k starts at 1: with the prefix "item",
// k = 2 finds "item2".
GameObject* TableView::RequireSubItem(GameObject* cell, std::int32_t k) const {
    const std::string childName = m_itemNamePrefixInPrototype + std::to_string(k);
    engine::Transform* child = nullptr;
    for (engine::Transform* c : cell->transform()->children())
        if (c->name() == childName) {
            child = c;
            break;
        }
    if (!child)
        throw std::runtime_error(Where() + "cell '" + cell->name() + "' has no sub-item child '" + childName +
                                 "'");
    return child->gameObject();
}

float TableView::Extent(const RectTransform* rect) const {
    RectTransform::Rect r = rect->rect();
    return m_isVertical ? r.height : r.width;
}

// The view is measured by this object's own rect, not by a rect taken from the scroll view.
float TableView::ViewExtent() const {
    RectTransform* own = rectTransform();
    if (!own) throw std::runtime_error(Where() + "the object has no RectTransform");
    return Extent(own);
}

float TableView::PreferredExtent(const LayoutElement* le) const {
    return m_isVertical ? le->preferredHeight() : le->preferredWidth();
}

void TableView::SetPreferredExtent(LayoutElement* le, float value) const {
    if (m_isVertical)
        le->SetPreferredHeight(value);
    else
        le->SetPreferredWidth(value);
}

// ---- Set-up and engine calls ------------------------------------------------

GameObject* TableView::CreateEmptyPaddingElement(const char* padName) {
    // Fetched before the object is created, so missing content throws without leaving a stray
    // object in the world.
    RectTransform* content = Content();
    GameObject* pad = gameObject()->world()->CreateGameObject(padName, std::make_unique<RectTransform>());
    pad->AddComponent<LayoutElement>();
    pad->transform()->SetParent(content, false);
    return pad;
}

void TableView::Awake() {
    isEmpty_ = true;
    GameObject* prototype = m_cellPrototype.Get();
    if (!prototype) throw std::runtime_error(Where() + "the cell prototype is not set");
    // The template serves only as a source of copies; GetReusableCell switches on each cell it
    // hands out.
    prototype->SetActive(false);
    m_scrollRect = Ref<ScrollRect>(GetComponent<ScrollRect>());
    if (m_isVertical)
        m_verticalLayoutGroup = Ref<engine::HorizontalOrVerticalLayoutGroup>(
            GetComponentInChildren<engine::VerticalLayoutGroup>(false));
    else
        m_verticalLayoutGroup = Ref<engine::HorizontalOrVerticalLayoutGroup>(
            GetComponentInChildren<engine::HorizontalLayoutGroup>(false));
    m_cellHeight = PreferredExtent(RequireLayoutElement(prototype, "the cell prototype"));
    // Content() needs m_scrollRect, so the padding comes after the lookup above. With the template
    // as the only earlier child, the order becomes template, top, bottom, and AddRow's sibling
    // indices depend on it.
    m_topPadding = Ref<LayoutElement>(CreateEmptyPaddingElement(m_isVertical ? "TopPadding" : "LeftPadding")
                                          ->GetComponent<LayoutElement>());
    m_bottomPadding =
        Ref<LayoutElement>(CreateEmptyPaddingElement(m_isVertical ? "BottomPadding" : "RightPadding")
                               ->GetComponent<LayoutElement>());
    m_visibleCells.clear();
    // The pool hangs under this object rather than under the content, so pooled cells do not
    // disturb the content's child count or order.
    GameObject* pool =
        gameObject()->world()->CreateGameObject("ReusableCells", std::make_unique<RectTransform>());
    pool->transform()->SetParent(transform(), false);
    pool->SetActive(false);
    m_reusableCellContainer = Ref<RectTransform>(static_cast<RectTransform*>(pool->transform()));
    m_reusableCells.clear();
}

void TableView::Update() {
    if (m_requiresReload) ReloadData();
}

void TableView::LateUpdate() {
    if (m_requiresRefresh) RefreshVisibleRows();
}

void TableView::OnEnable() {
    ScrollRect* sr = RequireScrollRect();
    // Remembered apart from m_scrollRect, so that OnDisable removes the listener from the very
    // object it was added to.
    listenedTo_ = Ref<ScrollRect>(sr);
    listener_ = sr->onValueChanged.AddListener([this](engine::Vec2 p) { ScrollViewValueChanged(p); });
}

void TableView::OnDisable() {
    // A scroll view that is already gone is skipped rather than reported, so the rows are still
    // cleared.
    if (ScrollRect* sr = listenedTo_.Get()) sr->onValueChanged.RemoveListener(listener_);
    listenedTo_.Reset();
    ClearAllRows();
}

// ---- Script-visible operations ----------------------------------------------

void TableView::SetItemRenderer(ItemRenderer renderer) {
    m_itemRenderer = std::move(renderer);
    m_requiresReload = true;
}

// No reload is requested: the cleaner matters only when a cell goes back to the pool, and cells
// already live will meet the new one then.
void TableView::SetItemCleaner(ItemCleaner cleaner) {
    m_itemCleaner = std::move(cleaner);
}

void TableView::SetItemCalculator(ItemCalculator calculator) {
    // The calculator is asked once per row with the row's number, which equals an item number only
    // with one item per row.
    if (m_itemCountPerCell != 1) {
        engine::Log::Error("DO NOT SET ItemCalculator when m_itemCountPerCell != 1");
        return;
    }
    m_itemCalculator = std::move(calculator);
    m_requiresReload = true;
}

// The rows follow at the next Update; until then rowCount and isEmpty describe the old list.
// Setting the same count again also reloads, which refills the live cells.
void TableView::SetItemCount(std::int32_t count) {
    if (count < 0 || count > kMaxItemCount) {
        engine::Log::Error(Where() + "item count " + std::to_string(count) + " is outside 0 to " +
                           std::to_string(kMaxItemCount) + "; ignored");
        return;
    }
    m_itemCount = count;
    m_requiresReload = true;
}

float TableView::GetScrollYForRow(std::int32_t row, bool above) {
    // This call throws for a row outside the list, so it must come before the unchecked index
    // below.
    float far = GetCumulativeRowHeight(row);
    return above ? far - m_rowHeights[static_cast<std::size_t>(row)] : far;
}

float TableView::scrollableHeight() const {
    return Extent(Content()) - ViewExtent();
}

void TableView::SetScrollY(float value) {
    // Without rows there is no last row to clamp against, and the lookup below would throw.
    if (isEmpty_) return;
    // NaN compares false with everything, so std::clamp would let it through into m_scrollY and
    // the row search.
    if (!std::isfinite(value)) {
        engine::Log::Error(Where() + "scrollY must be a finite number; ignored");
        return;
    }
    // With row sums of 100, 210 and 320 the last row starts at 210, which is the limit. The inner
    // max keeps the upper bound from dropping below the lower one, which std::clamp does not
    // allow.
    value = std::clamp(value, 0.0f, std::max(0.0f, GetScrollYForRow(rowCount() - 1, true)));
    if (value == m_scrollY) return;
    m_scrollY = value;
    m_requiresRefresh = true;
    // Without a scrollable range the scroll view has no position to take.
    const float scrollable = scrollableHeight();
    if (scrollable <= 0.0f) return;
    ScrollRect* sr = RequireScrollRect();
    // The scroll view reports the move back at once; the offset just set is
    // kept as it is rather than read back through the normalized position.
    movingScrollView_ = true;
    try {
        // The vertical position counts down: offset 0 gives 1 and an offset equal to the
        // scrollable height gives 0. ScrollViewValueChanged applies the inverse.
        if (m_isVertical)
            sr->SetVerticalNormalizedPosition(1.0f - value / scrollable);
        else
            sr->SetHorizontalNormalizedPosition(value / scrollable);
    } catch (...) {
        // If the flag stayed set, all later scrolling by the user would be ignored.
        movingScrollView_ = false;
        throw;
    }
    movingScrollView_ = false;
}

void TableView::ScrollToTop(bool animated) {
    if (animated)
        StartCoroutine(AnimateToScrollY(0.0f));
    else
        SetScrollY(0.0f);
}

void TableView::ScrollToBottom(bool animated) {
    // Content shorter than the view gives a negative target, which SetScrollY clamps to 0. The
    // extent is read now, so an item count still waiting for its reload is not included.
    const float target = scrollableHeight();
    if (animated)
        StartCoroutine(AnimateToScrollY(target));
    else
        SetScrollY(target);
}

void TableView::ScrollToRowNoAnimated(std::int32_t row) {
    StartCoroutine(DelayGetScrollY(row, false));
}

void TableView::ScrollToRowAnimated(std::int32_t row) {
    StartCoroutine(DelayGetScrollY(row, true));
}

// Null also when the row counts as live but its cell has been destroyed; HideRow allows for that.
GameObject* TableView::GetCellAtRow(std::int32_t row) const {
    auto it = m_visibleCells.find(row);
    return it == m_visibleCells.end() ? nullptr : it->second.Get();
}

// ---- Rows -------------------------------------------------------------------

std::int32_t TableView::CountRows() const {
    // The field is public and set from the scene, so it is checked here, before it is used as a
    // divisor.
    if (m_itemCountPerCell < 1)
        throw std::invalid_argument(Where() + "m_itemCountPerCell must be at least 1, is " +
                                    std::to_string(m_itemCountPerCell));
    std::int32_t rows = m_itemCount / m_itemCountPerCell;
    // With several items per row the count is the quotient plus one, not
    // the quotient rounded up: 4 items at 2 per row make 3 rows.
    if (m_itemCountPerCell >= 2 && m_itemCount >= 1) ++rows;
    return rows;
}

void TableView::ReloadData() {
    // Cleared first, so a reload that throws is not repeated every frame, and a setter called from
    // a callback during the reload still gets one at the next Update.
    m_requiresReload = false;
    const std::int32_t rows = CountRows();
    m_rowHeights.assign(static_cast<std::size_t>(rows), 0.0f);
    isEmpty_ = rows == 0;
    if (rows == 0) {
        // The content and the padding elements keep their last sizes.
        ClearAllRows();
        return;
    }
    m_cumulativeRowHeights.assign(static_cast<std::size_t>(rows), 0.0f);
    m_cleanCumulativeIndex = -1;
    for (std::int32_t r = 0; r < rows; ++r) {
        float extent = m_cellHeight;
        if (m_itemCalculator) {
            extent = m_itemCalculator(r + 1);
            // The row search needs sums that do not fall from row to row, which a negative extent
            // would break; a NaN would spoil the sum of every row after it.
            if (!std::isfinite(extent) || extent < 0.0f) {
                engine::Log::Error(Where() + "the item calculator gave " + std::to_string(extent) +
                                   " for row " + std::to_string(r + 1) + "; using 0");
                extent = 0.0f;
            }
        }
        // The gap before a row belongs to that row. Three cells of 100 with a spacing of 10 are
        // stored as 100, 110 and 110, with sums of 100, 210 and 320.
        if (r >= 1) extent += Spacing();
        m_rowHeights[static_cast<std::size_t>(r)] = extent;
    }
    // Asking for the last row fills the whole table of sums. The content takes its new size before
    // the rows are rebuilt, because UpdatePaddingElements measures it.
    const float total = GetCumulativeRowHeight(rows - 1);
    Content()->SetSizeWithCurrentAnchors(
        m_isVertical ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal, total);
    RecalculateVisibleRowsFromScratch();
}

float TableView::GetCumulativeRowHeight(std::int32_t row) {
    if (row < 0 || row >= rowCount())
        throw std::out_of_range(Where() + "row " + std::to_string(row) +
                                (rowCount() == 0
                                     ? std::string(" is out of range: the list has no rows")
                                     : " is out of range (0 to " + std::to_string(rowCount() - 1) + ")"));
    // Each sum builds on the one before it, so entries are filled in order from the last valid
    // one.
    while (m_cleanCumulativeIndex < row) {
        ++m_cleanCumulativeIndex;
        const auto i = static_cast<std::size_t>(m_cleanCumulativeIndex);
        m_cumulativeRowHeights[i] = m_rowHeights[i] + (i == 0 ? 0.0f : m_cumulativeRowHeights[i - 1]);
    }
    return m_cumulativeRowHeights[static_cast<std::size_t>(row)];
}

std::int32_t TableView::FindIndexOfRowAtY(float y) {
    return FindIndexOfRowAtY(y, 0, rowCount() - 1);
}

// Binary search over the sums. With 100, 210 and 320 and y = 150, row 1 is tried first and becomes
// hi, then row 0 ends at 100, too early, so lo becomes 1, the answer.
std::int32_t TableView::FindIndexOfRowAtY(float y, std::int32_t startRow, std::int32_t endRow) {
    std::int32_t lo = startRow, hi = endRow;
    while (lo < hi) {
        // Rounding down keeps mid below hi, so the interval shrinks on both branches and the loop
        // ends.
        std::int32_t mid = lo + (hi - lo) / 2;
        if (y <= GetCumulativeRowHeight(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// With sums of 100, 210 and 320, offset 150 and a view of 100, the searches for 150 and 250 give
// rows 1 and 2, so the range is {1, 2}. An offset past the end gives the last row alone. At least
// one row must exist: with none, both searches return 0 and the range would claim a row 0.
Range TableView::CalculateCurrentVisibleRowRange() {
    const std::int32_t first = FindIndexOfRowAtY(m_scrollY);
    const std::int32_t last = FindIndexOfRowAtY(m_scrollY + ViewExtent());
    return Range{first, last - first + 1};
}

void TableView::SetInitialVisibleRows() {
    const Range range = CalculateCurrentVisibleRowRange();
    for (std::int32_t r = range.from; r < range.from + range.count; ++r)
        AddRow(r, true);
    // If an AddRow above throws, the cells placed so far are in the map while the range is still
    // empty; ClearAllRows recovers by taking its start from the map.
    m_visibleRowRange = range;
    UpdatePaddingElements();
}

void TableView::RecalculateVisibleRowsFromScratch() {
    ClearAllRows();
    SetInitialVisibleRows();
}

void TableView::RefreshVisibleRows() {
    m_requiresRefresh = false;
    if (isEmpty_) return;
    const Range next = CalculateCurrentVisibleRowRange();
    // No live rows but rows to show (disabled and enabled again before a
    // reload): nothing to keep, so start afresh.
    if (m_visibleRowRange.count == 0) {
        RecalculateVisibleRowsFromScratch();
        return;
    }
    // A copy, because HideRow changes m_visibleRowRange while the loops below still need the old
    // bounds.
    const Range old = m_visibleRowRange;
    const std::int32_t oldLast = RangeExtensions::Last(old);
    const std::int32_t newLast = RangeExtensions::Last(next);
    // The two ranges share no row, so no cell can stay where it is.
    if (oldLast < next.from || newLast < old.from) {
        RecalculateVisibleRowsFromScratch();
        return;
    }
    // Rows are hidden before others are added, so the freed cells can be used at once: going from
    // rows 0-4 to 2-6 pools the cells of 0 and 1 and takes cells for 5 and 6.
    if (old.from < next.from)
        for (std::int32_t i = 0; i < next.from - old.from; ++i)
            HideRow(false);
    if (newLast < oldLast)
        for (std::int32_t i = 0; i < oldLast - newLast; ++i)
            HideRow(true);
    // Runs downwards because each row is put in front of the others. From rows 5-8 to 3-6, row 4
    // is added first and row 3 then lands before it.
    for (std::int32_t r = m_visibleRowRange.from - 1; r >= next.from; --r)
        AddRow(r, false);
    for (std::int32_t r = oldLast + 1; r <= newLast; ++r)
        AddRow(r, true);
    m_visibleRowRange = next;
    UpdatePaddingElements();
}

GameObject* TableView::GetReusableCell() {
    GameObject* cell = nullptr;
    // Cells a cleaner destroyed are gone from the pool.
    while (!cell && !m_reusableCells.empty()) {
        cell = m_reusableCells.front().Get();
        m_reusableCells.pop_front();
    }
    if (!cell) {
        GameObject* prototype = m_cellPrototype.Get();
        if (!prototype) throw std::runtime_error(Where() + "the cell prototype is missing");
        // Copies are created inside the pool's holder, so one that fails the checks below is
        // already where pooled cells belong.
        cell = gameObject()->world()->Instantiate(prototype, m_reusableCellContainer.Get());
        if (!cell) throw std::runtime_error(Where() + "the cell prototype could not be copied");
        ++createdCells_;
    }
    // Checked before the cell leaves the pool, so a failure leaves it there.
    try {
        RequireLayoutElement(cell, "cell");
        // A used cell may still show sub-items from its last row. All are switched off here, and
        // AddRow switches on the ones it fills.
        if (m_itemCountPerCell >= 2)
            for (std::int32_t k = 1; k <= m_itemCountPerCell; ++k)
                RequireSubItem(cell, k)->SetActive(false);
    } catch (...) {
        m_reusableCells.push_front(Ref<GameObject>(cell));
        throw;
    }
    cell->SetActive(true);
    return cell;
}

// Leaves m_visibleRowRange alone; the callers set it once all their rows are in.
void TableView::AddRow(std::int32_t row, bool atEnd) {
    GameObject* cell = GetReusableCell();
    RectTransform* content = Content();
    cell->transform()->SetParent(content, false);
    LayoutElement* le = cell->GetComponent<LayoutElement>();
    float extent = m_rowHeights[static_cast<std::size_t>(row)];
    // The layout group inserts the gap itself, so a stored 110 with a spacing of 10 gives the cell
    // 100.
    if (row >= 1) extent -= Spacing();
    SetPreferredExtent(le, extent);
    // The row is recorded and placed even when a renderer fails, so the
    // live rows and the range stay in step.
    Ref<GameObject> ref(cell);
    auto place = [&] {
        m_visibleCells[row] = ref;
        // The cell is already a child here. With template, top, two rows, the new cell and bottom
        // there are six children, so index 4 puts it just before the bottom padding at 5. Index 2
        // is the first place after the template and the top padding.
        if (GameObject* c = ref.Get()) c->transform()->SetSiblingIndex(atEnd ? content->childCount() - 2 : 2);
    };
    try {
        if (m_itemRenderer) {
            if (m_itemCountPerCell <= 1) {
                m_itemRenderer(cell, row + 1);
            } else {
                const std::int64_t n = m_itemCountPerCell;
                // Stops at the last item: 5 items at 2 per row give row 2 only item 5, and its
                // second sub-item stays off. In the extra row of 4 items at 2 per row nothing is
                // filled. The renderer may destroy the cell, hence the test of ref.
                for (std::int64_t i = 0; i < n && static_cast<std::int64_t>(row) * n + i < m_itemCount && ref;
                     ++i) {
                    Ref<GameObject> item(RequireSubItem(cell, static_cast<std::int32_t>(i + 1)));
                    m_itemRenderer(item.Get(), static_cast<std::int32_t>(row * n + i + 1));
                    if (!ref) break;
                    // Switched on only after its renderer returns, so a sub-item whose renderer
                    // throws stays hidden.
                    if (GameObject* it = item.Get()) it->SetActive(true);
                }
            }
        }
    } catch (...) {
        place();
        throw;
    }
    place();
}

// The cleaner gets the whole cell and its 1-based row number, even with several items per row,
// where the renderer gets sub-items and item numbers. It runs while the cell still hangs under the
// content.
void TableView::StoreCellForReuse(GameObject* cell, std::int32_t index) {
    Ref<GameObject> ref(cell);
    // Pooled even when the cleaner fails; a cell the cleaner destroyed at
    // once is simply gone.
    auto pool = [&] {
        if (GameObject* c = ref.Get()) {
            m_reusableCells.push_back(ref);
            c->transform()->SetParent(m_reusableCellContainer.Get(), false);
        }
    };
    try {
        if (m_itemCleaner) m_itemCleaner(cell, index);
    } catch (...) {
        pool();
        throw;
    }
    pool();
}

// Takes one row off either end of the range, which therefore stays contiguous. A row whose cell
// was destroyed skips the cleaner but is still removed from the books.
void TableView::HideRow(bool last) {
    if (m_visibleRowRange.count == 0) return;
    const std::int32_t row = last ? RangeExtensions::Last(m_visibleRowRange) : m_visibleRowRange.from;
    GameObject* cell = GetCellAtRow(row);
    // The bookkeeping follows even when the cleaner fails.
    auto forget = [&] {
        m_visibleCells.erase(row);
        --m_visibleRowRange.count;
        if (!last) ++m_visibleRowRange.from;
    };
    try {
        if (cell) StoreCellForReuse(cell, row + 1);
    } catch (...) {
        forget();
        throw;
    }
    forget();
}

void TableView::ClearAllRows() {
    while (!m_visibleCells.empty()) {
        // Keep the range on the first live row, whatever came before.
        m_visibleRowRange.from = m_visibleCells.begin()->first;
        // HideRow returns at once on an empty range, so with a count of 0 this loop would not end.
        m_visibleRowRange.count = std::max<std::int32_t>(m_visibleRowRange.count, 1);
        HideRow(false);
    }
    m_visibleRowRange = Range{0, 0};
}

// Uses the finished range and the content's new extent, so it runs last. With sums of 100, 210 and
// 320, spacing 10 and only row 1 live, top is 100 and bottom is 320 - 210 - 10 = 100; with the
// cell of 100 and two gaps of 10 this adds up to 320 again.
void TableView::UpdatePaddingElements() {
    LayoutElement* top = m_topPadding.Get();
    LayoutElement* bottom = m_bottomPadding.Get();
    if (!top || !bottom) throw std::runtime_error(Where() + "the padding elements are missing");
    const Range& range = m_visibleRowRange;
    const float topExtent = range.from > 0 ? GetCumulativeRowHeight(range.from - 1) : 0.0f;
    SetPreferredExtent(top, topExtent);
    top->gameObject()->SetActive(topExtent > 0.0f);
    const float sum = range.count > 0 ? GetCumulativeRowHeight(RangeExtensions::Last(range)) : topExtent;
    const float bottomExtent = Extent(Content()) - sum - Spacing();
    SetPreferredExtent(bottom, bottomExtent);
    // When the last row is live the bottom extent comes out as minus the spacing, or 0 without
    // spacing, and the element is switched off.
    bottom->gameObject()->SetActive(bottomExtent > 0.0f);
}

// ---- Scrolling --------------------------------------------------------------

void TableView::ScrollViewValueChanged(const engine::Vec2& position) {
    if (movingScrollView_) return;
    const float scrollable = scrollableHeight();
    // A position of 0.25 with 200 scrollable gives an offset of 150. The value is not clamped
    // here; a negative offset simply finds row 0 as the first row.
    m_scrollY = m_isVertical ? (1.0f - position.y) * scrollable : position.x * scrollable;
    m_requiresRefresh = true;
}

// Holds the offset back so the view does not run past the last row. With sums of 100, 210 and 320
// and a view of 150, row 0 keeps 100, while row 1 gets 320 - 150 = 170 instead of 210.
float TableView::GetProperCumulativeRowHeight(std::int32_t row) {
    const float cumulative = GetCumulativeRowHeight(row);
    const float sum = GetCumulativeRowHeight(rowCount() - 1);
    const float view = ViewExtent();
    return cumulative + view > sum ? sum - view : cumulative;
}

float TableView::GetScrollToYForRow(std::int32_t row, bool above) {
    const float x = GetProperCumulativeRowHeight(row);
    return above ? x - m_rowHeights[static_cast<std::size_t>(row)] : x;
}

engine::Task TableView::DelayGetScrollY(std::int32_t row, bool animated) {
    // The wait gives a pending reload the chance to run, so a script can set the item count and
    // then ask for one of the new rows.
    co_await engine::NextFrame{};
    // Row 1 of the script is row 0 here. Zero and negative rows go to the start, while a row past
    // the end throws from this coroutine, not from the call that started it.
    const float target = row <= 0 ? 0.0f : GetScrollToYForRow(row - 1, animated);
    if (animated)
        StartCoroutine(AnimateToScrollY(target));
    else
        SetScrollY(target);
}

engine::Task TableView::AnimateToScrollY(float target) {
    // Held by reference, so each turn of the loop reads the current time.
    const engine::World::Clock& clock = gameObject()->world()->clock();
    const double start = clock.time;
    const double end = start + kAnimationSeconds;
    const float from = m_scrollY;
    for (;;) {
        const double now = clock.time;
        // The last step sets the target itself, so rounding in the interpolation does not decide
        // where the scroll ends.
        if (now + kTimeSlack >= end) {
            SetScrollY(target);
            co_return;
        }
        // Linear from the starting offset: from 100 to 300, after 0.1 of the 0.2 seconds, gives
        // 200. Each step passes through SetScrollY and so is clamped to the list.
        SetScrollY(from + (target - from) * static_cast<float>((now - start) / kAnimationSeconds));
        co_await engine::EndOfFrame{};
    }
}

}  // namespace Brisel
