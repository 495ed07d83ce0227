/*
 * Runs a vertical list that creates and destroys item copies as it is dragged. A drag movement
 * shifts the content and then tries one addition at the edge being uncovered; the end of the drag
 * tries removals at the opposite edge, picking the side from the last movement's delta. Each of
 * these steps first flips the content's pivot to suit the end that is about to change, then
 * compares world-space edges, and only then calls addtop, addbottom, removetop or removebottom.
 * Those four keep golist, topindex and bottomindex in step with one another.
 */
#include "ui/lists/ScrollLayout.h"

#include <cmath>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;

namespace {

float BottomEdge(const RectTransform* r) {
    return r->GetWorldCorners()[0].y;
}

float TopEdge(const RectTransform* r) {
    return r->GetWorldCorners()[1].y;
}

// Destroys an item at the end of the frame. It is switched off first: the
// layout of this frame runs before the destruction and would otherwise
// still make room for it, shifting the items that are meant to stay put.
// It still counts as a child until it is gone.
void Discard(GameObject* go) {
    go->SetActive(false);
    engine::Object::Destroy(go);
}

}  // namespace

// Members left out of this list fall back to their default initialisers, which is what empties the
// window of a copy. A new scene setting must be added here, and if it is a reference, to
// RemapAfterClone as well.
ScrollLayout::ScrollLayout(const ScrollLayout& other)
    : engine::UIBehaviour(other),
      scrollviewrt(other.scrollviewrt),
      contentrt(other.contentrt),
      itemrt(other.itemrt),
      content(other.content),
      layoutgroup(other.layoutgroup),
      ItemCount(other.ItemCount) {}

// The copy constructor takes over the source's references as they are; this passes each of them
// through the clone map. ItemCount is a plain number and needs no mapping.
void ScrollLayout::RemapAfterClone(const engine::CloneMap& map) {
    scrollviewrt = map.Remap(scrollviewrt);
    contentrt = map.Remap(contentrt);
    itemrt = map.Remap(itemrt);
    content = map.Remap(content);
    layoutgroup = map.Remap(layoutgroup);
}

// ---- Checked access to the set-up -------------------------------------------

std::string ScrollLayout::Where() const {
    return "ScrollLayout '" + name() + "': ";
}

RectTransform* ScrollLayout::Viewport() const {
    if (RectTransform* r = scrollviewrt.Get()) return r;
    throw std::runtime_error(Where() + "scrollviewrt (the viewport) is not set");
}

RectTransform* ScrollLayout::ContentRect() const {
    if (RectTransform* r = contentrt.Get()) return r;
    throw std::runtime_error(Where() + "contentrt (the content rect) is not set");
}

Transform* ScrollLayout::ContentTransform() const {
    if (Transform* t = content.Get()) return t;
    throw std::runtime_error(Where() + "content (the content transform) is not set");
}

RectTransform* ScrollLayout::Template() const {
    if (RectTransform* r = itemrt.Get()) return r;
    throw std::runtime_error(Where() + "itemrt (the item template) is not set");
}

float ScrollLayout::Spacing() const {
    if (auto* g = layoutgroup.Get()) return g->spacing();
    throw std::runtime_error(Where() + "layoutgroup (the content's VerticalLayoutGroup) is not set");
}

// The word in which, "first" or "last", only serves the error text. An entry can be dead because a
// Ref in golist does not keep a script from destroying the object.
RectTransform* ScrollLayout::RectOfItem(GameObject* item, const char* which) const {
    if (!item) throw std::runtime_error(Where() + "the " + which + " item of golist is gone");
    RectTransform* r = RectTransform::Of(item->transform());
    if (!r) throw std::runtime_error(Where() + "item '" + item->name() + "' has no RectTransform");
    return r;
}

RectTransform* ScrollLayout::RectOfChild(int index) const {
    Transform* child = ContentTransform()->GetChild(index);
    RectTransform* r = RectTransform::Of(child);
    if (!r)
        throw std::runtime_error(Where() + "child " + std::to_string(index) +
                                 " of the content has no RectTransform");
    return r;
}

// ---- Set-up -------------------------------------------------------------------

std::int32_t ScrollLayout::InitialCount() const {
    // The quotient in single precision, the half added in double, as the
    // list has always counted.
    const float quotient = Viewport()->rect().height / Template()->rect().height;
    // A viewport of 500 and items of 200 give 2.5 + 0.5 = 3 items; a viewport of 480 gives 2.4 +
    // 0.5 = 2.9, cut to 2.
    const double n = static_cast<double>(quotient) + 0.5;
    // Two zero heights divide to NaN, which would slip past both range comparisons, so it is
    // caught by name and counts as no items.
    if (std::isnan(n) || n < 1.0) return 0;
    // This must come before the cast, since converting a double too large for the integer is
    // undefined. It also catches a template of height 0, where the quotient is infinite. Values up
    // to just below kMaxInitialItems + 1 still truncate to the limit.
    if (n >= static_cast<double>(kMaxInitialItems) + 1.0)
        throw std::runtime_error(Where() + "the viewport (" + std::to_string(Viewport()->rect().height) +
                                 " high) holds more than " + std::to_string(kMaxInitialItems) +
                                 " items of the template's height (" +
                                 std::to_string(Template()->rect().height) + ")");
    return static_cast<std::int32_t>(n);
}

// The count and the renderer are stored before the loop because addbottom reads both. The window
// is not cleared: a second call goes on from the current bottomindex, so Clear has to come first
// for a fresh list.
void ScrollLayout::InitData(std::int32_t count, ItemRenderer renderItem) {
    ItemCount = count;
    itemrender = std::move(renderItem);
    const std::int32_t n = InitialCount();
    // Once an addition finds no item, the rest would find none either.
    for (std::int32_t i = 0; i < n; ++i)
        if (!addbottom()) break;
}

void ScrollLayout::InitItemRender(ItemRenderer renderItem) {
    itemrender = std::move(renderItem);
}

void ScrollLayout::InitTotalNum(std::int32_t count) {
    ItemCount = count;
}

// An index outside the list leaves the old window as it was. With startIndex 5 and room for three
// items, the loop makes 5, 4 and 3, each put in front of the one before, and ends with topindex 2
// and bottomindex 6.
void ScrollLayout::InitFromBottom(std::int32_t startIndex) {
    if (startIndex < 0 || startIndex >= ItemCount) return;
    // The whole set-up is checked before the old window goes.
    const std::int32_t n = InitialCount();
    // Called only for the exception they throw when a reference is missing.
    ContentRect();
    ContentTransform();
    Clear();
    setcontentTop(false);
    // Set after Clear, which resets both indexes. The start item itself is made through topindex,
    // so bottomindex already points one past it.
    topindex = startIndex;
    bottomindex = startIndex + 1;
    for (std::int32_t i = 0; i < n && topindex >= 0 && topindex < ItemCount; ++i)
        MakeItem(topindex, -1, true);
}

void ScrollLayout::InitFromTop(std::int32_t startIndex) {
    if (startIndex >= ItemCount) {
        engine::Log::Error("InitFromTop startIndex >= ItemCount");
        return;
    }
    setcontentTop(true);
}

// Unlike ResetPivot, this moves the content to a fixed place. With the content anchored to the
// viewport's top edge and a viewport 600 high, a bottom pivot at -600 puts the content's lower
// edge on the viewport's lower edge.
void ScrollLayout::setcontentTop(bool top) {
    RectTransform* c = ContentRect();
    const float viewHeight = Viewport()->rect().height;
    c->SetPivot({c->pivot().x, top ? 1.0f : 0.0f});
    c->SetAnchoredPosition({c->anchoredPosition().x, top ? 0.0f : -viewHeight});
}

void ScrollLayout::Clear() {
    Transform* c = ContentTransform();
    topindex = -1;
    bottomindex = 0;
    // Walks a copy of the child list, so the loop does not depend on the original staying
    // unchanged while children are switched off.
    for (Transform* child : std::vector<Transform*>(c->children()))
        Discard(child->gameObject());
    golist.Clear();
}

void ScrollLayout::DisplayGo(GameObject* go, std::int32_t index) {
    if (itemrender) itemrender(go, index);
}

// ---- Dragging -------------------------------------------------------------------

void ScrollLayout::OnDrag(engine::PointerEventData& event) {
    const float delta = event.delta.y;
    // Kept for OnEndDrag, which decides from its sign which end to trim. A last movement with no
    // vertical part leaves 0 here, and then nothing is trimmed.
    lastdeltay = delta;
    // The content moves before the additions so that their edge tests see the new position. A
    // positive delta moves it up and uncovers the bottom.
    move(delta);
    if (delta > 0)
        AddBottomItem();
    else if (delta < 0)
        AddTopItem();
}

// Each pass removes at most one item, so the child count is enough passes to cover the whole
// window. Content that last went up is trimmed at the top, content that went down at the bottom.
void ScrollLayout::OnEndDrag(engine::PointerEventData&) {
    Transform* c = ContentTransform();
    if (c->childCount() == 0) return;
    // Children destroyed by this loop still count until the end of the
    // frame, so every pass sees the same count.
    if (lastdeltay > 0) {
        for (int i = 0; i < c->childCount(); ++i)
            RemoveTopItem();
    } else if (lastdeltay < 0) {
        for (int i = 0; i < c->childCount(); ++i)
            RemoveBottomItem();
    }
}

// With a world scale of 0.5, a delta of 10 moves the transform by 5. The x scale is applied to a
// vertical distance, so the content is expected to be scaled evenly.
void ScrollLayout::Shift(Transform* t, float delta) {
    t->Translate(engine::Vec3(0.0f, delta * t->lossyScale().x, 0.0f), engine::Space::Self);
}

// A movement is refused once the content's trailing edge has come inside the viewport. The test
// looks at the position before the move and is strict, so content lying exactly on the edge can
// still take one more movement.
void ScrollLayout::move(float pos) {
    RectTransform* view = Viewport();
    RectTransform* c = ContentRect();
    if (pos > 0 && BottomEdge(c) > BottomEdge(view)) return;
    if (pos < 0 && TopEdge(c) < TopEdge(view)) return;
    Shift(ContentTransform(), pos);
}

// Moving the pivot alone would displace the rect, so the local position is corrected by the
// height. For content 300 high with its top pivot at y 0, the bottom pivot belongs at y -300. The
// pivot is compared exactly: a value other than 0 or 1 is left alone.
void ScrollLayout::ResetPivot(bool atTop) {
    RectTransform* c = ContentRect();
    const engine::Vec2 pivot = c->pivot();
    const float height = c->rect().height;
    engine::Vec3 local = c->localPosition();
    if (pivot.y == 1.0f && !atTop) {
        c->SetPivot({pivot.x, 0.0f});
        local.y -= height;
        c->SetLocalPosition(local);
    } else if (pivot.y == 0.0f && atTop) {
        c->SetPivot({pivot.x, 1.0f});
        local.y += height;
        c->SetLocalPosition(local);
    }
}

// The top pivot keeps the existing items in place while the content grows downwards. An empty
// content skips the edge test; otherwise the last child's bottom must lie above the viewport's
// bottom, meaning there is a gap to fill. Children waiting for destruction are still looked at
// here.
GameObject* ScrollLayout::AddBottomItem() {
    ResetPivot(true);
    Transform* c = ContentTransform();
    if (c->childCount() > 0 && !(BottomEdge(RectOfChild(c->childCount() - 1)) > BottomEdge(Viewport())))
        return nullptr;
    return addbottom();
}

// Mirror of AddBottomItem: the bottom pivot lets the content grow upwards, and the first child's
// top must lie below the viewport's top.
GameObject* ScrollLayout::AddTopItem() {
    ResetPivot(false);
    Transform* c = ContentTransform();
    if (c->childCount() > 0 && !(TopEdge(RectOfChild(0)) < TopEdge(Viewport()))) return nullptr;
    return addtop();
}

// Only an item lying wholly above the viewport goes. The top pivot set here is what removetop's
// downward shift relies on.
bool ScrollLayout::RemoveTopItem() {
    ResetPivot(true);
    if (golist.Count() == 0 || !bottomhighertop(RectOfItem(golist.items.front().Get(), "first"), Viewport()))
        return false;
    return removetop();
}

// Only an item lying wholly below the viewport goes, and removebottom's upward shift relies on the
// bottom pivot set here.
bool ScrollLayout::RemoveBottomItem() {
    ResetPivot(false);
    if (golist.Count() == 0 || !toplowerbottom(RectOfItem(golist.items.back().Get(), "last"), Viewport()))
        return false;
    return removebottom();
}

// ---- Edge tests -------------------------------------------------------------------

namespace {

RectTransform* Checked(RectTransform* r, const char* what) {
    if (!r) throw std::invalid_argument(std::string("the ") + what + " rect is missing");
    return r;
}

}  // namespace

bool ScrollLayout::bottomhigherbottom(RectTransform* item, RectTransform* sv) const {
    return BottomEdge(Checked(item, "item")) > BottomEdge(Checked(sv, "viewport"));
}

// With the viewport's top at 600, an item whose bottom is at 620 is out of sight and passes; one
// at exactly 600 does not.
bool ScrollLayout::bottomhighertop(RectTransform* item, RectTransform* sv) const {
    return BottomEdge(Checked(item, "item")) > TopEdge(Checked(sv, "viewport"));
}

bool ScrollLayout::toplower(RectTransform* item, RectTransform* sv) const {
    return TopEdge(Checked(item, "item")) < TopEdge(Checked(sv, "viewport"));
}

bool ScrollLayout::toplowerbottom(RectTransform* item, RectTransform* sv) const {
    return TopEdge(Checked(item, "item")) < BottomEdge(Checked(sv, "viewport"));
}

// A second name for toplowerbottom; both are bound for scripts.
bool ScrollLayout::topbellowbottom(RectTransform* item, RectTransform* sv) const {
    return toplowerbottom(item, sv);
}

// ---- Unconditional changes ----------------------------------------------------------

GameObject* ScrollLayout::MakeItem(std::int32_t& index, int step, bool atTop) {
    // Template and content are fetched before the copy is made, so a missing one throws without
    // leaving a stray object.
    RectTransform* templ = Template();
    RectTransform* parent = ContentRect();
    GameObject* copy = gameObject()->world()->Instantiate(templ->gameObject());
    if (atTop)
        golist.items.insert(golist.items.begin(), engine::Ref<GameObject>(copy));
    else
        golist.items.emplace_back(copy);
    // The renderer is a script: it may destroy the copy, or this list.
    engine::Ref<GameObject> keep(copy);
    engine::Ref<ScrollLayout> self(this);
    if (itemrender) itemrender(copy, index);
    // index refers to a member of this list, so it must not be touched once the list is gone.
    if (!self) return nullptr;
    // Steps even when the renderer destroyed the copy, so the same item is not offered again by
    // the next addition.
    index += step;
    if (!keep) return nullptr;
    copy->SetActive(true);
    copy->transform()->SetParent(parent, false);
    if (atTop)
        copy->transform()->SetAsFirstSibling();
    else
        copy->transform()->SetAsLastSibling();
    return copy;
}

GameObject* ScrollLayout::addbottom() {
    if (bottomindex >= ItemCount) return nullptr;
    return MakeItem(bottomindex, +1, false);
}

GameObject* ScrollLayout::addtop() {
    if (topindex < 0) return nullptr;
    return MakeItem(topindex, -1, true);
}

// Under the top pivot, losing the first item makes the rest move up by its height plus the
// spacing, and the shift down cancels that: 110 for an item of 100 and a spacing of 10. The
// removed item becomes the next one to add above, so a window starting at item 0 takes topindex
// from -1 to 0.
bool ScrollLayout::removetop() {
    if (golist.Count() == 0)
        throw std::out_of_range(Where() + "removetop: index 0 is out of range (golist is empty)");
    RectTransform* item = RectOfItem(golist.items.front().Get(), "first");
    const float step = item->rect().height + Spacing();
    ++topindex;
    Shift(ContentRect(), -step);
    golist.items.erase(golist.items.begin());
    Discard(item->gameObject());
    return true;
}

// The reverse of removetop: under the bottom pivot the remaining items would sink, so the content
// is shifted up. With items 0 to 4 shown, bottomindex goes from 5 to 4 and item 4 is the next to
// add below.
bool ScrollLayout::removebottom() {
    if (golist.Count() == 0)
        throw std::out_of_range(Where() + "removebottom: index -1 is out of range (golist is empty)");
    RectTransform* item = RectOfItem(golist.items.back().Get(), "last");
    const float step = item->rect().height + Spacing();
    --bottomindex;
    Shift(ContentRect(), step);
    golist.items.pop_back();
    Discard(item->gameObject());
    return true;
}
