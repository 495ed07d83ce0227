// The text and emoticon widgets as scripts use them: registrations in the
// UI bind list, fields and slots, callbacks bound through the adapters and
// host failures raised as script errors.

#include <gtest/gtest.h>

#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/resources/Prefabs.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/layout/LayoutElement.h"
#include "tests/support/ScriptProbe.h"
#include "tests/ui/TextFixture.h"
#include "ui/emoticons/AnimateImage.h"
#include "ui/emoticons/RichText.h"
#include "ui/emoticons/RichTextProcess.h"
#include "ui/emoticons/UsualPointerInput.h"
#include "ui/text/TextBgSizeFitter.h"
#include "ui/text/TextEventTrigger.h"
#include "ui/text/TextNumberIncrement.h"
#include "ui/wrap_UI.h"

using namespace engine;
using namespace uitest;

namespace {

// Runs Lua snippets against text and emoticon components created in C++, then checks the results
// from both sides. Run executes a snippet, screen.Frame lets the components update, and Eval reads
// script values back as strings. Names that a later snippet or Eval needs are Lua globals, because
// a local ends with its chunk. The emoticon registry is static and outlives a test, so the fixture
// clears it before and after; a leftover key would make the next registration of it an error.
class TextScriptTest : public ::testing::Test {
protected:
    // The engine's own classes are registered first, then the UI bind list, both into the same Lua
    // state before a snippet runs.
    TextScriptTest() {
        RichTextProcess::ClearRegistry();
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), Brisel::GetUIBindList());
    }
    ~TextScriptTest() override { RichTextProcess::ClearRegistry(); }
    // A failed ASSERT leaves only this function, so the test goes on after a broken snippet and
    // later checks may fail as a consequence.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    // Results come back as text, so numbers and booleans are compared as "2" or "true".
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }

    TextScreen screen;  // before the runtime: the runtime goes first
    engine::lua::ScriptRuntime rt;
    // Declared after rt because it is built on it, and therefore destroyed before it.
    testsupport::ScriptProbe lua{rt};
};

}  // namespace

TEST_F(TextScriptTest, RegistryStaysSound) {
    // Each problem is added as a separate non-fatal failure, so one run lists them all.
    for (const auto& p : engine::lua::CheckRegistry(rt.State()).problems)
        ADD_FAILURE() << p;
    for (const char* name : {"AnimateImage", "RichTextProcess", "TextEventTrigger", "UsualEmoticon",
                             "UsualExpression", "TextBgSizeFitter", "TextNumberIncrement"})
        EXPECT_EQ(Eval("type(" + std::string(name) + ")"), "table") << name;
    EXPECT_NE(lua.ErrorOf("RichTextProcess()"), "");  // no constructor
}

TEST_F(TextScriptTest, EmoticonRegistryFromScripts) {
    Run(R"(
        RichTextProcess.AddAnimateData('{aa}', '<quad name={aa} size=30 width=1 />', 'emoticons/smile')
        RichTextProcess.AddAnimateData('', 'x', 'y')
    )");
    // Only registered keys are replaced; the unknown {bb} stays as it was written.
    EXPECT_EQ(Eval("RichTextProcess.ProcessText('hi {aa} {bb}')"), "hi <quad name={aa} size=30 width=1 /> {bb}");
    // A missing text comes back missing, an empty one empty.
    EXPECT_EQ(Eval("RichTextProcess.ProcessText(nil) == nil"), "true");
    EXPECT_EQ(Eval("RichTextProcess.ProcessText('') == ''"), "true");
    EXPECT_EQ(Eval("RichTextProcess.GetAnimateFilePath('{aa}')"), "emoticons/smile");
    EXPECT_EQ(Eval("RichTextProcess.GetAnimateFilePath('{zz}')"), "nil");
    // A duplicate key raises an error and leaves the first entry in force, as the path read
    // afterwards shows.
    EXPECT_NE(lua.ErrorOf("RichTextProcess.AddAnimateData('{aa}', 'other', 'other')").find("already registered"),
              std::string::npos);
    EXPECT_EQ(Eval("RichTextProcess.GetAnimateFilePath('{aa}')"), "emoticons/smile");
}

TEST_F(TextScriptTest, ScriptsSettingARichTextRunItsTextChange) {
    GameObject* go = screen.Object("Chat", {400, 100});
    auto* rich = screen.Styled(go->AddComponent<RichText>());
    // The script asks for the base type Text, but the object is a RichText. Its own text handling
    // must still run: the link tag leaves the visible text and becomes a hyperlink entry.
    Run(R"(
        t = GameObject.Find('Chat'):GetComponent('Text')
        t.text = 'abcd<link id=42>efgh</link>'
    )");
    EXPECT_EQ(Eval("t.text"), "abcdefgh");
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(rich->HyperlinkDatas.size(), 1u);
    EXPECT_EQ(rich->HyperlinkDatas[0].id, "42");
}

TEST_F(TextScriptTest, TextEventTriggerCallbacksReadAndChangeTheMesh) {
    GameObject* go = screen.Object("Trigger", {200, 40});
    screen.Styled(go->AddComponent<TextEventTrigger>());
    // The callbacks are set before the text, so that this one assignment triggers both.
    // PopulateUIVertex returns its success and the vertex together; nil may be passed for the
    // vertex, while a bad index or a missing helper gives false and no error.
    Run(R"(
        trig = GameObject.Find('Trigger'):GetComponent('TextEventTrigger')
        dirty, counts = 0, {}
        trig.onSetVerticesDirty = function() dirty = dirty + 1 end
        trig.onPopulateMesh = function(vh)
            counts[#counts + 1] = vh.currentVertCount
            local ok, v = trig:PopulateUIVertex(vh, nil, 0)
            v.position = Vector3(v.position.x, v.position.y + 100, 0)
            vh:SetUIVertex(v, 0)
            bad = trig:PopulateUIVertex(vh, UIVertex(), 99)
            nothing = trig:PopulateUIVertex(nil, nil, 0)
        end
        trig.text = 'ab'
    )");
    screen.Frame();
    EXPECT_EQ(Eval("dirty"), "1");
    // Two letters of four vertices each make 8, and the single entry shows that the mesh was built
    // once.
    EXPECT_EQ(Eval("table.concat(counts, ',')"), "8");
    EXPECT_EQ(Eval("bad"), "false");
    EXPECT_EQ(Eval("nothing"), "false");
    // The script added 100 to a y of 20, half the object's height of 40, so the change made in Lua
    // has reached the final mesh.
    EXPECT_EQ(TextScreen::Mesh(go)[0].position.y, 120);
    // The callback runs within the call, so the count rises without another frame.
    Run("trig:SetVerticesDirty()");
    EXPECT_EQ(Eval("dirty"), "2");
}

TEST_F(TextScriptTest, FitterAndCounterFromScripts) {
    GameObject* go = screen.Object("Fitter", {10, 10});
    go->AddComponent<TextBgSizeFitter>();
    go->AddComponent<TextNumberIncrement>();
    // The children are found by name in the snippet, so these names and the paths there must
    // match.
    screen.Styled(screen.Object("Label", {10, 10}, true, go->transform())->AddComponent<Text>())->SetText("abcd");
    screen.Object("Bg", {10, 10}, true, go->transform());
    screen.Object("Part", {10, 25}, true, go->transform());
    screen.Object("Box", {10, 10}, true, go->transform())->AddComponent<LayoutElement>();
    Run(R"(
        local root = GameObject.Find('Fitter')
        f = root:GetComponent('TextBgSizeFitter')
        f.TargetText = root.transform:Find('Label').gameObject:GetComponent('Text')
        f.TextBg = root.transform:Find('Bg')
        f.Container = root.transform:Find('Box')
        f.DefaultWidth = 20
        f.PaddingLeftAndRight = 4
        f.MAX_HEIGT = 30
        f.Space = 1
        f.RectsInContainer:Add(root.transform:Find('Part'))
        f:SizeFitter()
        f:ContainerSizeFitter()
    )");
    // The width is DefaultWidth 20 plus the padding of 4; the height equals the limit of 30.
    EXPECT_EQ(Eval("f.TextBg.sizeDelta.x .. ',' .. f.TextBg.sizeDelta.y"), "24,30");
    // The one part in the list is 25 high, and Space adds 1.
    EXPECT_EQ(Eval("f.ContainerHeight"), "26");
    // Comes last for the fitter, since it leaves it without a target text.
    EXPECT_NE(lua.ErrorOf("f.TargetText = nil; f:SizeFitter()").find("TargetText is not set"), std::string::npos);

    Run("root = GameObject.Find('Fitter'); root:GetComponent('TextNumberIncrement'):SetDurationAndTarget(5, 0)");
    screen.Frame();
    // The counter has removed itself by the end of the frame, so it is looked up afresh; a pointer
    // kept from AddComponent would no longer be valid.
    EXPECT_EQ(go->GetComponent<TextNumberIncrement>(), nullptr);
}

TEST_F(TextScriptTest, AnimateImageFieldsAndCycleCallback) {
    GameObject* go = screen.Object("Anim", {40, 40}, false);
    go->AddComponent<Image>();
    auto* anim = go->AddComponent<AnimateImage>();
    go->SetActive(true);
    std::vector<SpritePtr> sprites;  // assets: the host owns them
    for (int i = 0; i < 3; ++i)
        sprites.push_back(std::make_shared<Sprite>("s" + std::to_string(i)));
    // Filled from C++ and then extended by the script with a copy of its first entry, giving s0,
    // s1, s0. The indices of getItem start at 0.
    anim->m_List.items = {sprites[0], sprites[1]};
    Run(R"(
        a = GameObject.Find('Anim'):GetComponent('AnimateImage')
        a.m_List:Add(a.m_List:getItem(0))
        cycles = 0
        a.playedTimeHasFinish = function() cycles = cycles + 1 end
        a.speed = 30
        a:BeginAnimate()
    )");
    EXPECT_EQ(anim->m_List.Count(), 3);
    EXPECT_EQ(Eval("a.m_List:getItem(1).name"), "s1");
    // At speed 30 a frame of 1/30 s advances one image. Four steps through three images pass the
    // end once and stop at index 4 - 3 = 1, which is s1.
    for (int f = 0; f < 4; ++f)
        screen.Frame(1.0f / 30);
    EXPECT_EQ(Eval("cycles"), "1");
    EXPECT_EQ(Eval("a.maxFrame"), "3");
    EXPECT_EQ(Eval("GameObject.Find('Anim'):GetComponent('Image').sprite.name"), "s1");
    Run("a:StopAnimate(); a.curFrame = 300");
    EXPECT_EQ(anim->curFrame, 300);  // 32-bit: no longer cut to 8 bits
    // One script function serves one callback type only.
    EXPECT_NE(lua.ErrorOf("local f = function() end; a.playedTimeHasFinish = f; "
                          "GameObject.Find('Anim'):AddComponent('UsualEmoticon').pointerPressed = f"),
              "");
}

TEST_F(TextScriptTest, PanelForwardersCallScriptHandlers) {
    GameObject* go = screen.Object("Panel", {40, 40});
    auto* emoticon = go->AddComponent<UsualEmoticon>();
    Run(R"(
        u = GameObject.Find('Panel'):GetComponent('UsualEmoticon')
        seen = {}
        u.pointerDownHandler = function(e) seen[#seen + 1] = 'down' .. e.position.x end
        u.pointerPressed = function() seen[#seen + 1] = 'pressed' end
    )");
    PointerEventData e;
    e.position = {7, 1};
    // The events are handed straight to the component, with no input system between. The x of 7
    // shows up in "down7", so the event data itself reaches the script.
    emoticon->OnPointerDown(e);
    emoticon->OnPointerUp(e);
    screen.Frame();
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "down7,pressed");
    // Assigning nil unbinds the slot, so a further frame must leave the list at two entries.
    Run("u.pointerPressed = nil");
    screen.Frame();
    EXPECT_EQ(Eval("#seen"), "2");
}
