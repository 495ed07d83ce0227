// The text generator's contract, which the vertical text and the rich text
// build on: pixels relative to the pivot, quads TL TR BR BL, four vertices
// per 16-bit unit plus an end quad, wrapping, alignment, truncation and
// rich-text tags, all from the test font's metric (advance 0.5 s below
// U+2E80 and s above; ascent 0.8 s, descent 0.2 s).

#include <gtest/gtest.h>

#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextGenerator.h"

using namespace engine;

namespace {

class GeneratorTest : public ::testing::Test {
protected:
    TextGenerationSettings Settings(Vec2 extents, int size = 20) {
        TextGenerationSettings s;
        s.font = font.get();
        s.fontSize = size;
        s.generationExtents = extents;
        s.pivot = Vec2(0.5f);
        return s;
    }
    // Corner c (0 TL, 1 TR, 2 BR, 3 BL) of unit i's quad.
    Vec2 Corner(int i, int c) const {
        const Vec3& p = gen.verts()[static_cast<std::size_t>(4 * i + c)].position;
        return {p.x, p.y};
    }
    FontPtr font = Font::CreateTestFont();
    TextGenerator gen;
};

}  // namespace

TEST_F(GeneratorTest, FourVerticesPerUnitPlusTheEndQuad) {
    struct Case {
        const char16_t* text;
        int vertices;
    } cases[] = {
        {u"", 4},
        {u"a", 8},
        {u"ab cd", 24},                      // the space has its quad
        {u"a\nb", 16},                       // so has the line feed
        {u"<b>x</b>", 36},                   // and every unit of a tag
        {u"\xD840\xDC00", 12},               // a surrogate pair is two units
        {u"<quad name=aa size=30 width=1>", 4 * 30 + 4},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(gen.Populate(c.text, Settings({400, 400})));
        EXPECT_EQ(gen.vertexCount(), c.vertices) << std::u16string(c.text).size();
    }
}

TEST_F(GeneratorTest, QuadsRunTopLeftTopRightBottomRightBottomLeftFromThePivot) {
    // A 100 x 100 rect with the pivot in its middle: the upper-left corner is
    // (-50, 50); a glyph of size 20 is 10 wide and 20 tall.
    gen.Populate(u"ab", Settings({100, 100}));
    EXPECT_EQ(Corner(0, 0), Vec2(-50, 50));
    EXPECT_EQ(Corner(0, 1), Vec2(-40, 50));
    EXPECT_EQ(Corner(0, 2), Vec2(-40, 30));
    EXPECT_EQ(Corner(0, 3), Vec2(-50, 30));
    EXPECT_EQ(Corner(1, 0), Vec2(-40, 50));
    // Pixels are rect units times the scale factor, pivot included.
    TextGenerationSettings s = Settings({100, 100});
    s.scaleFactor = 2;
    s.pivot = Vec2(0, 0);
    gen.Populate(u"a", s);
    EXPECT_EQ(Corner(0, 0), Vec2(0, 200));
    EXPECT_EQ(Corner(0, 2), Vec2(20, 160));
}

TEST_F(GeneratorTest, InvisibleUnitsAreDegenerateAtThePen) {
    gen.Populate(u"a b", Settings({100, 100}));
    // The space sits on the baseline (50 - 16) right after "a".
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Corner(1, c), Vec2(-40, 34));
    EXPECT_EQ(Corner(2, 0), Vec2(-30, 50));
    // Wide characters are a full size across.
    gen.Populate(u"中a", Settings({100, 100}));
    EXPECT_EQ(Corner(1, 0).x, -30);
}

TEST_F(GeneratorTest, LinesBreakAtWordsThenByCharacter) {
    struct Case {
        const char16_t* text;
        float width;
        std::vector<int> lineStarts;
    } cases[] = {
        {u"ab cd", 100, {0}},
        {u"ab cd", 30, {0, 3}},        // "ab " then "cd": the space stays behind
        {u"abcdef", 30, {0, 3}},       // no space: broken by character
        {u"ab\ncd", 100, {0, 3}},      // a line feed always breaks
        {u"ab\n", 100, {0, 3}},        // and a final one opens an empty line
        {u"中文字", 45, {0, 2}},         // CJK breaks between characters
        {u"ab<b>cd</b>", 20, {0, 2}},  // the tag goes down with the glyph after it
        {u"abc", 0, {0, 1, 2}},        // width 0: one glyph per line
    };
    for (const auto& c : cases) {
        gen.Populate(c.text, Settings({c.width, 400}));
        std::vector<int> starts;
        for (const auto& l : gen.lines())
            starts.push_back(l.startCharIdx);
        EXPECT_EQ(starts, c.lineStarts) << "width " << c.width;
    }
}

TEST_F(GeneratorTest, WidthZeroStacksGlyphsOnThePivot) {
    gen.Populate(u"abc", Settings({0, 100}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Corner(i, 0), Vec2(0, 50 - 20.0f * i)) << i;
        EXPECT_EQ(Corner(i, 2), Vec2(10, 30 - 20.0f * i)) << i;
    }
}

TEST_F(GeneratorTest, NineAlignments) {
    // "ab" (20 x 20) in a 100 x 60 rect, pivot in the middle: where its top-left lands.
    struct Case {
        TextAnchor anchor;
        Vec2 topLeft;
    } cases[] = {
        {TextAnchor::UpperLeft, {-50, 30}},   {TextAnchor::UpperCenter, {-10, 30}},
        {TextAnchor::UpperRight, {30, 30}},   {TextAnchor::MiddleLeft, {-50, 10}},
        {TextAnchor::MiddleCenter, {-10, 10}}, {TextAnchor::MiddleRight, {30, 10}},
        {TextAnchor::LowerLeft, {-50, -10}},  {TextAnchor::LowerCenter, {-10, -10}},
        {TextAnchor::LowerRight, {30, -10}},
    };
    for (const auto& c : cases) {
        TextGenerationSettings s = Settings({100, 60});
        s.textAnchor = c.anchor;
        gen.Populate(u"ab", s);
        EXPECT_EQ(Corner(0, 0), c.topLeft) << static_cast<int>(c.anchor);
    }
    // Trailing spaces do not count towards the width that is centred.
    TextGenerationSettings s = Settings({100, 60});
    s.textAnchor = TextAnchor::UpperRight;
    gen.Populate(u"ab  ", s);
    EXPECT_EQ(Corner(0, 0).x, 30);
}

TEST_F(GeneratorTest, TruncationDropsWholeLines) {
    // Three lines of 20 in a rect 50 high: the third does not fit.
    TextGenerationSettings s = Settings({10, 50});
    gen.Populate(u"abc", s);
    EXPECT_EQ(gen.lineCount(), 2);
    EXPECT_EQ(gen.vertexCount(), 4 * 2 + 4);
    EXPECT_LT(gen.vertexCount(), 4 * 3 + 4);
    // Overflow keeps them, and exactly fitting lines stay.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    gen.Populate(u"abc", s);
    EXPECT_EQ(gen.lineCount(), 3);
    s.verticalOverflow = VerticalWrapMode::Truncate;
    s.generationExtents = {10, 60};
    gen.Populate(u"abc", s);
    EXPECT_EQ(gen.lineCount(), 3);
}

TEST_F(GeneratorTest, RichTextTagsAndQuadPlaceholders) {
    // <size> changes the glyph and the line box.
    gen.Populate(u"<size=40>a</size>b", Settings({400, 400}));
    const int a = 9, b = 17;
    EXPECT_EQ(Corner(a, 1).x - Corner(a, 0).x, 20);
    EXPECT_EQ(Corner(a, 0).y - Corner(a, 3).y, 40);
    EXPECT_EQ(Corner(b, 0).y - Corner(b, 3).y, 20);
    EXPECT_EQ(Corner(a, 3).y + 8, Corner(b, 3).y + 4);  // one baseline
    // <color> colours its glyphs only.
    gen.Populate(u"<color=#ff000080>a</color>b", Settings({400, 400}));
    EXPECT_EQ(gen.verts()[4 * 17].color, Color32(255, 0, 0, 128));
    EXPECT_EQ(gen.verts()[4 * 26].color, Color32(255, 255, 255, 255));
    // A quad of size S and width W is S * W wide and S tall, on the tag's first unit.
    gen.Populate(u"x<quad name=aa size=30 width=2>", Settings({400, 400}));
    EXPECT_EQ(Corner(1, 1).x - Corner(1, 0).x, 60);
    EXPECT_EQ(Corner(1, 0).y - Corner(1, 3).y, 30);
    EXPECT_EQ(Corner(2, 0), Corner(2, 3));
    // Not markup: an unmatched closing tag, a bad value, rich text off.
    for (const char16_t* literal : {u"</b>", u"<size=x>", u"<color=nope>"}) {
        gen.Populate(literal, Settings({400, 400}));
        EXPECT_NE(Corner(0, 0), Corner(0, 2)) << std::u16string(literal).size();
    }
    TextGenerationSettings plain = Settings({400, 400});
    plain.richText = false;
    gen.Populate(u"<b>", plain);
    EXPECT_NE(Corner(0, 0), Corner(0, 2));
}

TEST_F(GeneratorTest, PreferredSizesAndBestFit) {
    TextGenerationSettings s = Settings({30, 0});
    EXPECT_EQ(gen.GetPreferredWidth(u"ab cd", s), 50);
    EXPECT_EQ(gen.GetPreferredHeight(u"ab cd", s), 40);  // wrapped at 30
    EXPECT_EQ(gen.GetPreferredHeight(u"", s), 0);
    s.lineSpacing = 1.5f;
    EXPECT_EQ(gen.GetPreferredHeight(u"a\nb", s), 60);
    // Best fit: the largest size whose lines fit the rect.
    TextGenerationSettings fit = Settings({100, 50});
    fit.resizeTextForBestFit = true;
    fit.resizeTextMinSize = 10;
    fit.resizeTextMaxSize = 40;
    gen.Populate(u"a\nb", fit);
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 25);
    gen.Populate(u"a\nb\nc\nd\ne\nf", fit);
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 10);  // nothing fits: the minimum
}

TEST_F(GeneratorTest, WithoutAFontNothingIsLaidOut) {
    TextGenerationSettings s = Settings({100, 100});
    s.font = nullptr;
    EXPECT_FALSE(gen.Populate(u"abc", s));
    EXPECT_EQ(gen.vertexCount(), 0);
    EXPECT_EQ(gen.GetPreferredWidth(u"abc", s), 0);
}
