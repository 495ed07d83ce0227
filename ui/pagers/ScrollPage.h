#pragma once
// Makes a horizontal scroll view snap to whole pages, one page per swipe,
// and marks the current page in a row of tab images. It sits beside the
// scroll view (after it, so its drag handlers see the content already
// moved). During a drag it keeps the view within one page of the current
// one; at the drag's end the distance travelled decides between one page
// forward, one back, or staying (more than a quarter of the page distance
// moves); between drags the view glides towards that page every frame.
// Every forward move tells the scripts the new page's 1-based number.
//
// Page positions: with n active children of the content, page i sits at
// the normalized position i / (n - 1), so one page gives a single NaN entry
// and never moves.
//
// Set-up (scene): the scroll view (taken from the own object when not
// given), its content with one active child per page, and the tabs, one
// per page, each with a SpriteList (sprite 0 normal, sprite 1 current) and
// an image. A missing scroll view, a tab that is gone or has no SpriteList
// throw an error naming it; too few sprites throw std::out_of_range.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/lua/Containers.h"
#include "engine/lua/SharedCallbacks.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/events/PointerEvents.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

class ScrollPage : public engine::GameBehaviour,
                   public engine::BeginDragHandler,
                   public engine::DragHandler,
                   public engine::EndDragHandler {
public:
    ScrollPage() = default;
    // A copy keeps the scene's settings (not the scripts' callback).
    ScrollPage(const ScrollPage& other);
    void RemapAfterClone(const engine::CloneMap& map) override;

    engine::lua::List<engine::Ref<engine::RectTransform>> ImageTabs;  // One tab per page (scene).
    float smooting = 5;                                               // Glide rate, per second.
    engine::Ref<engine::ScrollRect> srect;                            // The paged scroll view.
    engine::lua::Action<int> OnDragBeginHandler;  // The new page (1-based) after a forward move.

    // ---- What the scripts see
    void ListPageValueInit();
    void UpdateTabs(std::int32_t index);
    void OnBeginDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;
    void OnEndDrag(engine::PointerEventData& event) override;
    void SetStartPage();

    // ---- Engine calls
    void Start() override;
    void Update() override;

    // ---- State, for tools and tests
    const std::vector<float>& listPageValue() const { return listPageValue_; }
    float targetPos() const { return targetPos_; }
    std::int32_t nowindex() const { return nowindex_; }
    bool isDrag() const { return isDrag_; }

private:
    std::string Where() const;
    engine::ScrollRect* View() const;
    void TakeOwnScrollRect();
    bool HasPage(std::int64_t index) const;

    bool isDrag_ = false;                  // A drag is in progress.
    std::vector<float> listPageValue_{0};  // Normalized position of each page.
    float targetPos_ = 0;                  // Where the view glides to.
    std::int32_t nowindex_ = 0;            // The current page, 0-based.
    float lastPos_ = 0;                    // The position when the drag began.
};
