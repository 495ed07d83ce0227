#pragma once
// An endless carousel over the active children of a horizontal strip of
// pages. The component's rect shows one page; its first child is the strip
// with a horizontal layout group, and every page is sized to the rect. A
// horizontal drag of at least `threshold` screen units starts a move to the
// next page (drag left) or the previous one (drag right): the strip slides
// by a page width plus the spacing over `duration` seconds. Before moving
// past the last page the first page goes behind the last one (and before
// moving back from the first, the last page goes in front), the view kept
// in place, so the carousel turns for ever either way. Page numbers are
// 0-based, in the order the active children had at the first set-up.
//
// Strip geometry: with the strip's local x at -pageMoveDistance * s, slot s
// of the active children is in view; pagelist[p] is the slot of page p.
//
// Callbacks come in pairs, start then end (with the current page), for
// every move and every SetToPage, except a move cut short by disabling the
// component: the strip stops where it is, no end is raised, and drags start
// no move until SetToPage runs.
//
// A missing strip, layout group, own rect or page layout element throws an
// error naming what is missing; a pagelist entry outside the list throws
// std::out_of_range.

#include <cstdint>
#include <map>
#include <string>

#include "engine/lua/Containers.h"
#include "engine/lua/Delegate.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/events/PointerEvents.h"

namespace engine {
class HorizontalLayoutGroup;
}  // namespace engine

class DragPage : public engine::GameBehaviour,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::EndDragHandler {
public:
    using OnChangePageStart = engine::lua::Delegate<struct DragPageOnChangePageStartTag, void()>;
    using OnChangePageEnd = engine::lua::Delegate<struct DragPageOnChangePageEndTag, void(std::int32_t)>;

    enum class PageType { None = 0, LastPage = 1, NextPage = 2 };

    DragPage() = default;
    // A copy keeps the scene's settings (not the scripts' callbacks).
    DragPage(const DragPage& other);
    void RemapAfterClone(const engine::CloneMap& map) override;

    OnChangePageStart onChangePageStart;  // Raised when a move starts, and by SetToPage.
    OnChangePageEnd onChangePageEnd;      // Raised with the current page when a move ends, and by SetToPage.
    float threshold = 5;                  // Drag distance (screen units) that starts a move.
    float duration = 0.4f;                // Seconds per move.
    engine::lua::List<std::int32_t> pagelist;  // Slot of each page.
    engine::Ref<engine::HorizontalLayoutGroup>
        layoutGroup;  // The strip's group (scene), else found at set-up.

    // ---- What the scripts see
    std::int32_t GetPageCount() const { return pages_; }
    // Puts the strip back in its first order and shows a page at once
    // (page 0 for a number outside the pages).
    void SetToPage(std::int32_t pageIndex);
    void OnBeginDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;
    void OnEndDrag(engine::PointerEventData& event) override;
    void nextPage();
    void lastPage();

    // ---- Engine calls
    void LateUpdate() override;
    void OnDisable() override;

    // ---- State, for tools and tests
    std::int32_t curPage() const { return curPage_; }
    std::int32_t basepage() const { return basepage_; }
    float pageMoveDistance() const { return pageMoveDistance_; }
    bool canEnableStart() const { return canEnableStart_; }
    bool moving() const { return bSwitchMove_; }
    engine::Transform* pagesTransform() const { return pagesTransform_.Get(); }
    // What a drag from beginPos to nowPos asks for.
    PageType checkDragPage() const;

private:
    std::string Where() const;
    void SetUp();
    engine::Transform* Strip() const;
    void SetStripX(float x);
    void dealDragPage();
    void doLocalMove(float flag);
    // The slot of page `page`, checked against the list.
    std::int32_t SlotOf(std::int32_t page) const;
    int FirstActiveChild() const;
    int LastActiveChild() const;

    std::int32_t pages_ = 2;                         // Active pages, recounted by SetToPage.
    std::int32_t curPage_ = 0;                       // Current page number.
    engine::Vec2 beginPos_{0.0f};                    // Pointer at the reference point.
    engine::Vec2 nowPos_{0.0f};                      // Pointer now.
    float pageMoveDistance_ = 0;                     // Page width plus the layout spacing.
    engine::Ref<engine::Transform> pagesTransform_;  // The strip.
    std::int32_t basepage_ = 0;                      // Slot of the page current when the last move began.
    bool bStart_ = false;                            // A drag has started once.
    bool canEnableStart_ = true;                     // A new move may start.
    std::map<std::int32_t, engine::Ref<engine::Transform>>
        oriPages_;                  // The strip's children by first sibling index.
    engine::Vec3 movBegPos_{0.0f};  // Strip position at the running move's start.
    engine::Vec3 movEndPos_{0.0f};  // And at its end.
    bool bSwitchMove_ = false;      // A move is running.
    float passtime_ = 0;            // Seconds into the running move.
};
