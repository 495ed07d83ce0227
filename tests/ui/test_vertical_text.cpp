// Vertical text: columns of glyphs, top to bottom, right to left, with the
// test font at size 20 (glyphs 10 wide and 20 tall) in a 60 x 100 rect
// (pivot in the middle): columns of 5 glyphs, at most 3 columns.

#include <gtest/gtest.h>

#include <map>

#include "tests/ui/TextFixture.h"
#include "ui/text/VerticalText.h"

using namespace engine;
using namespace uitest;

namespace {

class VerticalTextTest : public ::testing::Test {
protected:
    VerticalText* Make(Vec2 size = {60, 100}) {
        go = screen.Object("Vertical", size);
        return screen.Styled(go->AddComponent<VerticalText>());
    }
    // Top-left corner of every glyph quad, the end quad left out.
    std::vector<Vec2> Glyphs() {
        screen.Frame();
        const auto& mesh = TextScreen::Mesh(go);
        std::vector<Vec2> out;
        for (std::size_t i = 0; i + 8 <= mesh.size(); i += 4)
            out.emplace_back(mesh[i].position.x, mesh[i].position.y);
        return out;
    }
    // Glyphs per column, columns by x from right to left.
    std::vector<int> Columns() {
        std::map<float, int, std::greater<>> byX;
        for (const Vec2& g : Glyphs())
            ++byX[g.x];
        std::vector<int> out;
        for (const auto& [x, n] : byX)
            out.push_back(n);
        return out;
    }

    TextScreen screen;
    GameObject* go = nullptr;
};

}  // namespace

TEST_F(VerticalTextTest, FullColumnsContinueToTheLeft) {
    Make()->SetText("abcdefg");
    const std::vector<Vec2> g = Glyphs();
    ASSERT_EQ(g.size(), 7u);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(g[static_cast<std::size_t>(k)], Vec2(-10, 50 - 20.0f * k)) << k;
    EXPECT_EQ(g[5], Vec2(-30, 50));  // the new column starts at the top
    EXPECT_EQ(g[6], Vec2(-30, 30));
    EXPECT_EQ(TextScreen::Mesh(go).size(), 7u * 4 + 4);  // the end quad closes the mesh
}

TEST_F(VerticalTextTest, SpacesVanishAndLineFeedsStartColumns) {
    VerticalText* t = Make();
    t->SetText("ab");
    const std::vector<Vec2> plain = Glyphs();
    t->SetText("a b");
    EXPECT_EQ(Glyphs(), plain);
    // An empty paragraph still takes a column: "a" in the first, "b" in the third.
    t->SetText("a\n\nb");
    EXPECT_EQ(Glyphs(), (std::vector<Vec2>{{10, 50}, {-30, 50}}));
    EXPECT_EQ(t->HandleText(u"a\n\nb", t->GetGenerationSettings({0, 100})), 3);
}

TEST_F(VerticalTextTest, HalfAUnitOfToleranceBelowTheColumn) {
    // The fifth glyph's bottom lies 0.4 below a 99.6 rect, 0.6 below a 99.4 one.
    Make({60, 99.6f})->SetText("abcdef");
    EXPECT_EQ(Columns(), (std::vector<int>{5, 1}));
    screen.world.DestroyImmediate(go);
    Make({60, 99.4f})->SetText("abcdef");
    EXPECT_EQ(Columns(), (std::vector<int>{4, 2}));
}

TEST_F(VerticalTextTest, AColumnPastTheWidthIsRefusedWithTheRest) {
    VerticalText* t = Make();
    t->SetText("abcdefghijklmnop\nqr");
    EXPECT_EQ(Columns(), (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(t->HandleText(u"abcdefghijklmnop\nqr", t->GetGenerationSettings({0, 100})), 3);
    // A column wider than the rect leaves only the end quad.
    t->m_Width = 4;
    screen.Frame();
    t->SetAllDirty();
    screen.Frame();
    EXPECT_EQ(TextScreen::Mesh(go).size(), 4u);
}

TEST_F(VerticalTextTest, WidthZeroNeverOverflows) {
    VerticalText* t = Make();
    t->SetVerticalWidth(-3);
    EXPECT_EQ(t->VerticalWidth(), 0);
    t->SetText("abcdefghijklmnop");
    EXPECT_EQ(Columns(), (std::vector<int>{16}));  // every column on one x
}

TEST_F(VerticalTextTest, AlignmentPlacesTheBlockOfColumns) {
    // "abcdefg": where the first glyph of each column lands.
    struct Case {
        TextAnchor anchor;
        Vec2 first, second;
    } cases[] = {
        {TextAnchor::UpperLeft, {-10, 50}, {-30, 50}},  {TextAnchor::UpperCenter, {5, 50}, {-15, 50}},
        {TextAnchor::UpperRight, {20, 50}, {0, 50}},    {TextAnchor::MiddleLeft, {-10, 50}, {-30, 20}},
        {TextAnchor::MiddleCenter, {5, 50}, {-15, 20}}, {TextAnchor::MiddleRight, {20, 50}, {0, 20}},
        {TextAnchor::LowerLeft, {-10, 50}, {-30, -10}}, {TextAnchor::LowerCenter, {5, 50}, {-15, -10}},
        {TextAnchor::LowerRight, {20, 50}, {0, -10}},
    };
    VerticalText* t = Make();
    t->SetText("abcdefg");
    for (const auto& c : cases) {
        t->SetAlignment(c.anchor);
        const std::vector<Vec2> g = Glyphs();
        ASSERT_EQ(g.size(), 7u);
        EXPECT_EQ(g[0], c.first) << static_cast<int>(c.anchor);
        EXPECT_EQ(g[5], c.second) << static_cast<int>(c.anchor);
    }
}

TEST_F(VerticalTextTest, OneColumnKeepsTheGeneratorsPlacement) {
    VerticalText* t = Make();
    t->SetText("abc");
    t->SetAlignment(TextAnchor::MiddleLeft);
    EXPECT_EQ(Glyphs()[0], Vec2(-30, 30));  // centred by the generator, no block shift
    t->SetAlignment(TextAnchor::LowerCenter);
    EXPECT_EQ(Glyphs()[0], Vec2(-5, 10));
}

TEST_F(VerticalTextTest, NoFontNoMesh) {
    VerticalText* t = Make();
    t->SetFont(nullptr);
    t->SetText("abc");
    screen.Frame();
    EXPECT_TRUE(TextScreen::Mesh(go).empty());
}
