#pragma once
// The screens the drag-grown list and the pagers expect, built as a scene
// would hold them, for the demo tool and the tests. Each goes into the
// current world under an 800 x 600 overlay canvas with a raycaster, whose
// local units are screen pixels from the bottom-left, so a screen point
// hits what is drawn there. Components are added to inactive objects and
// switched on once their scene fields are set, as a scene load does.
//
//   MakeDragList     a viewport at (100, 50) with a ScrollLayout, its
//                    content anchored to the viewport's top with a vertical
//                    group and a fitter, and an inactive item template
//                    (with a text) beside the viewport;
//   MakePager        a horizontal scroll view at (100, 100) with Pages
//                    after it, its content laying pages out side by side
//                    with a fitter, the page template (a child "Text")
//                    first;
//   MakePagerStrip   a DragPage rect at (100, 100) over a strip of pages
//                    ("Page0", ...) with a horizontal group;
//   MakeSnapPager    a horizontal scroll view at (100, 100) with a
//                    ScrollPage after it over pages side by side, and a row
//                    of tabs, each an image with a SpriteList of the two
//                    shared sprites "dot" and "dot_current".

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/controls/ScrollRect.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Sprite.h"
#include "engine/ui/graphics/Text.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"
#include "ui/lists/ScrollLayout.h"
#include "ui/pagers/DragPage.h"
#include "ui/pagers/Pages.h"
#include "ui/pagers/ScrollPage.h"
#include "ui/pagers/SpriteList.h"

namespace uisim {

inline engine::RectTransform* RectOf(engine::GameObject* go) {
    return static_cast<engine::RectTransform*>(go->transform());
}

// A rect of `size` with its lower-left corner at `pos` in its parent's
// lower-left corner.
inline engine::RectTransform* MakeBox(const std::string& name, engine::Transform* parent, engine::Vec2 size,
                                      engine::Vec2 pos = {0, 0}, engine::Vec2 pivot = {0, 0}) {
    engine::RectTransform* r = RectOf(engine::RectTransform::CreateObject(name, parent));
    r->SetPlacement({0, 0}, {0, 0}, pos + size * pivot, size);
    r->SetPivot(pivot);
    return r;
}

inline engine::RectTransform* MakeScreen() {
    engine::RectTransform* canvas = RectOf(engine::RectTransform::CreateObject("Canvas"));
    canvas->SetPivot({0, 0});
    canvas->SetSizeDelta({800, 600});
    canvas->gameObject()->AddComponent<engine::Canvas>();
    canvas->gameObject()->AddComponent<engine::GraphicRaycaster>();
    return canvas;
}

// A child named "Text" carrying a text, as page objects have.
inline engine::Text* AddLabel(engine::Transform* parent, const std::string& text) {
    engine::RectTransform* label = RectOf(engine::RectTransform::CreateObject("Text", parent));
    label->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = label->gameObject()->AddComponent<engine::Text>();
    t->SetText(text);
    return t;
}

// ---- The drag-grown list ----------------------------------------------------

struct DragListSettings {
    float viewport = 450;  // The viewport's height.
    float item = 100;      // The template's height.
    float spacing = 0;     // Of the content's group.
    float width = 300;     // Of the viewport.
};

struct DragList {
    engine::RectTransform* canvas = nullptr;
    engine::RectTransform* viewport = nullptr;
    engine::RectTransform* content = nullptr;
    engine::RectTransform* item = nullptr;  // The template.
    engine::VerticalLayoutGroup* group = nullptr;
    ScrollLayout* list = nullptr;
};

inline DragList MakeDragList(const DragListSettings& s = {}) {
    using namespace engine;
    DragList d;
    d.canvas = MakeScreen();
    d.viewport = MakeBox("Viewport", d.canvas, {s.width, s.viewport}, {100, 50});
    d.viewport->gameObject()->SetActive(false);
    d.viewport->gameObject()->AddComponent<Image>();  // catches the pointer
    d.content = RectOf(RectTransform::CreateObject("Content", d.viewport));
    d.content->SetPlacement({0, 1}, {1, 1}, {0, 0}, {0, 0});
    d.content->SetPivot({0.5f, 1});
    d.group = d.content->gameObject()->AddComponent<VerticalLayoutGroup>();
    d.group->SetSpacing(s.spacing);
    d.group->SetChildControlWidth(true);
    d.group->SetChildControlHeight(true);
    d.group->SetChildForceExpandHeight(false);
    d.content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    d.item = MakeBox("Item", d.canvas, {s.width, s.item}, {500, 0});
    d.item->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(s.item);
    d.item->gameObject()->AddComponent<Text>();
    d.item->gameObject()->SetActive(false);
    d.list = d.viewport->gameObject()->AddComponent<ScrollLayout>();
    d.list->scrollviewrt = Ref<RectTransform>(d.viewport);
    d.list->contentrt = Ref<RectTransform>(d.content);
    d.list->itemrt = Ref<RectTransform>(d.item);
    d.list->content = Ref<Transform>(d.content);
    d.list->layoutgroup = Ref<VerticalLayoutGroup>(d.group);
    d.viewport->gameObject()->SetActive(true);
    return d;
}

// ---- The three-slot pager -----------------------------------------------------

struct PagerSettings {
    float width = 300;   // The view's (and each page's) width.
    float height = 200;  // The view's height.
};

struct Pager {
    engine::RectTransform* canvas = nullptr;
    engine::RectTransform* view = nullptr;  // The scroll view's object.
    engine::RectTransform* content = nullptr;
    engine::RectTransform* pageTemplate = nullptr;
    engine::ScrollRect* scroll = nullptr;
    Pages* pages = nullptr;
};

inline Pager MakePager(const PagerSettings& s = {}) {
    using namespace engine;
    Pager p;
    p.canvas = MakeScreen();
    p.view = MakeBox("Pager", p.canvas, {s.width, s.height}, {100, 100});
    p.view->gameObject()->SetActive(false);
    p.view->gameObject()->AddComponent<Image>();
    p.content = RectOf(RectTransform::CreateObject("Content", p.view));
    p.content->SetPlacement({0, 0}, {0, 1}, {0, 0}, {0, 0});
    p.content->SetPivot({0, 0.5f});
    auto* group = p.content->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildControlWidth(true);
    group->SetChildControlHeight(true);
    group->SetChildForceExpandWidth(false);
    p.content->gameObject()->AddComponent<ContentSizeFitter>()->SetHorizontalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    p.pageTemplate = RectOf(RectTransform::CreateObject("Page", p.content));
    p.pageTemplate->gameObject()->AddComponent<LayoutElement>()->SetPreferredWidth(s.width);
    AddLabel(p.pageTemplate, "");
    p.scroll = p.view->gameObject()->AddComponent<ScrollRect>();
    p.scroll->SetContent(p.content);
    p.scroll->vertical = false;
    p.scroll->inertia = false;
    p.scroll->movementType = ScrollRect::MovementType::Elastic;
    p.pages = p.view->gameObject()->AddComponent<Pages>();
    p.pages->pageTemplate = Ref<GameObject>(p.pageTemplate->gameObject());
    p.view->gameObject()->SetActive(true);
    return p;
}

// ---- The page carousel -----------------------------------------------------------

struct PagerStripSettings {
    int pages = 3;       // Pages on the strip.
    float width = 300;   // The component's rect.
    float height = 200;  // The component's rect.
    float spacing = 10;  // Of the strip's group.
};

struct PagerStrip {
    engine::RectTransform* canvas = nullptr;
    engine::RectTransform* view = nullptr;  // The component's rect.
    engine::RectTransform* strip = nullptr;
    std::vector<engine::RectTransform*> pages;  // Page0, Page1, ... as built.
    DragPage* carousel = nullptr;
};

inline PagerStrip MakePagerStrip(const PagerStripSettings& s = {}) {
    using namespace engine;
    PagerStrip c;
    c.canvas = MakeScreen();
    // Pivot on the left edge: the strip's local x 0 shows its first slot.
    c.view = MakeBox("Carousel", c.canvas, {s.width, s.height}, {100, 100}, {0, 0.5f});
    c.view->gameObject()->SetActive(false);
    c.view->gameObject()->AddComponent<Image>();
    c.strip = RectOf(RectTransform::CreateObject("Strip", c.view));
    c.strip->SetPlacement({0, 0.5f}, {0, 0.5f}, {0, 0}, {s.width, s.height});
    c.strip->SetPivot({0, 0.5f});
    auto* group = c.strip->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetSpacing(s.spacing);
    group->SetChildControlWidth(true);
    group->SetChildControlHeight(true);
    group->SetChildForceExpandWidth(false);
    group->SetChildForceExpandHeight(false);
    for (int i = 0; i < s.pages; ++i) {
        RectTransform* page = RectOf(RectTransform::CreateObject("Page" + std::to_string(i), c.strip));
        page->gameObject()->AddComponent<LayoutElement>();
        AddLabel(page, "Page " + std::to_string(i));
        c.pages.push_back(page);
    }
    c.carousel = c.view->gameObject()->AddComponent<DragPage>();
    c.view->gameObject()->SetActive(true);
    return c;
}

// ---- The snap pager ----------------------------------------------------------------

struct SnapPagerSettings {
    int pages = 5;       // Pages and tabs.
    float width = 300;   // The view's (and each page's) width.
    float height = 200;  // The view's height.
};

struct SnapPager {
    engine::RectTransform* canvas = nullptr;
    engine::RectTransform* view = nullptr;  // The scroll view's object.
    engine::RectTransform* content = nullptr;
    std::vector<engine::RectTransform*> tabs;
    engine::SpritePtr normal, current;  // The tabs' sprites 0 and 1, kept alive here.
    engine::ScrollRect* scroll = nullptr;
    ScrollPage* snap = nullptr;
};

inline SnapPager MakeSnapPager(const SnapPagerSettings& s = {}) {
    using namespace engine;
    SnapPager p;
    p.canvas = MakeScreen();
    p.view = MakeBox("SnapPager", p.canvas, {s.width, s.height}, {100, 100});
    p.view->gameObject()->SetActive(false);
    p.view->gameObject()->AddComponent<Image>();
    p.content = RectOf(RectTransform::CreateObject("Content", p.view));
    p.content->SetPlacement({0, 0}, {0, 1}, {0, 0}, {0, 0});
    p.content->SetPivot({0, 0.5f});
    auto* group = p.content->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildControlWidth(true);
    group->SetChildControlHeight(true);
    group->SetChildForceExpandWidth(false);
    p.content->gameObject()->AddComponent<ContentSizeFitter>()->SetHorizontalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < s.pages; ++i) {
        RectTransform* page = RectOf(RectTransform::CreateObject("Page" + std::to_string(i), p.content));
        page->gameObject()->AddComponent<LayoutElement>()->SetPreferredWidth(s.width);
        AddLabel(page, "Page " + std::to_string(i));
    }
    p.normal = std::make_shared<Sprite>("dot", 16, 16);
    p.current = std::make_shared<Sprite>("dot_current", 16, 16);
    RectTransform* row = MakeBox("Tabs", p.canvas, {s.width, 20}, {100, 60});
    for (int i = 0; i < s.pages; ++i) {
        RectTransform* tab =
            MakeBox("Tab" + std::to_string(i), row, {16, 16}, {20.0f * static_cast<float>(i), 2});
        tab->gameObject()->AddComponent<Image>();
        auto* sprites = tab->gameObject()->AddComponent<SpriteList>();
        sprites->Sprites.Add(p.normal);
        sprites->Sprites.Add(p.current);
        sprites->Colors.Add(Color(1, 1, 1, 1));
        sprites->Colors.Add(Color(1, 0.8f, 0, 1));
        p.tabs.push_back(tab);
    }
    p.scroll = p.view->gameObject()->AddComponent<ScrollRect>();
    p.scroll->SetContent(p.content);
    p.scroll->vertical = false;
    p.scroll->inertia = false;
    p.scroll->movementType = ScrollRect::MovementType::Elastic;
    p.snap = p.view->gameObject()->AddComponent<ScrollPage>();
    for (RectTransform* tab : p.tabs)
        p.snap->ImageTabs.Add(Ref<RectTransform>(tab));
    p.view->gameObject()->SetActive(true);
    return p;
}

}  // namespace uisim
