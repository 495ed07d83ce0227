/*
 * Turns a horizontal strip of pages into an endless carousel driven by dragging. SetToPage
 * measures and lays out the strip and must run before drags are taken; after that, a drag past the
 * threshold calls nextPage or lastPage, which place the strip and start a slide that LateUpdate
 * carries out. pagelist maps each page number to its current slot in the strip, and it is rotated
 * whenever a page is moved from one end to the other. canEnableStart_ blocks further turns while a
 * slide is running.
 */
#include "ui/pagers/DragPage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/scene/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"

using engine::RectTransform;
using engine::Ref;
using engine::Transform;

namespace {

// a mod n in 0..n-1, also for negative a.
std::int32_t Wrap(std::int64_t a, std::int32_t n) {
    // The remainder in C++ takes the sign of a, so -1 % 5 is -1 and becomes 4 here. n must not be
    // 0; the page-turning callers check pages_ first.
    const std::int64_t m = a % n;
    return static_cast<std::int32_t>(m < 0 ? m + n : m);
}

}  // namespace

// Only the settings are copied. The strip, the recorded pages and the drag state start afresh, and
// SetUp finds them again for the copy.
DragPage::DragPage(const DragPage& other)
    : engine::GameBehaviour(other),
      threshold(other.threshold),
      duration(other.duration),
      layoutGroup(other.layoutGroup) {}

void DragPage::RemapAfterClone(const engine::CloneMap& map) {
    layoutGroup = map.Remap(layoutGroup);
}

std::string DragPage::Where() const {
    return "DragPage '" + name() + "': ";
}

Transform* DragPage::Strip() const {
    if (Transform* t = pagesTransform_.Get()) return t;
    throw std::runtime_error(Where() + "no page strip (SetToPage sets it up)");
}

void DragPage::SetStripX(float x) {
    Transform* strip = Strip();
    engine::Vec3 p = strip->localPosition();
    p.x = x;
    strip->SetLocalPosition(p);
}

// ---- Set-up ---------------------------------------------------------------------------

void DragPage::SetUp() {
    // The child order is recorded once, on the first run, and later runs use it to undo the
    // carousel's reordering. Pages added afterwards are therefore not in the record.
    if (oriPages_.empty()) {
        if (transform()->childCount() == 0)
            throw std::runtime_error(Where() + "no first child (the page strip)");
        Transform* first = transform()->GetChild(0);
        for (int i = 0; i < first->childCount(); ++i)
            oriPages_[i] = Ref<Transform>(first->GetChild(i));
    }
    if (!layoutGroup) {
        layoutGroup =
            Ref<engine::HorizontalLayoutGroup>(GetComponentInChildren<engine::HorizontalLayoutGroup>(true));
        if (!layoutGroup)
            throw std::runtime_error(Where() + "no HorizontalLayoutGroup on the object or its children");
        pagesTransform_ = Ref<Transform>(layoutGroup->transform());
    }
    // Needed when the layout group was already set, for example on a cloned component, since the
    // strip is only taken from the group above when it had to be searched for.
    if (!pagesTransform_) pagesTransform_ = Ref<Transform>(layoutGroup->transform());
    Transform* strip = Strip();
    RectTransform* own = RectTransform::Of(transform());
    if (!own) throw std::runtime_error(Where() + "the object has no RectTransform");
    RectTransform* stripRect = RectTransform::Of(strip);
    if (!stripRect)
        throw std::runtime_error(Where() + "the page strip '" + strip->name() + "' has no RectTransform");

    // Only active children count as pages, and pagelist starts with each page in the slot of its
    // own number.
    std::int32_t active = 0;
    for (Transform* child : strip->children())
        if (child->gameObject()->activeSelf()) ++active;
    pages_ = active;
    pagelist.Clear();
    for (std::int32_t i = 0; i < pages_; ++i)
        pagelist.Add(i);

    // Puts the pages back in their recorded order, to match the pagelist that has just been reset.
    for (auto& [index, page] : oriPages_)
        if (Transform* p = page.Get()) p->SetSiblingIndex(index);
    strip->SetLocalPosition(engine::Vec3(0.0f));

    const RectTransform::Rect r = own->rect();
    for (auto& [index, page] : oriPages_) {
        Transform* p = page.Get();
        if (!p) continue;
        auto* le = p->gameObject()->GetComponent<engine::LayoutElement>();
        if (!le) throw std::runtime_error(Where() + "page '" + p->name() + "' has no LayoutElement");
        le->SetPreferredWidth(r.width);
        le->SetPreferredHeight(r.height);
    }
    const float spacing = layoutGroup->spacing();
    // Three pages 800 wide with a spacing of 20 need 2440. One page turn then covers 820, the
    // width plus one gap.
    stripRect->SetSizeWithCurrentAnchors(
        RectTransform::Axis::Horizontal,
        r.width * static_cast<float>(pages_) + spacing * static_cast<float>(pages_ - 1));
    stripRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, r.height);
    pageMoveDistance_ = spacing + r.width;
}

// An index outside 1 to pages_ - 1 selects page 0. The strip jumps there without a slide, but both
// callbacks are still raised, start before end, and page turns are enabled only after they return.
void DragPage::SetToPage(std::int32_t pageIndex) {
    SetUp();
    basepage_ = 0;
    curPage_ = pageIndex > 0 && pageIndex < pages_ ? pageIndex : 0;
    SetStripX(-pageMoveDistance_ * static_cast<float>(curPage_));
    // The callbacks are scripts: one may destroy this component.
    Ref<DragPage> self(this);
    onChangePageStart();
    if (!self) return;
    onChangePageEnd(curPage_);
    if (!self) return;
    canEnableStart_ = true;
}

// ---- Dragging -----------------------------------------------------------------------

void DragPage::OnBeginDrag(engine::PointerEventData& event) {
    bStart_ = true;
    beginPos_ = nowPos_ = event.position;
}

// The page turns as soon as the threshold is passed, not on release. The distance is counted from
// where the drag began, so a finger held far out can turn another page once the slide has ended.
void DragPage::OnDrag(engine::PointerEventData& event) {
    nowPos_ = event.position;
    dealDragPage();
}

void DragPage::OnEndDrag(engine::PointerEventData& event) {
    nowPos_ = event.position;
    // A page turn raises a script callback that may destroy this component, so the members are
    // touched again only if it still exists.
    Ref<DragPage> self(this);
    dealDragPage();
    if (!self) return;
    beginPos_ = nowPos_;
}

// With a threshold of 50, a drag from x 300 to 250 is just enough and, going left, asks for the
// next page; 251 is not enough. Vertical movement is ignored.
DragPage::PageType DragPage::checkDragPage() const {
    if (std::fabs(nowPos_.x - beginPos_.x) < threshold) return PageType::None;
    return nowPos_.x < beginPos_.x ? PageType::NextPage : PageType::LastPage;
}

void DragPage::dealDragPage() {
    if (!bStart_ || !canEnableStart_) return;
    switch (checkDragPage()) {
        case PageType::LastPage:
            lastPage();
            break;
        case PageType::NextPage:
            nextPage();
            break;
        case PageType::None:
            break;
    }
}

// Throws if pagelist is shorter than the page number asks for. The callers use it before changing
// any state.
std::int32_t DragPage::SlotOf(std::int32_t page) const {
    if (page < 0 || page >= pagelist.Count())
        throw std::out_of_range(Where() + "page " + std::to_string(page) +
                                " is out of range of pagelist (count " + std::to_string(pagelist.Count()) +
                                ")");
    return pagelist.items[static_cast<std::size_t>(page)];
}

// Inactive children stay in the strip without counting as pages, so the outermost visible page has
// to be searched for. With no active child this gives the last index, which is -1 for an empty
// strip; callers check the child count first.
int DragPage::FirstActiveChild() const {
    Transform* strip = Strip();
    for (int i = 0; i < strip->childCount(); ++i)
        if (strip->GetChild(i)->gameObject()->activeSelf()) return i;
    return strip->childCount() - 1;
}

int DragPage::LastActiveChild() const {
    Transform* strip = Strip();
    for (int i = strip->childCount() - 1; i >= 0; --i)
        if (strip->GetChild(i)->gameObject()->activeSelf()) return i;
    return 0;
}

void DragPage::nextPage() {
    if (!canEnableStart_ || pagelist.Count() == 0 || pages_ <= 0) return;
    // Both slots are looked up before anything changes.
    const std::int32_t base = SlotOf(curPage_);
    // Widened to 64 bits so that adding 1 cannot overflow. From the last page this wraps to 0.
    const std::int32_t next = Wrap(static_cast<std::int64_t>(curPage_) + 1, pages_);
    const std::int32_t nextSlot = SlotOf(next);
    basepage_ = base;
    curPage_ = next;
    // A next slot other than 0 means the next page already lies to the right, so the strip only
    // has to be aligned with the current page.
    if (nextSlot != 0) {
        SetStripX(-pageMoveDistance_ * static_cast<float>(basepage_));
    } else {
        // The current page is in the last slot: the first page goes behind it.
        Transform* strip = Strip();
        if (strip->childCount() > 0) strip->GetChild(FirstActiveChild())->SetAsLastSibling();
        // Moving the first page to the end puts every other page one slot lower, so the strip is
        // shifted by one page to keep the current one in view. With three pages and page 2 in slot
        // 2, the strip goes to -1 page distance, pagelist turns from 0, 1, 2 into 2, 0, 1, and the
        // slide ends at -2, where page 0 now is.
        SetStripX(pageMoveDistance_ * static_cast<float>(1 - basepage_));
        for (std::int32_t& slot : pagelist.items)
            slot = Wrap(static_cast<std::int64_t>(slot) - 1, pages_);
    }
    doLocalMove(-1.0f);
}

void DragPage::lastPage() {
    if (!canEnableStart_ || pagelist.Count() == 0 || pages_ <= 0) return;
    const std::int32_t base = SlotOf(curPage_);
    // pages_ - 1 is added instead of subtracting 1, so page 0 of 3 gives 2 without going negative.
    const std::int32_t prev = Wrap(static_cast<std::int64_t>(pages_) - 1 + curPage_, pages_);
    const std::int32_t prevSlot = SlotOf(prev);
    basepage_ = base;
    curPage_ = prev;
    if (prevSlot == pages_ - 1) {
        // The current page is in slot 0: the last page goes in front of it.
        Transform* strip = Strip();
        if (strip->childCount() > 0) strip->GetChild(LastActiveChild())->SetAsFirstSibling();
        // The mirror case: from page 0 in slot 0 of three, the strip starts at -1 page distance,
        // pagelist becomes 1, 2, 0, and the slide ends at 0 on page 2.
        SetStripX(-pageMoveDistance_ * static_cast<float>(basepage_ + 1));
        for (std::int32_t& slot : pagelist.items)
            slot = Wrap(static_cast<std::int64_t>(slot) + 1, pages_);
    } else {
        SetStripX(-pageMoveDistance_ * static_cast<float>(basepage_));
    }
    doLocalMove(+1.0f);
}

// A flag of -1 slides the strip left to the next page, +1 right to the previous one. Page turns
// are blocked before the start callback runs, so a turn requested from inside it does nothing.
void DragPage::doLocalMove(float flag) {
    canEnableStart_ = false;
    Ref<DragPage> self(this);
    onChangePageStart();
    if (!self) return;
    // Read after the callback, so the slide starts from wherever the strip is by then.
    movBegPos_ = Strip()->localPosition();
    movEndPos_ = movBegPos_ + engine::Vec3(pageMoveDistance_ * flag, 0.0f, 0.0f);
    bSwitchMove_ = true;
    passtime_ = 0;
}

// ---- The move -----------------------------------------------------------------------

void DragPage::LateUpdate() {
    if (!bSwitchMove_) return;
    passtime_ += engine::Time::deltaTime();
    // Both ends lie on the x axis, so the slide is a straight lerp; a
    // duration of 0 (or less) ends the move on its first frame.
    const float fraction = duration > 0 ? passtime_ / duration : std::numeric_limits<float>::infinity();
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    Strip()->SetLocalPosition(movBegPos_ + (movEndPos_ - movBegPos_) * t);
    // The test is strict: a slide that lands exactly on its duration reaches the end position now
    // and raises the end callback on the next frame. With a duration of 0.5 and frames of 0.2, the
    // fractions are 0.4, 0.8 and 1.2, so the third frame ends it.
    if (fraction > 1.0f) {
        bSwitchMove_ = false;
        Ref<DragPage> self(this);
        onChangePageEnd(curPage_);
        if (!self) return;
        // Set only after the end callback, so a page turn requested from inside it is ignored.
        canEnableStart_ = true;
    }
}

void DragPage::OnDisable() {
    // The strip stays where the move had got to; no end is raised and the
    // carousel takes no drag until SetToPage makes it ready again (scripts
    // rely on that order of callbacks).
    bSwitchMove_ = false;
}
