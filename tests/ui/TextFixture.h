#pragma once
// A UI screen for the text widgets: an 800 x 600 overlay canvas (scale 1,
// its lower-left corner at the origin) and text objects under it with the
// test font (advance 0.5 s for Latin, s for CJK; a line s tall).

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Text.h"

namespace uitest {

class TextScreen {
public:
    TextScreen() {
        engine::GameObject* go = engine::RectTransform::CreateObject("Canvas");
        canvas = engine::RectTransform::Of(go->transform());
        canvas->SetPivot({0, 0});
        canvas->SetSizeDelta({800, 600});
        go->AddComponent<engine::Canvas>();
    }

    // A UI object of `size` in the canvas's middle, pivot (0.5, 0.5);
    // inactive when asked, so fields can be set before it is created.
    engine::GameObject* Object(const std::string& name, engine::Vec2 size, bool active = true,
                               engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::RectTransform::CreateObject(name, parent ? parent : canvas);
        if (!active) go->SetActive(false);
        engine::RectTransform::Of(go->transform())->SetSizeDelta(size);
        return go;
    }
    // Gives a text component the test font at `size`.
    template <class T>
    T* Styled(T* text, int size = 20) {
        text->SetFont(font);
        text->SetFontSize(size);
        return text;
    }

    void Frame(float dt = 1.0f / 30) { world.Tick(dt); }

    // The mesh the graphic on `go` built last.
    static const std::vector<engine::UIVertex>& Mesh(engine::GameObject* go) {
        return go->GetComponent<engine::CanvasRenderer>()->vertices();
    }

    engine::World world;
    engine::RectTransform* canvas = nullptr;
    engine::FontPtr font = engine::Font::CreateTestFont();
};

}  // namespace uitest
