#pragma once
// A list screen as a scene would hold it, for the demo tool and the
// benchmark: an overlay canvas, a list object of the view's height with a
// scroll view (clamped, no inertia) and the table view, its content
// anchored along the top with a vertical group that sizes rows by their
// layout elements, and an inactive row template (pivot on its top edge)
// with a text. The renderer writes "Item N" into each row's text.

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/controls/ScrollRect.h"
#include "engine/ui/graphics/Text.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"
#include "ui/TableView.h"

namespace uisim {

struct TableSceneSettings {
    float rowHeight = 40;    // The template's preferred height.
    float viewHeight = 200;  // The list's height.
    float spacing = 0;       // Between rows.
};

class TableScene {
public:
    explicit TableScene(const TableSceneSettings& s) {
        using namespace engine;
        auto rect = [](GameObject* go) { return static_cast<RectTransform*>(go->transform()); };
        GameObject* canvasGo = RectTransform::CreateObject("Canvas");
        canvasGo->AddComponent<Canvas>();
        canvas = rect(canvasGo);
        canvas->SetPivot({0, 0});
        canvas->SetSizeDelta({480, s.viewHeight});
        GameObject* listGo = RectTransform::CreateObject("List", canvas);
        listGo->SetActive(false);  // fields first, then the component is created
        list = rect(listGo);
        list->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
        content = rect(RectTransform::CreateObject("Content", list));
        content->SetPlacement({0, 1}, {1, 1}, {0, 0}, {0, 0});
        content->SetPivot({0.5f, 1});
        auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
        group->SetSpacing(s.spacing);
        group->SetChildControlHeight(true);
        group->SetChildForceExpandHeight(false);
        RectTransform* cell = rect(RectTransform::CreateObject("Cell", content));
        cell->SetPivot({0.5f, 1});
        cell->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(s.rowHeight);
        cell->gameObject()->AddComponent<Text>();
        scroll = listGo->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->horizontal = false;
        scroll->inertia = false;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        table = listGo->AddComponent<Brisel::TableView>();
        table->m_cellPrototype = Ref<GameObject>(cell->gameObject());
        listGo->SetActive(true);
        table->SetItemRenderer(Brisel::TableView::ItemRenderer(
            Brisel::TableView::ItemRenderer::MakeTarget([](GameObject* c, int index) {
                if (auto* t = c->GetComponent<Text>()) t->SetText("Item " + std::to_string(index));
            })));
    }

    engine::World world;  // First: it owns everything below.
    engine::RectTransform* canvas = nullptr;
    engine::RectTransform* list = nullptr;
    engine::RectTransform* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
    Brisel::TableView* table = nullptr;
};

}  // namespace uisim
