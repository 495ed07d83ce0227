#pragma once
// A table view set up as a scene would have it: a 200 x 200 list with a
// scroll view (vertical, no inertia), its content anchored along the top
// with a vertical group that sizes children by their layout elements, and
// an inactive row template of 40 with its pivot on its top edge. The
// callbacks record what they are called with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/controls/ScrollRect.h"
#include "engine/ui/graphics/Text.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"
#include "ui/TableView.h"

namespace uitest {

// A host callback of type D running `f`.
template <class D, class F>
D Callback(F f) {
    return D(D::MakeTarget(std::move(f)));
}

struct TableOptions {
    bool vertical = true;  // Rows downwards.
    float spacing = 0;     // Of the content's group.
    float rowExtent = 40;  // The template's preferred height (or width).
    float view = 200;      // The list's height (or width).
    int perCell = 1;       // Items per row.
    bool withScrollRect = true;
    bool withGroup = true;
    bool withPrototypeElement = true;
    int subItems = -1;  // Sub-item children of the template; -1: as many as perCell.
};

class TableFixture {
public:
    explicit TableFixture(const TableOptions& o = {}) : opts(o) {
        using namespace engine;
        GameObject* canvasGo = RectTransform::CreateObject("Canvas");
        canvas = Rect(canvasGo);
        canvas->SetPivot({0, 0});
        canvas->SetSizeDelta({800, 600});
        listGo = RectTransform::CreateObject("List", canvas);
        listGo->SetActive(false);  // set up like a scene: fields first, then created
        list = Rect(listGo);
        list->SetSizeDelta(o.vertical ? Vec2(200, o.view) : Vec2(o.view, 200));
        GameObject* contentGo = RectTransform::CreateObject("Content", list);
        content = Rect(contentGo);
        if (o.vertical) {
            content->SetPlacement({0, 1}, {1, 1}, {0, 0}, {0, 0});
            content->SetPivot({0.5f, 1});
        } else {
            content->SetPlacement({0, 0}, {0, 1}, {0, 0}, {0, 0});
            content->SetPivot({0, 0.5f});
        }
        if (o.withGroup) {
            HorizontalOrVerticalLayoutGroup* g = nullptr;
            if (o.vertical)
                g = contentGo->AddComponent<VerticalLayoutGroup>();
            else
                g = contentGo->AddComponent<HorizontalLayoutGroup>();
            g->SetSpacing(o.spacing);
            g->SetChildControlWidth(true);
            g->SetChildControlHeight(true);
            g->SetChildForceExpandWidth(o.vertical);
            g->SetChildForceExpandHeight(!o.vertical);
            group = g;
        }
        GameObject* protoGo = RectTransform::CreateObject("Cell", content);
        prototype = Rect(protoGo);
        prototype->SetPivot(o.vertical ? Vec2(0.5f, 1) : Vec2(0, 0.5f));
        if (o.withPrototypeElement) {
            auto* le = protoGo->AddComponent<LayoutElement>();
            if (o.vertical)
                le->SetPreferredHeight(o.rowExtent);
            else
                le->SetPreferredWidth(o.rowExtent);
        }
        protoGo->AddComponent<Text>();
        const int subs = o.subItems >= 0 ? o.subItems : (o.perCell >= 2 ? o.perCell : 0);
        for (int k = 1; k <= subs; ++k)
            RectTransform::CreateObject("item" + std::to_string(k), prototype)->AddComponent<Text>();
        if (o.withScrollRect) {
            scroll = listGo->AddComponent<ScrollRect>();
            scroll->SetContent(content);
            scroll->horizontal = !o.vertical;
            scroll->vertical = o.vertical;
            scroll->inertia = false;
            scroll->movementType = ScrollRect::MovementType::Unrestricted;
        }
        table = listGo->AddComponent<Brisel::TableView>();
        table->m_cellPrototype = Ref<GameObject>(protoGo);
        table->m_itemCountPerCell = o.perCell;
        table->m_itemNamePrefixInPrototype = "item";
        table->m_isVertical = o.vertical;
    }

    // Creates the component (set-up) and hooks recording callbacks.
    void Start(bool renderer = true, bool cleaner = true) {
        listGo->SetActive(true);
        if (renderer)
            table->SetItemRenderer(
                Callback<Brisel::TableView::ItemRenderer>([this](engine::GameObject* cell, int i) {
                    rendered.push_back(i);
                    renderedCells.push_back(cell);
                    if (auto* t = cell->GetComponent<engine::Text>()) t->SetText("Item " + std::to_string(i));
                }));
        if (cleaner)
            table->SetItemCleaner(
                Callback<Brisel::TableView::ItemCleaner>([this](engine::GameObject* cell, int i) {
                    cleaned.push_back(i);
                    cleanedCells.push_back(cell);
                }));
    }
    void Frame(float dt = 0.05f) { world.Tick(dt); }
    void Clear() {
        rendered.clear();
        renderedCells.clear();
        cleaned.clear();
        cleanedCells.clear();
    }
    // Rows of the live cells in content order (from the map, checked against the children).
    std::vector<int> LiveRows() const {
        std::vector<int> rows;
        const Brisel::Range r = table->visibleRowRange();
        for (int row = r.from; row < r.from + r.count; ++row)
            if (table->GetCellAtRow(row)) rows.push_back(row);
        return rows;
    }
    static engine::RectTransform* Rect(engine::GameObject* go) {
        return static_cast<engine::RectTransform*>(go->transform());
    }

    TableOptions opts;
    // Before the world: its teardown still calls the cleaner.
    std::vector<int> rendered, cleaned;
    std::vector<engine::GameObject*> renderedCells, cleanedCells;
    engine::World world;
    engine::RectTransform* canvas = nullptr;
    engine::GameObject* listGo = nullptr;
    engine::RectTransform* list = nullptr;
    engine::RectTransform* content = nullptr;
    engine::RectTransform* prototype = nullptr;
    engine::HorizontalOrVerticalLayoutGroup* group = nullptr;
    engine::ScrollRect* scroll = nullptr;
    Brisel::TableView* table = nullptr;
};

}  // namespace uitest
