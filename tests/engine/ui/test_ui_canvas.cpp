// Canvases, sorting layers and render state, graphics and the canvas
// update (layout first, then graphics, on the frame's canvas step).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/ui/canvas/CanvasUpdateRegistry.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Mask.h"
#include "engine/ui/graphics/Shadow.h"
#include "engine/ui/graphics/Text.h"
#include "engine/ui/graphics/VertexHelper.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

namespace {

// Records its rebuilds with the rect size it saw.
class ProbeGraphic : public Graphic {
public:
    std::vector<float> heights;  // Rect height at each geometry rebuild.
    int materials = 0;           // Material hand-overs.

protected:
    // Does not call the base method, so a rebuild leaves nothing but one entry here. The length of
    // heights counts the rebuilds, and the values show whether the layout had already sized the
    // rect.
    void UpdateGeometry() override { heights.push_back(rectTransform()->rect().height); }
    // Counts the call and still runs the base method, since the canvas update test later expects
    // to find the default material on the canvas renderer.
    void UpdateMaterial() override {
        ++materials;
        Graphic::UpdateMaterial();
    }
};

// Leaves nothing of the mesh it is handed.
class EmptyingEffect : public BaseMeshEffect {
public:
    // An empty vertex list on the renderer then proves that the modifier ran, since an Image
    // without it gives four vertices.
    void ModifyMesh(VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace

TEST(UICanvas, SortingLayerRegistryKeepsDefaultFirst) {
    // The registry is static and outlives a test, so it is reset before use and again at the end.
    // Otherwise layers added elsewhere would shift the sizes and positions checked here.
    SortingLayer::Reset();
    ASSERT_EQ(SortingLayer::layers().size(), 1u);
    EXPECT_EQ(SortingLayer::layers()[0].name, "Default");
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    int ui = SortingLayer::Add("UI");
    int top = SortingLayer::Add("Top");
    EXPECT_EQ(SortingLayer::Add("UI"), ui);  // known names keep their id
    EXPECT_EQ(SortingLayer::IDToName(top), "Top");
    // The value is the position in the layer order: Default 0, UI 1, Top 2. Adding UI a second
    // time has not taken a new place.
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(top), 2);
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("UI"), 1);
    // An unknown name gives 0, the id of Default, so the id alone does not tell a caller that the
    // name was missing.
    EXPECT_EQ(SortingLayer::NameToID("missing"), 0);
    EXPECT_EQ(SortingLayer::IDToName(99), "");

    World world;
    auto* renderer = GameObject::Create("r")->AddComponent<MeshRenderer>();
    renderer->SetSortingLayerName("Top");
    renderer->SetSortingOrder(7);
    EXPECT_EQ(renderer->sortingLayerID(), top);
    EXPECT_EQ(renderer->sortingLayerName(), "Top");
    EXPECT_EQ(renderer->sortingOrder(), 7);
    // An unknown name falls back to Default and does not leave the renderer on Top, the layer it
    // had before.
    renderer->SetSortingLayerName("nope");
    EXPECT_EQ(renderer->sortingLayerName(), "Default");

    Canvas* canvas = MakeCanvas()->gameObject()->GetComponent<Canvas>();
    canvas->SetSortingLayerID(ui);
    EXPECT_EQ(canvas->sortingLayerName, "UI");
    // The name is assigned like a field, yet the id has to follow it. Name and id are two views of
    // one setting, so a change through either must be seen through the other.
    canvas->sortingLayerName = "Top";
    EXPECT_EQ(canvas->sortingLayerID(), top);
    SortingLayer::Reset();
}

TEST(UICanvas, MaterialRenderQueueIsKeptInRange) {
    Material m;
    EXPECT_EQ(m.renderQueue(), 2000);
    // The queue is clamped to -1..5000: 3000 passes unchanged, -5 is raised to -1 and 9000 is
    // lowered to 5000.
    for (auto [in, out] : {std::pair{3000, 3000}, {-5, -1}, {9000, 5000}}) {
        m.SetRenderQueue(in);
        EXPECT_EQ(m.renderQueue(), out);
    }
    // The loop has left 5000 in the source, which differs from the default of 2000, so a copy that
    // started afresh would be noticed.
    Material copy(m);
    EXPECT_EQ(copy.renderQueue(), 5000);
}

TEST(UICanvas, ScreenSpaceRootCanvasScalesItsRect) {
    World world;
    RectTransform* root = MakeCanvas();
    Canvas* canvas = root->gameObject()->GetComponent<Canvas>();
    EXPECT_EQ(canvas->renderMode(), RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->referencePixelsPerUnit, 100.0f);
    EXPECT_FALSE(canvas->pixelPerfect);
    canvas->SetScaleFactor(2);
    // The factor goes into x and y, while z stays 1.
    EXPECT_EQ(root->localScale(), Vec3(2, 2, 1));
    // A child canvas is not a root: it inherits the scale instead.
    RectTransform* inner = MakeRect("inner", root, {100, 100});
    Canvas* nested = inner->gameObject()->AddComponent<Canvas>();
    nested->SetScaleFactor(3);
    EXPECT_EQ(inner->localScale(), Vec3(1));
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(nested->rootCanvas(), canvas);
    // World-space canvases keep the scale they were given.
    canvas->SetRenderMode(RenderMode::WorldSpace);
    // Set after the switch to world space, with a value unlike the factors 2 and 4, so that any
    // write to the scale by the next call would show.
    root->SetLocalScale(Vec3(0.01f));
    canvas->SetScaleFactor(4);
    EXPECT_EQ(root->localScale(), Vec3(0.01f));

    LogCapture log;
    // Zero is refused: the factor stays at the 4 set before, and the reason is logged. The capture
    // has to exist before this call to catch the message.
    canvas->SetScaleFactor(0);
    EXPECT_EQ(canvas->scaleFactor(), 4.0f);
    EXPECT_TRUE(log.Contains("scaleFactor must be above 0"));
}

TEST(UICanvas, CanvasUpdateRebuildsLayoutBeforeGraphics) {
    World world;
    RectTransform* content = MakeRect("content", MakeCanvas(), {100, 300}, {0.5f, 1});
    auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    // With expansion on, the group would share the spare height of the 300 high content with the
    // item, and the rebuild would not see 40.
    group->SetChildForceExpandHeight(false);
    RectTransform* item = MakeItem("item", content, 40);
    auto* graphic = item->gameObject()->AddComponent<ProbeGraphic>();
    EXPECT_TRUE(graphic->heights.empty());  // nothing before the frame's canvas step
    world.Tick(0.02f);
    // Rebuilt once, after the group gave the item its height.
    EXPECT_EQ(graphic->heights, (std::vector<float>{40}));
    EXPECT_EQ(graphic->materials, 1);
    world.Tick(0.02f);
    EXPECT_EQ(graphic->heights.size(), 1u);  // clean graphics are left alone

    // Nothing here touches the graphic itself. It becomes dirty when the layout resizes its rect
    // during the tick, and must still be rebuilt in that same tick, which works because graphics
    // come after layout.
    item->gameObject()->GetComponent<LayoutElement>()->SetPreferredHeight(60);
    world.Tick(0.02f);  // resized by the layout, so rebuilt with the new size
    EXPECT_EQ(graphic->heights, (std::vector<float>{40, 60}));
    // Two calls with the same colour before an update lead to one rebuild, so heights grows from
    // two entries to three.
    graphic->SetColor(Color::red());
    graphic->SetColor(Color::red());
    Canvas::ForceUpdateCanvases();  // at once, outside the frame
    EXPECT_EQ(graphic->heights.size(), 3u);
    EXPECT_EQ(graphic->canvasRenderer()->GetMaterial(), Graphic::defaultGraphicMaterial());

    // A disabled graphic is not rebuilt, and hands nothing to drawing.
    graphic->SetEnabled(false);
    // Marked dirty on purpose while disabled: the mark must not lead to a rebuild, so heights
    // stays at three entries.
    graphic->SetVerticesDirty();
    world.Tick(0.02f);
    EXPECT_EQ(graphic->heights.size(), 3u);
    EXPECT_EQ(graphic->canvasRenderer()->GetMaterial(), nullptr);
}

TEST(UICanvas, GraphicsMarkWhatTheirChangesAffect) {
    World world;
    RectTransform* canvas = MakeCanvas();
    auto& registry = CanvasUpdateRegistry::Of(world);
    world.Tick(0.02f);
    Text* text = MakeRect("t", canvas, {100, 20})->gameObject()->AddComponent<Text>();
    Image* image = MakeRect("i", canvas, {10, 10})->gameObject()->AddComponent<Image>();
    // New graphics start out dirty. This tick works that off, so that a pending entry seen later
    // comes from the change of the case at hand.
    world.Tick(0.02f);
    ASSERT_EQ(registry.pendingGraphicCount(), 0u);

    struct Case {
        const char* what;
        std::function<void()> change;
        bool graphicDirty;
    };
    auto material = std::make_shared<Material>("m");
    auto sprite = std::make_shared<Sprite>("icon", 32, 16);
    // The cases run in order and build on each other: "same text" needs the "hello" set just
    // before it, and the second fill amount needs the 0.5 from the first.
    const Case cases[] = {
        {"new text", [&] { text->SetText("hello"); }, true},
        {"same text", [&] { text->SetText("hello"); }, false},
        {"colour", [&] { text->SetColor(Color::blue()); }, true},
        {"material", [&] { text->SetMaterial(material); }, true},
        {"sprite", [&] { image->SetSprite(sprite); }, true},
        {"fill amount", [&] { image->SetFillAmount(0.5f); }, true},
        {"fill amount clamped to the same", [&] { image->SetFillAmount(0.5f); }, false},
        {"rect size",
         [&] {
             // No setter of the image is called. The change of the rect alone has to reach the
             // graphic on the same object.
             image->rectTransform()->SetSizeDelta({20, 20});
         },
         true},
        {"outline added", [&] { image->gameObject()->AddComponent<Outline>(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Read before the tick, because the tick empties the queue and leaves a clean start for
        // the next case.
        EXPECT_EQ(registry.pendingGraphicCount() > 0, c.graphicDirty);
        world.Tick(0.02f);
    }
    EXPECT_EQ(text->material(), material);
    EXPECT_EQ(text->canvasRenderer()->GetMaterial(), material);
    EXPECT_EQ(image->sprite()->rect.width, 32.0f);

    auto* outline = image->gameObject()->GetComponent<Outline>();
    EXPECT_EQ(outline->effectDistance(), Vec2(1, -1));
    EXPECT_EQ(outline->effectColor(), Color(0, 0, 0, 0.5f));
    // The distance is limited per axis: 900 is cut to 600, while -2 is in range and stays.
    outline->SetEffectDistance({900, -2});
    EXPECT_EQ(outline->effectDistance(), Vec2(600, -2));
    // The effect has no queue entry of its own to show; its change marks the image it belongs to,
    // which is the one graphic pending.
    EXPECT_EQ(registry.pendingGraphicCount(), 1u);
    EXPECT_EQ(outline->graphic(), image);
}

TEST(UICanvas, MaskClipsRaycastsOfItsDescendants) {
    World world;
    RectTransform* canvas = MakeCanvas();
    // A 100 x 100 mask at (100..200, 100..200) with a child reaching past it.
    RectTransform* view = MakeRect("view", canvas, {100, 100}, {0, 0}, {100, 100});
    view->gameObject()->AddComponent<Image>();
    Mask* mask = view->gameObject()->AddComponent<Mask>();
    // As wide as the mask but three times as high, so a point can lie in the cell and still be
    // outside the mask.
    RectTransform* cell = MakeRect("cell", view, {100, 300}, {0, 0});
    Image* cellImage = cell->gameObject()->AddComponent<Image>();
    EXPECT_EQ(cellImage->GetComponentInParent<Mask>(), mask);
    EXPECT_TRUE(mask->MaskEnabled());
    EXPECT_TRUE(cellImage->Raycast({150, 150}, nullptr));
    EXPECT_FALSE(cellImage->Raycast({150, 250}, nullptr));  // in the cell, outside the mask
    // The same point that was just refused now hits, which shows that the mask and not the cell's
    // own rect had stopped it.
    mask->SetEnabled(false);
    EXPECT_TRUE(cellImage->Raycast({150, 250}, nullptr));
    EXPECT_FALSE(mask->MaskEnabled());
}

TEST(UICanvas, UIComponentsAreKnownByName) {
    World world;
    GameObject* go = RectTransform::CreateObject("named");
    for (const char* name :
         {"Canvas", "GraphicRaycaster", "EventSystem", "Text", "Image", "RawImage", "Mask", "Outline",
          "Shadow", "LayoutElement", "VerticalLayoutGroup", "HorizontalLayoutGroup", "ContentSizeFitter",
          "Button", "Toggle", "ScrollRect", "CanvasRenderer"}) {
        SCOPED_TRACE(name);
        // The name has to work both ways: it creates the component, and the component created
        // reports the same name. The null check comes in between because NameOf needs an object.
        Component* c = go->AddComponent(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(ComponentTypes::NameOf(*c), name);
    }
}

// A graphic keeps its canvas between hierarchy changes; every kind of change
// above it must be seen.
TEST(UICanvas, GraphicFindsItsCanvasAfterEveryHierarchyChange) {
    World world;
    RectTransform* a = MakeCanvas("A");
    RectTransform* b = MakeCanvas("B");
    RectTransform* panel = MakeRect("panel", a, {100, 100});
    RectTransform* item = MakeRect("item", panel, {10, 10});
    Image* image = item->gameObject()->AddComponent<Image>();
    // Looks at the object itself and does not search its parents, so the expected canvas does not
    // depend on the lookup being tested.
    auto canvasOf = [](RectTransform* r) { return r->gameObject()->GetComponent<Canvas>(); };
    // Shared by the cases through capture by reference: one case sets it and a later one removes
    // that canvas. This is why the expected value is a function, called after the change.
    Canvas* nested = nullptr;
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<Canvas*()> expected;
    };
    const Case cases[] = {
        {"first asked", [] {}, [&] { return canvasOf(a); }},
        {"parent moved to another canvas", [&] { panel->SetParent(b, false); }, [&] { return canvasOf(b); }},
        {"canvas added between",
         [&] { nested = panel->gameObject()->AddComponent<Canvas>(); },
         [&] { return nested; }},
        {"that canvas removed", [&] { panel->gameObject()->RemoveComponent(nested); },
         [&] { return canvasOf(b); }},
        {"canvas added on the object itself",
         [&] { nested = item->gameObject()->AddComponent<Canvas>(); },
         [&] { return nested; }},
        {"and destroyed at the end of the frame",
         [&] {
             // Destroy takes effect at the end of the frame, so the tick is needed before the
             // lookup can fall back to canvas B.
             world.Destroy(nested);
             world.Tick(0.02f);
         },
         [&] { return canvasOf(b); }},
        {"moved out of every canvas", [&] { item->SetParent(nullptr, false); }, [] { return nullptr; }},
        {"moved back", [&] { item->SetParent(panel, false); }, [&] { return canvasOf(b); }},
        {"canvas object destroyed after the panel left it",
         [&] {
             // The panel has to leave first, since the image under it must outlive canvas B.
             panel->SetParent(a, false);
             world.DestroyImmediate(b->gameObject());
         },
         [&] { return canvasOf(a); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Asking after each change also fills the remembered canvas, so the next case starts with
        // an answer that its change has to make invalid.
        EXPECT_EQ(image->canvas(), c.expected());
    }
    // A copy asks for itself, wherever it lands.
    RectTransform* c = MakeCanvas("C");
    // The source already remembers canvas A at this point. If the copy took that over, it would
    // answer A although it sits under C.
    Image* copy = world.Instantiate(item->gameObject(), c)->GetComponent<Image>();
    EXPECT_EQ(copy->canvas(), canvasOf(c));
    EXPECT_EQ(image->canvas(), canvasOf(a));
}

// The graphic remembers its renderer and whether mesh modifiers are there
// until the object's component list changes.
TEST(UICanvas, GraphicSeesRenderersAndModifiersAddedOrRemovedLater) {
    World world;
    Image* image = MakeRect("i", MakeCanvas(), {10, 10})->gameObject()->AddComponent<Image>();
    GameObject* go = image->gameObject();
    world.Tick(0.02f);
    // The test never adds a renderer itself; after the tick the image has one.
    CanvasRenderer* first = go->GetComponent<CanvasRenderer>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->vertices().size(), 4u);

    go->AddComponent<EmptyingEffect>();
    world.Tick(0.02f);
    // The image was first rebuilt without modifiers. Had it kept that answer, the renderer would
    // still hold the four vertices of its quad.
    EXPECT_TRUE(first->vertices().empty());

    go->RemoveComponent(go->GetComponent<EmptyingEffect>());
    // The rebuild below has to provide a new renderer, as no call here adds one. The old pointer
    // is not used again after this.
    go->RemoveComponent(first);
    image->SetVerticesDirty();
    world.Tick(0.02f);
    CanvasRenderer* second = go->GetComponent<CanvasRenderer>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->vertices().size(), 4u);
    EXPECT_EQ(image->canvasRenderer(), second);

    // Takes effect at once: the vertices are gone without another tick.
    image->SetEnabled(false);  // hands nothing to drawing any more
    EXPECT_TRUE(second->vertices().empty());
}
