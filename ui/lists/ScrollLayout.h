#pragma once
// A vertical list that does its own dragging: a window of copies of an item
// template, stacked by the content's vertical layout group, out of
// ItemCount items (0-based). A drag movement moves the content with the
// finger and adds at most one copy at the edge being uncovered; the end of
// the drag destroys the copies that left the viewport on the side the list
// went to and moves the content back by their height, so the others stay
// put. The content's pivot flips between its top and bottom edge so that
// changes at one end do not shift the other. Copies are never pooled; a
// removed copy is switched off at once and destroyed at the end of the
// frame (it counts as a child until then).
//
// Set-up (scene): the viewport rect; the content inside it, anchored to
// the viewport's top edge, with a vertical layout group and a
// self-sizing fitter; an item template outside the content (Clear destroys
// every child of the content). Edges come from world corners: an object's
// bottom edge is the height of its lower-left corner, its top edge that of
// its upper-left corner.
//
// The window is items topindex + 1 to bottomindex - 1; both start (and
// Clear leaves them) empty at -1 and 0, so the first InitData renders items
// 0, 1, 2, ...
//
// A missing rect, template, content or layout group, an item in golist
// that is gone and a content child without a rect throw an error naming
// what is missing; removetop and removebottom on an empty list throw
// std::out_of_range and change nothing.

#include <cstdint>
#include <string>

#include "engine/lua/Containers.h"
#include "engine/lua/Delegate.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/PointerEvents.h"

namespace engine {
class RectTransform;
class VerticalLayoutGroup;
}  // namespace engine

class ScrollLayout : public engine::UIBehaviour, public engine::DragHandler, public engine::EndDragHandler {
public:
    using ItemRenderer =
        engine::lua::Delegate<struct ScrollLayoutItemRendererTag, void(engine::GameObject*, std::int32_t)>;
    using ItemList = engine::lua::List<engine::Ref<engine::GameObject>>;

    // Initial windows larger than this are refused: each item is a copy of
    // the template.
    static constexpr std::int32_t kMaxInitialItems = 10000;

    ScrollLayout() = default;
    // A copy keeps the scene's settings (not the scripts' renderer) and
    // starts with an empty window.
    ScrollLayout(const ScrollLayout& other);
    void RemapAfterClone(const engine::CloneMap& map) override;

    engine::Ref<engine::RectTransform> scrollviewrt;       // The viewport (scene).
    engine::Ref<engine::RectTransform> contentrt;          // The content, as a rect (scene).
    engine::Ref<engine::RectTransform> itemrt;             // The item template (scene).
    engine::Ref<engine::Transform> content;                // The content, as a transform (scene).
    engine::Ref<engine::VerticalLayoutGroup> layoutgroup;  // The content's group (scene).
    std::int32_t ItemCount = 0;                            // Number of items.
    ItemRenderer itemrender;                               // Fills a new copy.
    float lastdeltay = 0;                                  // Vertical delta of the last drag movement.
    ItemList golist;                                       // Live copies, top first.
    std::int32_t topindex = -1;                            // Next item to add above; below 0 none.
    std::int32_t bottomindex = 0;                          // Next item to add below; ItemCount or more none.

    // ---- Set-up
    void InitData(std::int32_t count, ItemRenderer renderItem);
    void InitItemRender(ItemRenderer renderItem);
    void InitTotalNum(std::int32_t count);
    // The window from the bottom up, ending at startIndex at the viewport's bottom.
    void InitFromBottom(std::int32_t startIndex);
    void InitFromTop(std::int32_t startIndex);
    void AddToBottom() {}
    // Viewport height over item height, rounded half up.
    std::int32_t InitialCount() const;

    // ---- Dragging
    void OnDrag(engine::PointerEventData& event) override;
    void OnEndDrag(engine::PointerEventData& event) override;
    void move(float pos);
    void ResetPivot(bool atTop);
    engine::GameObject* AddBottomItem();
    bool RemoveTopItem();
    engine::GameObject* AddTopItem();
    bool RemoveBottomItem();

    // ---- Edge tests (strict)
    bool bottomhigherbottom(engine::RectTransform* item, engine::RectTransform* sv) const;
    bool bottomhighertop(engine::RectTransform* item, engine::RectTransform* sv) const;
    bool toplower(engine::RectTransform* item, engine::RectTransform* sv) const;
    bool toplowerbottom(engine::RectTransform* item, engine::RectTransform* sv) const;
    bool topbellowbottom(engine::RectTransform* item, engine::RectTransform* sv) const;

    // ---- Unconditional changes at one end
    engine::GameObject* addtop();
    engine::GameObject* addbottom();
    bool removetop();
    bool removebottom();
    void Clear();
    void DisplayGo(engine::GameObject* go, std::int32_t index);
    void setcontentTop(bool top);

private:
    std::string Where() const;
    engine::RectTransform* Viewport() const;
    engine::RectTransform* ContentRect() const;
    engine::Transform* ContentTransform() const;
    engine::RectTransform* Template() const;
    float Spacing() const;
    engine::RectTransform* RectOfItem(engine::GameObject* item, const char* which) const;
    engine::RectTransform* RectOfChild(int index) const;
    // A copy of the template rendered as `index` (which then steps by
    // `step`), shown under the content at one end.
    engine::GameObject* MakeItem(std::int32_t& index, int step, bool atTop);
    // Moves `t` along its own up axis by `delta` times its world scale.
    static void Shift(engine::Transform* t, float delta);
};
