/*
 * Keeps a small window of page objects around the current page number and slides it by one page
 * per swipe. Awake hides the template and calls Init, which fills the slots once the script
 * callbacks are set. OnEndDrag then picks a target and a direction, Update glides the view there,
 * and OnEndLerp recycles an object, shifts the slots and repositions the view through Rearrange;
 * isDragging, needLerp and dragDir_ carry the state between these steps. Script callbacks may
 * destroy the component, so Init and OnEndLerp hold a Ref to it and stop once that is empty.
 */
#include "ui/pagers/Pages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/controls/ScrollRect.h"
#include "engine/ui/graphics/Text.h"

using engine::Log;
using engine::Ref;
using engine::ScrollRect;
using engine::Transform;

namespace {

// Numbers in the trace lines: the shortest text that reads back the same,
// zero without a sign.
std::string Num(float v) {
    // Negative zero compares equal to 0.0f, so CalcHNP's -0 for an empty window is traced as 0.
    return fmt::format("{}", v == 0.0f ? 0.0f : v);
}

}  // namespace

// The slots, the cache and page_ keep their defaults, so a copy does not take over the source's
// live page objects.
Pages::Pages(const Pages& other)
    : engine::GameBehaviour(other),
      scrollRect(other.scrollRect),
      pageTemplate(other.pageTemplate),
      itemTemplate(other.itemTemplate),
      elemsPerRow(other.elemsPerRow),
      elemsPerColumn(other.elemsPerColumn),
      smooting(other.smooting) {}

void Pages::RemapAfterClone(const engine::CloneMap& map) {
    scrollRect = map.Remap(scrollRect);
    pageTemplate = map.Remap(pageTemplate);
    itemTemplate = map.Remap(itemTemplate);
}

std::string Pages::Where() const {
    return "Pages '" + name() + "': ";
}

ScrollRect* Pages::RequireScrollRect() const {
    if (ScrollRect* sr = scrollRect.Get()) return sr;
    throw std::runtime_error(Where() + "no ScrollRect on the object");
}

// ---- Creation and the slots ---------------------------------------------------------

void Pages::Awake() {
    Log::Info(kAwakeTrace);
    inited_ = false;
    scrollRect = Ref<ScrollRect>(GetComponent<ScrollRect>());
    engine::RectTransform* content = RequireScrollRect()->content();
    if (!content) throw std::runtime_error(Where() + "the ScrollRect has no content");
    if (content->childCount() == 0)
        throw std::runtime_error(Where() + "the ScrollRect's content has no first child (the page template)");
    template_ = Ref<Transform>(content->GetChild(0));
    // Switched off so that the layout, which places active children only, gives the template no
    // room beside the pages.
    template_->gameObject()->SetActive(false);
    page_ = 1;
    isDragging = needLerp = false;
    dragDir_ = 0;
    // The page cache always exists here.
    Log::Info(std::string(kAwakeTrace) + " True");
    // Without callbacks this returns with inited_ still false, so a later call can fill the slots.
    Init();
}

// Only stores the callbacks; Init has to be called afterwards to fill the slots.
void Pages::SetHandler(HasPage has, ShowPage show, ClearPage clear) {
    hasPage = std::move(has);
    showPage = std::move(show);
    clearPage = std::move(clear);
}

// Reuses the page that has waited longest in the cache and copies pageTemplate only when none is
// left. The result is active and last among its siblings, so a caller that needs it further left
// must move it.
Transform* Pages::SpawnPage() {
    Log::Info("SpawnPageTrue");
    engine::GameObject* templ = pageTemplate.Get();
    // Needed even when the cache can supply the page, because the template's parent becomes the
    // page's parent.
    if (!templ) throw std::runtime_error(Where() + "pageTemplate is not set");
    Transform* t = nullptr;
    // Pages that a script destroyed are skipped.
    while (!t && !cachedPages_.empty()) {
        t = cachedPages_.front().Get();
        cachedPages_.pop_front();
    }
    if (!t) t = gameObject()->world()->Instantiate(templ)->transform();
    t->gameObject()->SetActive(true);
    t->SetParent(templ->transform()->parent(), true);
    t->SetAsLastSibling();
    t->SetLocalScale(engine::Vec3(1.0f));
    engine::Vec3 local = t->localPosition();
    local.z = 0.0f;
    t->SetLocalPosition(local);
    return t;
}

// Runs clearPage while the page is still active, then caches and hides it. Null, as when there is
// no previous page, is ignored. The caller's slot still refers to the page afterwards and must be
// overwritten.
void Pages::ReclaimPage(Transform* t) {
    if (!t) return;
    Ref<Transform> page(t);
    if (clearPage) clearPage(t);
    if (!page) return;  // the script destroyed it
    cachedPages_.push_back(page);
    page->gameObject()->SetActive(false);
}

void Pages::Init() {
    if (!hasPage || !showPage || inited_) return;
    // Set before the callbacks run, so a script that calls Init from inside one does not fill the
    // slots twice.
    inited_ = true;
    // The callbacks are scripts: one may destroy this component.
    Ref<Pages> self(this);
    if (hasPage(page_ - 1)) {
        if (!self) return;
        prevPage_ = Ref<Transform>(SpawnPage());
        prevPage_->gameObject()->SetName(std::to_string(page_ - 1));
        showPage(page_ - 1, prevPage_.Get());
    }
    if (!self) return;
    // The current slot gets an object even when hasPage denies its number; it just stays unfilled.
    // Spawning previous, current, next in this order gives the right sibling order, as each goes
    // last.
    curPage_ = Ref<Transform>(SpawnPage());
    curPage_->gameObject()->SetName(std::to_string(page_));
    if (hasPage(page_)) {
        if (!self) return;
        showPage(page_, curPage_.Get());
    }
    if (!self) return;
    if (hasPage(page_ + 1)) {
        if (!self) return;
        nextPage_ = Ref<Transform>(SpawnPage());
        nextPage_->gameObject()->SetName(std::to_string(page_ + 1));
        showPage(page_ + 1, nextPage_.Get());
    }
    if (!self) return;
    Rearrange();
}

std::int32_t Pages::ShownPages() const {
    return (prevPage_ ? 1 : 0) + (curPage_ ? 1 : 0) + (nextPage_ ? 1 : 0);
}

// Spreads the slots evenly from 0 to 1: three shown pages lie at 0, 0.5 and 1, two at 0 and 1. A
// single page gets 0, which avoids a division by zero.
float Pages::CalcHNP(std::int32_t pageIdx, std::int32_t total) const {
    const float hnp =
        total != 1 ? static_cast<float>(pageIdx) / static_cast<float>(total - 1) : 0.0f;  // total 0 gives -0
    Log::Info("CalcHNP pageIdx" + std::to_string(pageIdx) + " total" + std::to_string(total) + " hnp" +
              Num(hnp));
    return hnp;
}

// Jumps to the current slot without a glide. It must follow a change of the slots, since the
// current page's position depends on its neighbours: 0 with no previous page, 0.5 between two.
void Pages::Rearrange() {
    ScrollRect* sr = RequireScrollRect();
    sr->SetHorizontalNormalizedPosition(CalcHNP(CurrentSlot(), ShownPages()));
    Log::Info("Rearrange hnp" + Num(sr->horizontalNormalizedPosition()));
}

// ---- Dragging and the glide ---------------------------------------------------------

void Pages::OnBeginDrag(engine::PointerEventData&) {
    // A drag that begins during a glide does not count.
    if (!needLerp) isDragging = true;
}

void Pages::OnEndDrag(engine::PointerEventData& event) {
    // A drag that was not counted must not change the target or direction of the running glide.
    if (!isDragging) return;
    isDragging = false;
    // Set for short drags too, so the view glides back to the current page.
    needLerp = true;
    const std::int32_t shown = ShownPages();
    const std::int32_t slot = CurrentSlot();
    float target = CalcHNP(slot, shown);
    std::int32_t direction = 0;
    // With three pages shown, a press at 300 released at 290 goes 10 units left, so the target is
    // slot 2 of 3, position 1. Released at 296 it went only 4, and the target stays 0.5.
    if (std::fabs(event.position.x - event.pressPosition.x) > kSwipeDistance) {
        if (event.position.x < event.pressPosition.x) {
            if (nextPage_) {
                target = CalcHNP(slot + 1, shown);
                direction = -1;
            }
        } else if (prevPage_) {
            target = CalcHNP(0, shown);
            direction = +1;
        }
    }
    targetHNP_ = target;
    dragDir_ = direction;
    Log::Info(kEndDragTrace + Num(targetHNP_));
}

void Pages::Update() {
    if (!needLerp) return;
    ScrollRect* sr = RequireScrollRect();
    // With 0.02 s frames and a rate of 5, each frame covers a tenth of the remaining distance, so
    // the glide slows near its target. The cap at 1 keeps a long frame from overshooting.
    float fraction = engine::Time::deltaTime() * smooting;
    fraction = fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0f;  // also for a NaN rate
    const float from = sr->horizontalNormalizedPosition();
    sr->SetHorizontalNormalizedPosition(from + (targetHNP_ - from) * fraction);
    const double left =
        std::fabs(static_cast<double>(sr->horizontalNormalizedPosition()) - static_cast<double>(targetHNP_));
    if (left < kSnapDistance) {
        Log::Info(kEndLerpTrace);
        sr->SetHorizontalNormalizedPosition(targetHNP_);
        // Cleared before OnEndLerp, and no member is touched after that call, because a script run
        // there may destroy the component.
        needLerp = false;
        OnEndLerp();
    }
}

bool Pages::NeighbourExists(std::int64_t p) {
    if (!hasPage || !showPage) {
        Log::Error(Where() + "hasPage or showPage is not set any more; page " + std::to_string(p) +
                   " is left empty");
        return false;
    }
    // The 64-bit argument lets callers step past the range without overflow: after page 2147483647
    // comes 2147483648, which is refused before the cast.
    if (p < std::numeric_limits<std::int32_t>::min() || p > std::numeric_limits<std::int32_t>::max())
        return false;
    return hasPage(static_cast<std::int32_t>(p));
}

// Going on from page 4 with 3, 4 and 5 live, 3 is recycled, page_ becomes 5, and 6 is spawned if
// it exists. Rearrange then moves the view from 1 to 0.5, which still shows page 5. With dragDir_
// 0 only the position is set again.
void Pages::OnEndLerp() {
    Ref<Pages> self(this);
    if (dragDir_ == -1) {
        // Recycled before the spawn below, so that a cached object can serve as the new neighbour.
        ReclaimPage(prevPage_.Get());
        if (!self) return;
        ++page_;
        prevPage_ = curPage_;
        curPage_ = nextPage_;
        // Otherwise, with no further neighbour, the new current page would sit in two slots and
        // ShownPages would count it twice.
        nextPage_.Reset();
        const bool exists = NeighbourExists(static_cast<std::int64_t>(page_) + 1);
        if (!self) return;
        if (exists) {
            nextPage_ = Ref<Transform>(SpawnPage());
            nextPage_->SetAsLastSibling();
            showPage(page_ + 1, nextPage_.Get());
            if (!self) return;
        }
    } else if (dragDir_ == +1) {
        ReclaimPage(nextPage_.Get());
        if (!self) return;
        --page_;
        nextPage_ = curPage_;
        curPage_ = prevPage_;
        prevPage_.Reset();
        const bool exists = NeighbourExists(static_cast<std::int64_t>(page_) - 1);
        if (!self) return;
        if (exists) {
            prevPage_ = Ref<Transform>(SpawnPage());
            // SpawnPage put the page last, but the previous page belongs left of the current one.
            prevPage_->SetAsFirstSibling();
            showPage(page_ - 1, prevPage_.Get());
            if (!self) return;
        }
    }
    Rearrange();
    dragDir_ = 0;
}

// ---- Ready-made handlers --------------------------------------------------------------

Transform* Pages::RequireLabelChild(Transform* t, const char* op) {
    if (!t) throw std::invalid_argument(std::string(op) + ": no page object");
    Transform* label = t->Find("Text");
    if (!label || !label->gameObject()->GetComponent<engine::Text>())
        throw std::runtime_error(std::string(op) + ": page '" + t->name() +
                                 "' has no child \"Text\" with a Text");
    return label;
}

// Zero and negative numbers exist too, so a pager with this handler has no end either way.
bool Pages::_hasPage(std::int32_t) {
    return true;
}

bool Pages::_showPage(std::int32_t page, Transform* t) {
    if (!t) throw std::invalid_argument("_showPage: no page object");
    Log::Info("_showPage " + std::to_string(page));
    // Page 3 gives the object name "page3" and the label "3". The renaming comes before the label
    // check, so it stays even if that throws.
    t->gameObject()->SetName("page" + std::to_string(page));
    RequireLabelChild(t, "_showPage")
        ->gameObject()
        ->GetComponent<engine::Text>()
        ->SetText(std::to_string(page));
    return true;
}

bool Pages::_clearPage(Transform* t) {
    RequireLabelChild(t, "_clearPage")->gameObject()->GetComponent<engine::Text>()->SetText("clear");
    return true;
}
