#pragma once
// An unbounded pager over a horizontal scroll view: the scripts say which
// page numbers exist and fill page objects on request, while at most three
// page objects are live (previous, current, next) and the others wait in a
// cache. The user swipes; the drag end picks the page to settle on (the
// neighbour in the swipe's direction when the swipe went more than 5 units
// and that page exists, else the current one), the view glides there, and
// on arrival the slots shift by one page: the page that fell out is
// recycled and the scripts fill the newly exposed neighbour.
//
// Set-up (scene): the component sits beside the scroll view (after it, so
// it hears the drags once the view has moved); the scroll view's content
// lays its active children side by side, one viewport wide each; the page
// template is the content's first child and pageTemplate points at it.
// Page objects are transforms; only Init names them.
//
// The trace lines (engine information log) are part of the behaviour:
// "SpawnPage" + True/False, "Rearrange hnp" + position, "CalcHNP pageIdx"
// + i + " total" + k + " hnp" + position, "_showPage " + page, and the
// creation, drag-end and glide-end lines below.
//
// hasPage and showPage must be set for Init to fill the slots. A slot shift
// that finds either cleared since treats the neighbour as missing (its slot
// stays empty) and logs an error. A missing scroll view, content or page
// template throws an error naming what is missing.

#include <cstdint>
#include <deque>
#include <string>

#include "engine/lua/Delegate.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/events/PointerEvents.h"

namespace engine {
class ScrollRect;
}  // namespace engine

class Pages : public engine::GameBehaviour,
              public engine::BeginDragHandler,
              public engine::DragHandler,
              public engine::EndDragHandler {
public:
    using HasPage = engine::lua::Delegate<struct PagesHasPageTag, bool(std::int32_t)>;
    using ShowPage = engine::lua::Delegate<struct PagesShowPageTag, void(std::int32_t, engine::Transform*)>;
    using ClearPage = engine::lua::Delegate<struct PagesClearPageTag, void(engine::Transform*)>;
    using OnPageChanged = engine::lua::Delegate<struct PagesOnPageChangedTag, void(std::int32_t)>;

    static constexpr const char* kAwakeTrace = "Pages Awake";
    static constexpr const char* kEndDragTrace = "OnEndDrag targetHNP";
    static constexpr const char* kEndLerpTrace = "Pages lerp ended";
    // Swipes must go farther than this (screen units) to change page.
    static constexpr float kSwipeDistance = 5.0f;
    // The glide ends this close to its target.
    static constexpr double kSnapDistance = 0.003;

    Pages() = default;
    // A copy keeps the scene's settings (not the scripts' callbacks) and
    // sets itself up when created.
    Pages(const Pages& other);
    void RemapAfterClone(const engine::CloneMap& map) override;

    engine::Ref<engine::ScrollRect> scrollRect;    // The scroll view on the own object.
    engine::Ref<engine::GameObject> pageTemplate;  // Copied to make pages (scene).
    engine::Ref<engine::GameObject> itemTemplate;  // Kept for the scripts (scene).
    std::int32_t elemsPerRow = 0;                  // Kept for the scripts (scene).
    std::int32_t elemsPerColumn = 0;               // Kept for the scripts (scene).
    HasPage hasPage;                               // Whether a page number exists.
    ShowPage showPage;                             // Fills a page object for a page number.
    ClearPage clearPage;                           // Resets a page object going to the cache.
    OnPageChanged onPageChanged;                   // Kept for the scripts; never raised.
    bool isDragging = false;                       // A counted drag is in progress.
    bool needLerp = false;                         // Gliding to targetHNP.
    float smooting = 5;                            // Glide rate, per second.

    // ---- What the scripts see
    void SetHandler(HasPage has, ShowPage show, ClearPage clear);
    // Fills the slots once, when hasPage and showPage are set.
    void Init();
    void OnBeginDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData& event) override;
    // Ready-made handlers for page objects with a child "Text" carrying a text.
    bool _hasPage(std::int32_t page);
    bool _showPage(std::int32_t page, engine::Transform* t);
    bool _clearPage(engine::Transform* t);

    // ---- Engine calls
    void Awake() override;
    void Update() override;

    // ---- State, for tools and tests
    std::int32_t page() const { return page_; }
    engine::Transform* prevPage() const { return prevPage_.Get(); }
    engine::Transform* curPage() const { return curPage_.Get(); }
    engine::Transform* nextPage() const { return nextPage_.Get(); }
    engine::Transform* templatePage() const { return template_.Get(); }
    std::size_t cachedPageCount() const { return cachedPages_.size(); }
    bool inited() const { return inited_; }
    std::int32_t dragDir() const { return dragDir_; }
    float targetHNP() const { return targetHNP_; }
    // Normalized position of slot pageIdx among `total` shown pages.
    float CalcHNP(std::int32_t pageIdx, std::int32_t total) const;

private:
    std::string Where() const;
    engine::ScrollRect* RequireScrollRect() const;
    engine::Transform* SpawnPage();
    void ReclaimPage(engine::Transform* t);
    std::int32_t ShownPages() const;
    std::int32_t CurrentSlot() const { return prevPage_ ? 1 : 0; }
    void Rearrange();
    void OnEndLerp();
    // hasPage(p) when both page callbacks are still set; otherwise logs
    // that the slot stays empty and gives false. Numbers past the int32
    // range do not exist.
    bool NeighbourExists(std::int64_t p);
    static engine::Transform* RequireLabelChild(engine::Transform* t, const char* op);

    std::deque<engine::Ref<engine::Transform>>
        cachedPages_;                          // Inactive pages: taken at the front, returned at the back.
    engine::Ref<engine::Transform> template_;  // The content's first child, put away at creation.
    engine::Ref<engine::Transform> prevPage_;  // Slot of the previous page.
    engine::Ref<engine::Transform> curPage_;   // Slot of the current page.
    engine::Ref<engine::Transform> nextPage_;  // Slot of the next page.
    std::int32_t page_ = 1;                    // Current page number.
    bool inited_ = false;                      // The slots were filled once.
    std::int32_t dragDir_ = 0;                 // -1 to the next page, +1 to the previous, 0 stay.
    float targetHNP_ = 0;                      // Normalized position the glide goes to.
};
