// The attribute codec: text forms both ways, the write-if-different rules,
// the failures of required values and the report format.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "tools/effects/codec/Attrs.h"

namespace {

using Effector::AttrFormatError;
using Effector::Attrs;

// Read, Fresh and Markup share one document, and Read and Fresh both reset it. An Attrs from an
// earlier call therefore points into a tree that is gone, so a test finishes with one before
// asking for the next.
class AttrsTest : public ::testing::Test {
protected:
    // An element <e .../> with the given attribute markup.
    Attrs Read(const std::string& attributes) {
        doc.reset();
        const std::string text = "<e " + attributes + "/>";
        // This is EXPECT rather than ASSERT because gtest's fatal checks need a function that
        // returns void.
        EXPECT_TRUE(doc.load_string(text.c_str()));
        return Attrs(doc.first_child(), "");
    }
    Attrs Fresh() {
        doc.reset();
        return Attrs(doc.append_child("e"), "");
    }
    std::string Markup() const { return Attrs::QuotedMarkup(doc.first_child()); }
    pugi::xml_document doc;
};

// The tie 0.0625 goes up to 0.063, trailing zeros are dropped, -0.0001 rounds to a plain "0"
// without a minus sign, and 1e9 is written without an exponent.
TEST_F(AttrsTest, FloatsAreWrittenWithAtMostThreeDecimals) {
    const struct {
        float v;
        const char* text;
    } cases[] = {
        {0.12345f, "0.123"}, {2.0f, "2"},     {-0.5f, "-0.5"},   {-0.125f, "-0.125"}, {0.0625f, "0.063"},
        {-0.0001f, "0"},     {1234.5f, "1234.5"}, {0.2f, "0.2"}, {1e9f, "1000000000"},
    };
    for (const auto& c : cases) {
        Attrs a = Fresh();
        a.SetFloat("f", c.v);
        EXPECT_EQ(a.GetStr("f"), c.text) << c.v;
    }
}

TEST_F(AttrsTest, WriteIfDifferentSkipsOnlyWhatEqualsTheDefault) {
    const struct {
        float v;
        bool written;
        // The comparison has a tolerance: 0.20005 is 0.00005 from the default and is skipped,
        // while 0.2002 is 0.0002 away and is written. It compares values, not rounded texts, so
        // 0.2002 is stored although it comes out as "0.2".
        const char* text;
    } floats[] = {{0.2f, false, ""}, {0.20005f, false, ""}, {0.2002f, true, "0.2"}, {0.1f, true, "0.1"}};
    for (const auto& c : floats) {
        Attrs a = Fresh();
        a.SetFloatIf("f", c.v, 0.2f);
        // GetStr gives "" for an absent attribute as well, so only HasAttr proves that nothing was
        // written.
        EXPECT_EQ(a.HasAttr("f"), c.written) << c.v;
        EXPECT_EQ(a.GetStr("f"), c.text) << c.v;
    }
    Attrs a = Fresh();
    a.SetIntIf("i", 3, 3);
    a.SetBoolIf("b", true, true);
    a.SetStrIf("s", "x", "x");
    a.SetStrIf("n", std::nullopt, std::nullopt);
    EXPECT_EQ(Markup(), "<e/>");
    a.SetIntIf("i", 4, 3);
    a.SetBoolIf("b", false, true);
    a.SetStrIf("s", "X", "x");       // case counts
    a.SetStrIf("n", std::nullopt, "");  // an absent text differs from ""
    EXPECT_EQ(Markup(), "<e i=\"4\" b=\"False\" s=\"X\" n=\"\"/>");
}

TEST_F(AttrsTest, SettingAnAttributeAgainReplacesItInPlace) {
    Attrs a = Fresh();
    a.SetInt("a", 1);
    a.SetStr("b", "x");
    a.SetInt("a", -12);
    a.Remove("b");
    a.Remove("absent");
    EXPECT_EQ(Markup(), "<e a=\"-12\"/>");
}

TEST_F(AttrsTest, VectorsAreThreeFloatsJoinedByCommas) {
    Attrs w = Fresh();
    w.SetVector3("v", engine::Vec3(0.0f, 1.5f, -2.0f));
    EXPECT_EQ(w.GetStr("v"), "0,1.5,-2");

    // The default shares no component with the parsed values, so a partly parsed vector cannot
    // pass for it.
    const engine::Vec3 def(7.0f, 8.0f, 9.0f);
    // Components after the third are ignored, so "1,2,3,4" reads as (1, 2, 3).
    EXPECT_EQ(Read("v=\"1,2,3,4\"").GetVector3Def("v", def), engine::Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Read("v=\" 1.5 ,-2,3e1\"").GetVector3("v"), engine::Vec3(1.5f, -2.0f, 30.0f));
    // For a vector with a default, an empty text counts as absent. The required getter below
    // throws for both.
    EXPECT_EQ(Read("v=\"\"").GetVector3Def("v", def), def);
    EXPECT_EQ(Read("").GetVector3Def("v", def), def);
    for (const char* bad : {"v=\"1,2\"", "v=\"1,x,3\"", "v=\"1,,3\"", "", "v=\"\""}) {
        // Reading happens outside EXPECT_THROW, so only an exception from the getter itself
        // satisfies the check.
        Attrs a = Read(bad);
        EXPECT_THROW(a.GetVector3("v"), AttrFormatError) << bad;
    }
    // Too few components is a malformed value, not a missing one, so the default does not rescue
    // it.
    Attrs a = Read("v=\"1,2\"");
    EXPECT_THROW(a.GetVector3Def("v", def), AttrFormatError);
}

// Unlike the number getters, GetBool does not throw: a missing or unreadable value gives false and
// one logged error. Blanks around the word are accepted, but "1" is not a boolean here.
TEST_F(AttrsTest, BooleansReadInAnyCaseAndReportTheRest) {
    const struct {
        const char* markup;
        bool value;
        bool reported;
    } cases[] = {
        {"b=\" true \"", true, false}, {"b=\"TRUE\"", true, false}, {"b=\" False \"", false, false},
        {"b=\"yes\"", false, true},    {"b=\"\"", false, true},     {"", false, true},
        {"b=\"1\"", false, true},
    };
    for (const auto& c : cases) {
        Attrs a = Read(c.markup);
        engine::LogCapture log;
        EXPECT_EQ(a.GetBool("b"), c.value) << c.markup;
        EXPECT_EQ(log.Texts(engine::LogType::Error).size(), c.reported ? 1u : 0u) << c.markup;
    }
    // The report: the failure's text, a blank, the file name (here none), then the element.
    Attrs a = Read("b=\"yes\"");
    engine::LogCapture log;
    a.GetBool("b");
    // at(0) throws when nothing was logged, which fails the test instead of reading past the end.
    const std::string line = log.Texts(engine::LogType::Error).at(0);
    EXPECT_NE(line.find("\"yes\""), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" (<e b=\"yes\"/>)")) << line;
    // With a default, only a present attribute is parsed.
    Attrs absent = Read("");
    EXPECT_TRUE(absent.GetBoolDef("b", true));
    Attrs w = Fresh();
    w.SetBool("t", true);
    w.SetBool("f", false);
    // The written forms are capitalised, and the case-insensitive reader takes them back.
    EXPECT_EQ(Markup(), "<e t=\"True\" f=\"False\"/>");
}

TEST_F(AttrsTest, TextsAndTheirDefaults) {
    Attrs a = Read("s=\"\" t=\"stand\"");
    EXPECT_EQ(a.GetStr("absent"), "");
    // An empty text is a value of its own and wins over the default, unlike an empty vector.
    EXPECT_EQ(a.GetStrDef("s", "def"), "");
    EXPECT_EQ(a.GetStrDef("absent", "def"), "def");
    EXPECT_EQ(a.GetStr("t"), "stand");
    EXPECT_TRUE(a.HasAttr("s"));
    EXPECT_FALSE(a.HasAttr("absent"));
}

TEST_F(AttrsTest, IntegersAndFloatsParseOrFailNamingTheAttribute) {
    EXPECT_EQ(Read("i=\" -12 \"").GetInt("i"), -12);
    EXPECT_EQ(Read("i=\"+7\"").GetInt("i"), 7);
    // This is the largest 32-bit value; one more, 2147483648, is among the failures below instead
    // of wrapping around.
    EXPECT_EQ(Read("i=\"2147483647\"").GetInt("i"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Read("").GetIntDef("i", 5), 5);
    EXPECT_FLOAT_EQ(Read("f=\" 0.25 \"").GetFloat("f"), 0.25f);
    EXPECT_FLOAT_EQ(Read("f=\"-.5\"").GetFloat("f"), -0.5f);
    EXPECT_FLOAT_EQ(Read("f=\"1e3\"").GetFloat("f"), 1000.0f);
    EXPECT_FLOAT_EQ(Read("").GetFloatDef("f", 0.1f), 0.1f);

    // The first entry means no attribute at all, the second an empty one, and both fail. One
    // leading plus is accepted above, but "+-1" is not, nor are hexadecimal digits or a blank
    // inside the number.
    for (const char* bad : {"", "i=\"\"", "i=\"1.5\"", "i=\"2147483648\"", "i=\"1 2\"", "i=\"0x10\"", "i=\"+-1\""}) {
        Attrs a = Read(bad);
        EXPECT_THROW(a.GetInt("i"), AttrFormatError) << bad;
    }
    // "nan" and "inf" are refused although common C parsers take them, and 1e39 is beyond the
    // float range of about 3.4e38. A comma is not a decimal point.
    for (const char* bad : {"", "f=\"\"", "f=\"abc\"", "f=\"nan\"", "f=\"inf\"", "f=\"1e39\"", "f=\"1,5\"", "f=\"++1\""}) {
        Attrs a = Read(bad);
        EXPECT_THROW(a.GetFloat("f"), AttrFormatError) << bad;
    }
    // A present but malformed value fails with or without a default.
    Attrs bad = Read("i=\"x\" f=\"y\"");
    EXPECT_THROW(bad.GetIntDef("i", 0), AttrFormatError);
    EXPECT_THROW(bad.GetFloatDef("f", 0.0f), AttrFormatError);
    // EXPECT_THROW could not inspect the exception, so it is caught by hand, and ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        Attrs a = Read("time=\"abc\"");
        a.file = "fx/1001_fire.xml";
        a.GetFloat("time");
        ADD_FAILURE();
    } catch (const AttrFormatError& e) {
        EXPECT_EQ(e.attribute(), "time");
        EXPECT_EQ(std::string(e.what()),
                  "the attribute \"time\" is not a number: \"abc\" fx/1001_fire.xml(<e time=\"abc\"/>)");
    }
}

TEST_F(AttrsTest, ListsOfIntegersAndTexts) {
    Attrs w = Fresh();
    w.SetListInt("ids", {101, 102, 103});
    w.SetListInt("none", {});
    // Texts are joined without escaping, so the single text "a,b" is read back below as two.
    w.SetListString("names", {"a,b"});
    EXPECT_EQ(Markup(), "<e ids=\"101,102,103\" none=\"\" names=\"a,b\"/>");
    EXPECT_EQ(w.GetListInt("ids"), (std::vector<std::int32_t>{101, 102, 103}));
    EXPECT_TRUE(w.GetListInt("none").empty());
    EXPECT_TRUE(w.GetListInt("absent").empty());
    EXPECT_EQ(w.GetListString("names"), (std::vector<std::string>{"a", "b"}));
    // Each comma separates two items, so ",a," has three with empty ends, yet a wholly empty text
    // gives no items rather than one empty one.
    EXPECT_EQ(Attrs::string2listString(",a,"), (std::vector<std::string>{"", "a", ""}));
    EXPECT_TRUE(Attrs::string2listString("").empty());

    Attrs bad = Read("ids=\"1,,2\"");
    EXPECT_THROW(bad.GetListInt("ids"), AttrFormatError);
    EXPECT_THROW(Attrs::string2listInt("1,x"), AttrFormatError);
    // A lone comma means two empty items, which a text list allows but an integer list rejects.
    EXPECT_THROW(Attrs::string2listInt(","), AttrFormatError);
}

TEST_F(AttrsTest, ReportsQuoteABoundedPieceOfALargeElement) {
    std::string text = "<e k=\"v\">";
    // The thousand children bring the markup to 11903 characters, so that it has to be cut.
    for (int i = 0; i < 1000; ++i) text += "<c n=\"" + std::to_string(i) + "\"/>";
    text += "</e>";
    doc.reset();
    ASSERT_TRUE(doc.load_string(text.c_str()));
    const std::string quoted = Attrs::QuotedMarkup(doc.first_child());
    // The extra 3 bytes are the "..." put after the cut.
    EXPECT_LE(quoted.size(), Attrs::kQuotedBytes + 3);
    EXPECT_TRUE(quoted.starts_with("<e k=\"v\"><c n=\"0\"/>")) << quoted;
    EXPECT_TRUE(quoted.ends_with("...")) << quoted;
    // A small element is quoted whole, text and comments included.
    doc.reset();
    // pugixml drops comments by default, so parse_comments is needed for the comment to be in the
    // tree at all.
    ASSERT_TRUE(doc.load_string("<e a=\"1\">x<!--c--><f/></e>", pugi::parse_default | pugi::parse_comments));
    EXPECT_EQ(Attrs::QuotedMarkup(doc.first_child()), "<e a=\"1\">x<!--c--><f/></e>");
}

}  // namespace
