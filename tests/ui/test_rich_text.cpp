// Emoticon codes and rich text: the code registry, link markup and its
// boxes, emoticons over their placeholders at the end of the frame, link
// clicks, and the handling of markup from other players' chat texts.

#include <gtest/gtest.h>

#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/resources/Prefabs.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/VertexHelper.h"
#include "tests/ui/TextFixture.h"
#include "ui/emoticons/AnimateImageRender.h"
#include "ui/emoticons/RichText.h"
#include "ui/emoticons/RichTextProcess.h"

using namespace engine;
using namespace uitest;

namespace {

const char16_t* kQuad = u"<quad name={aa} size=30 width=1 />";

// Log lines holding `needle`.
int Lines(const LogCapture& log, std::string_view needle) {
    int n = 0;
    for (const std::string& t : log.Texts())
        n += t.find(needle) != std::string::npos ? 1 : 0;
    return n;
}

class RichTextTest : public ::testing::Test {
protected:
    RichTextTest() {
        RichTextProcess::ClearRegistry();
        // A UI template, anchors and pivot in its middle.
        GameObject* emoticon = RectTransform::CreateObject("Smile");
        emoticon->AddComponent<Image>();
        Prefabs::Of(screen.world).Register("emoticons/smile", emoticon);
        RichTextProcess::AddAnimateData(u"{aa}", kQuad, "emoticons/smile");
        go = screen.Object("Chat", {400, 100});
        rich = screen.Styled(go->AddComponent<RichText>());
    }
    ~RichTextTest() override { RichTextProcess::ClearRegistry(); }

    std::vector<GameObject*> Emoticons() const {
        std::vector<GameObject*> out;
        for (const auto& ref : rich->animateRender()->m_AnimatesObj)
            out.push_back(ref.Get());
        return out;
    }

    TextScreen screen;
    GameObject* go = nullptr;
    RichText* rich = nullptr;
};

}  // namespace

TEST_F(RichTextTest, ProcessTextReplacesRegisteredCodesOnly) {
    RichTextProcess::AddAnimateData(u"{中文}", u"<quad name={中文} size=20 width=1 />", "emoticons/cn");
    struct Case {
        const char16_t* in;
        std::u16string out;
    } cases[] = {
        {u"x{aa}y{bb}{aa}", u"x" + std::u16string(kQuad) + u"y{bb}" + kQuad},
        {u"{aaa}", u"{aaa}"},  // three characters never match
        {u"{中文}", u"<quad name={中文} size=20 width=1 />"},
        {u"{a}", u"{a}"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RichTextProcess::ProcessText(c.in), c.out) << std::u16string(c.in).size();
}

TEST_F(RichTextTest, ReplacementsApplyCodeByCode) {
    // A replacement holding a code collected after it is replaced again;
    // one collected before it is not.
    RichTextProcess::AddAnimateData(u"{cc}", u"X{dd}X", "p");
    RichTextProcess::AddAnimateData(u"{dd}", u"Y", "p");
    EXPECT_EQ(RichTextProcess::ProcessText(u"{cc}{dd}"), u"XYXY");
    EXPECT_EQ(RichTextProcess::ProcessText(u"{dd}{cc}"), u"YX{dd}X");
}

TEST_F(RichTextTest, RegistrationRules) {
    EXPECT_EQ(RichTextProcess::GetAnimateFilePath(u"{aa}"), "emoticons/smile");
    EXPECT_EQ(RichTextProcess::GetAnimateFilePath(u"{zz}"), std::nullopt);
    EXPECT_THROW(RichTextProcess::AddAnimateData(u"{aa}", u"<other>", "elsewhere"), std::invalid_argument);
    EXPECT_EQ(RichTextProcess::GetAnimateFilePath(u"{aa}"), "emoticons/smile");  // the first stays
    EXPECT_EQ(RichTextProcess::ProcessText(u"{aa}"), kQuad);
    for (auto [k, q, p] : {std::tuple{u"", u"q", "p"}, {u"{bb}", u"", "p"}, {u"{bb}", u"q", ""}}) {
        RichTextProcess::AddAnimateData(k, q, p);
        EXPECT_EQ(RichTextProcess::GetAnimateFilePath(u"{bb}"), std::nullopt);
    }
}

TEST_F(RichTextTest, LinkMarkupBecomesPlainTextAndARecord) {
    rich->SetText("abcd<link id=42>efgh</link>");
    EXPECT_EQ(rich->text(), "abcdefgh");
    ASSERT_EQ(rich->HyperlinkDatas.size(), 1u);
    EXPECT_EQ(rich->HyperlinkDatas[0].id, "42");
    EXPECT_EQ(rich->HyperlinkDatas[0].start, 16);
    EXPECT_EQ(rich->HyperlinkDatas[0].end, 31);
    EXPECT_EQ(RectTransform::Of(go->transform())->rect().height, 20);  // the rect takes the text's height
    screen.Frame();
    ASSERT_EQ(rich->HyperlinkDatas[0].bounds.size(), 1u);
    const Bounds& box = rich->HyperlinkDatas[0].bounds[0];
    EXPECT_EQ(box.min(), Vec3(-160, -10, 0));
    EXPECT_EQ(box.max(), Vec3(-120, 10, 0));

    // Setting the stored text again does nothing; the raw text again is a new text.
    rich->HyperlinkDatas[0].id = "seen";
    rich->SetText("abcdefgh");
    EXPECT_EQ(rich->HyperlinkDatas[0].id, "seen");
    rich->SetText("abcd<link id=42>efgh</link>");
    EXPECT_EQ(rich->HyperlinkDatas[0].id, "42");
}

TEST_F(RichTextTest, AWrappedLinkGetsOneBoxPerLine) {
    RectTransform::Of(go->transform())->SetSizeDelta({60, 100});  // six glyphs a line
    rich->SetText("abcd<link id=7>efgh</link>");
    screen.Frame();
    ASSERT_EQ(rich->HyperlinkDatas[0].bounds.size(), 2u);
    EXPECT_EQ(rich->HyperlinkDatas[0].bounds[0].min().x, -30 + 40);
    EXPECT_EQ(rich->HyperlinkDatas[0].bounds[1].min().x, -30);
}

TEST_F(RichTextTest, EmoticonsSitOnTheirPlaceholdersAfterTheFrame) {
    rich->SetTextU16(u"a" + std::u16string(kQuad) + u"b" + kQuad);
    ASSERT_EQ(rich->animateIndexs.size(), 2u);
    EXPECT_EQ(rich->animateIndexs[0], 4 * 1 + 3);
    ASSERT_EQ(Emoticons().size(), 2u);
    EXPECT_EQ(rich->animatesRoot()->name(), "AnimatesRoot");
    screen.Frame();
    // Line of size 30: the first placeholder's bottom-left corner is (-190, -15).
    GameObject* first = Emoticons()[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RectTransform::Of(first->transform())->rect().size(), Vec2(30, 30));
    EXPECT_EQ(RectTransform::Of(first->transform())->anchoredPosition(), Vec2(-175, 0));
    EXPECT_EQ(RectTransform::Of(Emoticons()[1]->transform())->anchoredPosition().x, -175 + 30 + 10);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(Emoticons()[1]->activeSelf());
    // The placeholder glyph collapsed onto that corner.
    const auto& mesh = TextScreen::Mesh(go);
    for (int c = 4; c < 8; ++c)
        EXPECT_EQ(mesh[static_cast<std::size_t>(c)].position, Vec3(-190, -15, 0)) << c;
}

TEST_F(RichTextTest, ACutOffPlaceholderKeepsItsEmoticonHidden) {
    rich->SetTextU16(std::u16string(kQuad) + u"\n" + kQuad);
    RectTransform::Of(go->transform())->SetSizeDelta({400, 30});  // room for the first line only
    screen.Frame();
    ASSERT_EQ(Emoticons().size(), 2u);
    EXPECT_TRUE(Emoticons()[0]->activeSelf());
    EXPECT_FALSE(Emoticons()[1]->activeSelf());
    // A new text destroys the old emoticons at the end of the frame.
    Ref<GameObject> old = Emoticons()[0];
    rich->SetText("plain");
    EXPECT_TRUE(Emoticons().empty());
    EXPECT_TRUE(old);  // until the end of the frame
    screen.Frame();
    EXPECT_FALSE(old);
}

TEST_F(RichTextTest, APrimaryClickOnALinkCallsBackWithItsId) {
    rich->SetText("abcd<link id=42>efgh</link>");
    screen.Frame();
    std::vector<std::string> clicked;
    auto click = [&](Vec2 local, PointerButton button = PointerButton::Left) {
        PointerEventData e;
        e.button = button;
        e.pressPosition = Vec2(400, 300) + local;  // the text's pivot is the canvas's middle
        rich->OnPointerClick(e);
    };
    click({-140, 0});  // nothing is set yet
    rich->m_OnHyperLinkClick.Set(engine::lua::Action<const std::string&>::MakeTarget(
        [&](const std::string& id) { clicked.push_back(id); }));
    click({-140, 0});
    click({-120, 10});  // the box's corner counts
    click({-140, 0}, PointerButton::Right);
    click({-170, 0});  // "d" is not part of the link
    EXPECT_EQ(clicked, (std::vector<std::string>{"42", "42"}));
    rich->SetEnabled(false);
    click({-140, 0});
    EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(RichTextTest, BadQuadSizesAreSkippedAndTheTextStaysWhole) {
    const std::u16string text = u"x<quad name={aa} size=1.5% width=1>y<quad name={aa} size=\u0663 width=1>z" +
                                std::u16string(kQuad);
    rich->SetTextU16(text);
    EXPECT_EQ(rich->textU16(), text);
    ASSERT_EQ(rich->animateIndexs.size(), 1u);  // only the last one parses
    EXPECT_EQ(rich->animateIndexs[0], static_cast<int>(4 * text.find(kQuad) + 3));
    EXPECT_EQ(Emoticons().size(), 1u);
    screen.Frame();
}

TEST_F(RichTextTest, EmoticonsPerTextAreCappedAndCodesPastTheCapStayText) {
    Settings::Set(RichText::kMaxEmoticonsSetting, 2);
    LogCapture log;
    const std::u16string quad(kQuad);
    // Past the cap: a code, then a link that must keep its place, then a
    // markup without its ">" (the generator reads it as text already).
    rich->SetTextU16(quad + quad + u"x" + quad + u"<link id=9>ab</link>" + quad +
                     u"<quad name={aa} size=30 width=1");
    Settings::Remove(RichText::kMaxEmoticonsSetting);
    const std::u16string shown = quad + quad + u"x{aa}ab{aa}<quad name={aa} size=30 width=1";
    EXPECT_EQ(rich->textU16(), shown);
    EXPECT_EQ(rich->animateIndexs, (std::vector<int>{3, static_cast<int>(4 * quad.size() + 3)}));
    EXPECT_EQ(Emoticons().size(), 2u);
    ASSERT_EQ(rich->HyperlinkDatas.size(), 1u);
    const int ab = static_cast<int>(shown.find(u"ab"));
    EXPECT_EQ(rich->HyperlinkDatas[0].start, 4 * ab);
    EXPECT_EQ(rich->HyperlinkDatas[0].end, 4 * (ab + 2) - 1);
    EXPECT_EQ(Lines(log, "more than 2 emoticons"), 1);
}

TEST_F(RichTextTest, LongTextsAreCutWithoutSplittingACharacterOrATag) {
    Settings::Set(RichText::kMaxLengthSetting, 10);
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    const Case cases[] = {
        {u"abcdefghijkl", u"abcdefghij"},
        {u"abcdefghi\U0001F600x", u"abcdefghi"},  // the pair would be split
        {u"abc<color=red>xyz</color>", u"abc"},   // inside the opening tag
        {u"ab<b>cdefghij</b>", u"ab<b>cdefg"},    // the tag is whole
        {u"abcdefgh</b>", u"abcdefgh"},           // inside a closing tag
        {u"abcdefghij", u"abcdefghij"},           // at the bound: as it is
    };
    for (const Case& k : cases) {
        LogCapture log;
        rich->SetTextU16(u"reset");
        rich->SetTextU16(k.in);
        EXPECT_EQ(rich->textU16(), k.out) << engine::Utf16ToUtf8(k.in);
        EXPECT_EQ(Lines(log, "is cut to"), std::u16string(k.in) == k.out ? 0 : 1)
            << engine::Utf16ToUtf8(k.in);
        rich->SetTextU16(k.in);  // the same text again changes nothing and says nothing
        EXPECT_EQ(Lines(log, "is cut to"), std::u16string(k.in) == k.out ? 0 : 1);
    }
    // The default bound.
    Settings::Remove(RichText::kMaxLengthSetting);
    rich->SetTextU16(std::u16string(5000, u'a'));
    EXPECT_EQ(rich->textU16().size(), 4096u);
}

TEST_F(RichTextTest, AMissingTemplateKeepsAnEmptySlot) {
    RichTextProcess::AddAnimateData(u"{bb}", u"<quad name={bb} size=30 width=1 />", "emoticons/none");
    LogCapture log;
    rich->SetTextU16(RichTextProcess::ProcessText(u"{bb}{aa}{cc}"));
    ASSERT_EQ(Emoticons().size(), 1u + 1u);  // {cc} is not markup at all
    EXPECT_EQ(Emoticons()[0], nullptr);
    EXPECT_NE(Emoticons()[1], nullptr);
    EXPECT_TRUE(log.Contains("emoticons/none"));
    screen.Frame();
    EXPECT_TRUE(Emoticons()[1]->activeSelf());
}

TEST_F(RichTextTest, AnExistingAnimatesRootIsReused) {
    GameObject* other = screen.Object("Other", {400, 100});
    GameObject* root = RectTransform::CreateObject("AnimatesRoot", other->transform());
    auto* text = screen.Styled(other->AddComponent<RichText>());
    text->SetText("hi");
    EXPECT_EQ(text->animatesRoot(), root);
    EXPECT_EQ(text->animateRender(), root->GetComponent<AnimateImageRender>());
    EXPECT_EQ(other->transform()->childCount(), 1);
}
