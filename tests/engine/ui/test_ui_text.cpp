// The UI text on a canvas and the mesh pipeline of every graphic: the
// graphic's vertices, then the enabled mesh modifiers in component order,
// the result kept on the canvas renderer; the text's mesh in rect units
// without the generator's end quad, its settings and preferred sizes.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Shadow.h"
#include "engine/ui/graphics/Text.h"
#include "engine/ui/graphics/VertexHelper.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

namespace {

// Moves every vertex by `dx` and notes its turn.
class Nudge : public BaseMeshEffect {
public:
    float dx = 1;                           // Added to x.
    std::vector<int>* order = nullptr;      // Where the turn is noted.
    int id = 0;                             // Noted turn.
    void ModifyMesh(VertexHelper& vh) override {
        if (order) order->push_back(id);
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            UIVertex v;
            vh.PopulateUIVertex(v, i);
            v.position.x += dx;
            vh.SetUIVertex(v, i);
        }
    }
};

struct TextScene {
    World world;
    RectTransform* canvas = MakeCanvas();
    RectTransform* rect = MakeRect("Label", canvas, {100, 40});
    Text* text = rect->gameObject()->AddComponent<Text>();
    TextScene() {
        text->SetFont(Font::CreateTestFont());
        text->SetFontSize(20);
    }
    const std::vector<UIVertex>& Mesh() { return text->GetComponent<CanvasRenderer>()->vertices(); }
};

}  // namespace

TEST(UIText, MeshHoldsFourVerticesPerUnitInRectUnits) {
    TextScene s;
    s.text->SetText("ab");
    s.world.Tick(0.1f);
    ASSERT_EQ(s.Mesh().size(), 8u);  // the end quad is not drawn
    EXPECT_EQ(s.Mesh()[0].position, Vec3(-50, 20, 0));
    EXPECT_EQ(s.Mesh()[6].position, Vec3(-30, 0, 0));
    EXPECT_EQ(s.text->GetComponent<CanvasRenderer>()->indices().size(), 12u);

    // A canvas scale makes the generator work in more pixels, but the mesh
    // stays in rect units.
    s.canvas->gameObject()->GetComponent<Canvas>()->SetScaleFactor(2);
    EXPECT_EQ(s.text->pixelsPerUnit(), 2);
    s.text->SetAllDirty();
    s.world.Tick(0.1f);
    EXPECT_EQ(s.Mesh()[0].position, Vec3(-50, 20, 0));
    EXPECT_EQ(s.text->cachedTextGenerator().verts()[0].position, Vec3(-100, 40, 0));
}

TEST(UIText, NoFontDrawsNothingAndSettingsRebuild) {
    TextScene s;
    s.text->SetFont(nullptr);
    s.text->SetText("ab");
    s.world.Tick(0.1f);
    EXPECT_TRUE(s.Mesh().empty());
    s.text->SetFont(Font::CreateTestFont());
    s.world.Tick(0.1f);
    EXPECT_EQ(s.Mesh().size(), 8u);
    s.text->SetAlignment(TextAnchor::UpperRight);
    s.world.Tick(0.1f);
    EXPECT_EQ(s.Mesh()[0].position.x, 30);
    s.text->SetColor(Color(1, 0, 0, 1));
    s.world.Tick(0.1f);
    EXPECT_EQ(s.Mesh()[0].color, Color32(255, 0, 0, 255));
}

TEST(UIText, PixelPerfectCanvasSnapsTheFirstVertex) {
    TextScene s;
    s.rect->SetAnchoredPosition({0.25f, 0});
    s.text->SetText("a");
    s.world.Tick(0.1f);
    EXPECT_FLOAT_EQ(s.Mesh()[0].position.x, -50);
    s.canvas->gameObject()->GetComponent<Canvas>()->pixelPerfect = true;
    s.text->SetAllDirty();
    s.world.Tick(0.1f);
    // The canvas's origin is at its lower-left corner: the rect sits at
    // x = 400.25, so the text moves 0.25 back onto a whole pixel.
    EXPECT_FLOAT_EQ(s.Mesh()[0].position.x, -50.25f);
}

TEST(UIText, PreferredSizesFollowTheText) {
    TextScene s;
    s.text->SetText("ab cd ef");
    EXPECT_EQ(s.text->preferredWidth(), 80);
    EXPECT_EQ(s.text->preferredHeight(), 20);
    s.rect->SetSizeDelta({30, 40});
    EXPECT_EQ(s.text->preferredHeight(), 60);  // wrapped at the rect width
    // A content size fitter takes them as the text's layout element.
    auto* fitter = s.rect->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    s.world.Tick(0.1f);
    EXPECT_EQ(s.rect->rect().width, 80);
}

TEST(UIText, PreferredSizesFollowEveryChangeAfterAMeasure) {
    // The sizes are kept between layout queries: each change below moves one
    // of them, and the text must give what a fresh measure gives.
    TextScene s;
    s.text->SetText("ab cd ef");
    s.rect->SetSizeDelta({30, 40});
    auto fresh = [&](bool height) {
        TextGenerator gen;
        const float w = s.rect->rect().width;
        const TextGenerationSettings st = s.text->GetGenerationSettings({height ? w : 0.0f, 0.0f});
        return (height ? gen.GetPreferredHeight(s.text->textU16(), st) : gen.GetPreferredWidth(s.text->textU16(), st)) /
               st.scaleFactor;
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"text", [&] { s.text->SetText("abcdef gh"); }},
        {"font size", [&] { s.text->SetFontSize(30); }},
        {"line spacing", [&] { s.text->SetLineSpacing(1.5f); }},
        {"overflow", [&] { s.text->SetHorizontalOverflow(HorizontalWrapMode::Overflow); }},
        {"wrap again", [&] { s.text->SetHorizontalOverflow(HorizontalWrapMode::Wrap); }},
        {"rect width", [&] { s.rect->SetSizeDelta({55, 40}); }},
        {"rich text", [&] {
             s.text->SetText("<size=40>ab</size> cd");
             s.text->SetSupportRichText(false);
         }},
        {"no font", [&] { s.text->SetFont(nullptr); }},
        {"font again", [&] { s.text->SetFont(Font::CreateTestFont()); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const float width = s.text->preferredWidth(), height = s.text->preferredHeight();
        c.change();
        EXPECT_TRUE(fresh(false) != width || fresh(true) != height);
        EXPECT_EQ(s.text->preferredWidth(), fresh(false));
        EXPECT_EQ(s.text->preferredHeight(), fresh(true));
    }
}

TEST(MeshPipeline, ModifiersRunInComponentOrderWhenEnabled) {
    TextScene s;
    std::vector<int> order;
    auto* first = s.rect->gameObject()->AddComponent<Nudge>();
    auto* second = s.rect->gameObject()->AddComponent<Nudge>();
    first->order = second->order = &order;
    first->id = 1;
    second->id = 2;
    second->dx = 10;
    s.text->SetText("a");
    s.world.Tick(0.1f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.Mesh()[0].position.x, -50 + 11);
    second->SetEnabled(false);  // rebuilds the graphic without it
    order.clear();
    s.world.Tick(0.1f);
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_EQ(s.Mesh()[0].position.x, -49);
}

TEST(MeshPipeline, AnImageDrawsItsRectAsOneQuad) {
    World world;
    RectTransform* canvas = MakeCanvas();
    RectTransform* rect = MakeRect("Icon", canvas, {40, 20}, {0.5f, 0.5f});
    auto* image = rect->gameObject()->AddComponent<Image>();
    image->SetColor(Color(0, 0, 1, 1));
    world.Tick(0.1f);
    const auto& mesh = image->GetComponent<CanvasRenderer>()->vertices();
    ASSERT_EQ(mesh.size(), 4u);
    EXPECT_EQ(mesh[0].position, Vec3(-20, -10, 0));
    EXPECT_EQ(mesh[2].position, Vec3(20, 10, 0));
    EXPECT_EQ(mesh[0].color, Color32(0, 0, 255, 255));
    image->SetEnabled(false);
    EXPECT_TRUE(image->GetComponent<CanvasRenderer>()->vertices().empty());
}

TEST(VertexHelperTest, IndicesAreCheckedAndStreamsRoundTrip) {
    VertexHelper vh;
    UIVertex v;
    EXPECT_THROW(vh.PopulateUIVertex(v, 0), std::out_of_range);
    std::array<UIVertex, 4> quad;
    for (int i = 0; i < 4; ++i)
        quad[static_cast<std::size_t>(i)].position = Vec3(static_cast<float>(i), 0, 0);
    vh.AddUIVertexQuad(quad);
    EXPECT_EQ(vh.currentVertCount(), 4);
    EXPECT_EQ(vh.currentIndexCount(), 6);
    EXPECT_THROW(vh.PopulateUIVertex(v, 4), std::out_of_range);
    EXPECT_THROW(vh.PopulateUIVertex(v, -1), std::out_of_range);
    EXPECT_THROW(vh.SetUIVertex(v, 4), std::out_of_range);
    EXPECT_THROW(vh.AddTriangle(0, 1, 4), std::out_of_range);
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 6u);
    EXPECT_EQ(stream[3].position.x, 2);  // second triangle 2-3-0
    VertexHelper copy;
    copy.AddUIVertexTriangleStream(stream);
    EXPECT_EQ(copy.currentVertCount(), 6);
    EXPECT_EQ(copy.currentIndexCount(), 6);
    vh.Clear();
    EXPECT_EQ(vh.currentVertCount(), 0);
}

TEST(Color32Test, LerpTruncatesAndClamps) {
    const Color32 black(0, 0, 0, 255), white(255, 255, 255, 255);
    EXPECT_EQ(Lerp(black, white, 0.5f), Color32(127, 127, 127, 255));
    EXPECT_EQ(Lerp(white, black, 0.5f), Color32(127, 127, 127, 255));
    EXPECT_EQ(Lerp(black, white, 2.0f), white);
    EXPECT_EQ(Lerp(black, white, -1.0f), black);
    EXPECT_EQ(ToColor32(Color(1, 0.5f, 0, 1)), Color32(255, 128, 0, 255));
}
