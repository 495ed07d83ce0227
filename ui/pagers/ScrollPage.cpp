/*
 * Pages through a fixed row of pages in a horizontal scroll view and marks the current page's tab.
 * ListPageValueInit turns the active pages into normalized positions, and page changes need that
 * list. A drag is held within one page of nowindex_, its end may step nowindex_ and targetPos_ by
 * one, and Update glides to targetPos_ in the frames without a drag.
 */
#include "ui/pagers/ScrollPage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/scene/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/controls/ScrollRect.h"
#include "ui/pagers/SpriteList.h"

using engine::Ref;
using engine::ScrollRect;

ScrollPage::ScrollPage(const ScrollPage& other)
    : engine::GameBehaviour(other),
      ImageTabs(other.ImageTabs),
      smooting(other.smooting),
      srect(other.srect) {}

void ScrollPage::RemapAfterClone(const engine::CloneMap& map) {
    srect = map.Remap(srect);
    for (auto& tab : ImageTabs.items)
        tab = map.Remap(tab);
}

std::string ScrollPage::Where() const {
    return "ScrollPage '" + name() + "': ";
}

void ScrollPage::TakeOwnScrollRect() {
    // A view that is already set is kept. ListPageValueInit and SetStartPage call this too, so
    // they also work before Start has run.
    if (!srect) srect = Ref<ScrollRect>(GetComponent<ScrollRect>());
}

ScrollRect* ScrollPage::View() const {
    if (ScrollRect* sr = srect.Get()) return sr;
    throw std::runtime_error(Where() + "no ScrollRect (srect is not set and the object has none)");
}

// Takes 64 bits so that callers can pass nowindex_ plus or minus 1 without overflow; -1 is refused
// before it could become a huge unsigned index.
bool ScrollPage::HasPage(std::int64_t index) const {
    return index >= 0 && index < static_cast<std::int64_t>(listPageValue_.size());
}

void ScrollPage::Start() {
    TakeOwnScrollRect();
}

void ScrollPage::Update() {
    if (isDrag_) return;
    ScrollRect* sr = View();
    float fraction = engine::Time::deltaTime() * smooting;
    // A 0.02 s frame at rate 5 covers a tenth of the remaining distance; the cap at 1 prevents
    // overshooting, and a negative rate gives no movement.
    fraction = fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0f;  // also for a NaN rate
    const float from = sr->horizontalNormalizedPosition();
    sr->SetHorizontalNormalizedPosition(from + (targetPos_ - from) * fraction);
    UpdateTabs(nowindex_);
}

// Four active pages give 0, 1/3, 2/3 and 1. The list is a snapshot, so it must be rebuilt after
// pages are added, removed or switched on or off.
void ScrollPage::ListPageValueInit() {
    TakeOwnScrollRect();
    engine::RectTransform* content = View()->content();
    if (!content) throw std::runtime_error(Where() + "the ScrollRect has no content");
    int pages = 0;
    for (engine::Transform* child : content->children())
        if (child->gameObject()->activeSelf()) ++pages;
    listPageValue_.clear();
    // One page divides 0 by 0: its single position is NaN.
    for (int i = 0; i < pages; ++i)
        listPageValue_.push_back(static_cast<float>(i) / static_cast<float>(pages - 1));
    UpdateTabs(0);
}

// Gives the tab at index sprite 1 and the others sprite 0; an index beyond the tabs leaves them
// all at 0.
void ScrollPage::UpdateTabs(std::int32_t index) {
    for (int i = 0; i < ImageTabs.Count(); ++i) {
        engine::RectTransform* tab = ImageTabs.items[static_cast<std::size_t>(i)].Get();
        if (!tab) throw std::runtime_error(Where() + "tab " + std::to_string(i) + " is gone");
        auto* sprites = tab->gameObject()->GetComponent<SpriteList>();
        if (!sprites) throw std::runtime_error(Where() + "tab '" + tab->name() + "' has no SpriteList");
        sprites->SetSpriteIndex(i == index ? 1 : 0);
    }
}

void ScrollPage::SetStartPage() {
    TakeOwnScrollRect();
    View()->SetHorizontalNormalizedPosition(0.0f);
    // The target moves along with the view, or the next Update would glide back towards the old
    // page.
    targetPos_ = 0;
    nowindex_ = 0;
}

// ---- Dragging -----------------------------------------------------------------------

void ScrollPage::OnBeginDrag(engine::PointerEventData&) {
    // The view's actual position, not the page's, so a drag that interrupts a glide is measured
    // from where it caught the view.
    lastPos_ = View()->horizontalNormalizedPosition();
    isDrag_ = true;
}

void ScrollPage::OnDrag(engine::PointerEventData&) {
    ScrollRect* sr = View();
    // The scroll view has moved the content for this movement already;
    // keep the view within one page of the current one.
    if (HasPage(static_cast<std::int64_t>(nowindex_) + 1)) {
        // With five pages and nowindex_ 1, the view is held between 0 and 0.5. The first page has
        // no lower limit here and the last no upper one, so the view can be pulled past the ends.
        const float next = listPageValue_[static_cast<std::size_t>(nowindex_) + 1];
        if (sr->horizontalNormalizedPosition() > next) sr->SetHorizontalNormalizedPosition(next);
    }
    if (HasPage(static_cast<std::int64_t>(nowindex_) - 1)) {
        const float prev = listPageValue_[static_cast<std::size_t>(nowindex_) - 1];
        if (sr->horizontalNormalizedPosition() < prev) sr->SetHorizontalNormalizedPosition(prev);
    }
}

void ScrollPage::OnEndDrag(engine::PointerEventData&) {
    isDrag_ = false;
    const float p = View()->horizontalNormalizedPosition();
    // Pulled past an end: the glide brings it back to the current page.
    if (p > 1.0f || p < 0.0f) return;
    // A quarter of the page distance, in double precision; with one page
    // the distance is infinite and nothing moves.
    const float travel = std::fabs(p - lastPos_);
    // With five pages the distance is 0.25, so the view must travel more than 0.0625; a shorter
    // drag keeps targetPos_ and glides back.
    const double quarter = 0.25 / (static_cast<double>(listPageValue_.size()) - 1.0);
    if (static_cast<double>(travel) <= quarter) return;
    // However far the drag went, the index changes by one at most, and HasPage keeps it inside the
    // list.
    if (p > lastPos_ && HasPage(static_cast<std::int64_t>(nowindex_) + 1)) {
        ++nowindex_;
        targetPos_ = listPageValue_[static_cast<std::size_t>(nowindex_)];
        OnDragBeginHandler(nowindex_ + 1);
    } else if (p <= lastPos_ && HasPage(static_cast<std::int64_t>(nowindex_) - 1)) {
        --nowindex_;
        targetPos_ = listPageValue_[static_cast<std::size_t>(nowindex_)];
    }
}
