// The engine's UI types as scripts see them: script listeners on UI events
// (one function is one host callback), controls, rects, text and the
// scroll view.

#include "SampleTypes.h"
#include "engine/lua/Registration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/ScrollRect.h"
#include "engine/ui/controls/Toggle.h"
#include "engine/ui/graphics/Text.h"
#include "tests/support/ScriptProbe.h"

namespace {

// The engine types are registered anew for each test, because gtest builds a fresh fixture every
// time; scripts can then name GameObject, Button and the rest.
class UIScriptTest : public LuaTest {
protected:
    UIScriptTest() {
        testsupport::RegisterEngineLists(rt.State());
    }
    // As a member of the derived class, the world is destroyed before the members of LuaTest.
    engine::World world;
};

}  // namespace

TEST_F(UIScriptTest, RegistryStaysSound) {
    auto report = engine::lua::CheckRegistry(rt.State());
    for (const auto& p : report.problems)
        ADD_FAILURE() << p;
}

TEST_F(UIScriptTest, ScriptListenersOnUIEventsAddAndRemoveByFunction) {
    auto* button = engine::RectTransform::CreateObject("ok")->AddComponent<engine::Button>();
    Run(R"(
        clicks = 0
        button = GameObject.Find('ok'):GetComponent('Button')
        function onClick() clicks = clicks + 1 end
        button.onClick:AddListener(onClick)
    )");
    button->Click();
    EXPECT_EQ(Eval("clicks"), "1");
    // Removal goes by function identity. It works from this later chunk because onClick is a
    // global and still names the very function that was added.
    Run("button.onClick:RemoveListener(onClick)");
    button->Click();
    EXPECT_EQ(Eval("clicks"), "1");  // gone
    EXPECT_EQ(button->onClick.listenerCount(), 0u);

    // Added twice it runs twice; one removal takes every entry of the function.
    Run("button.onClick:AddListener(onClick) button.onClick:AddListener(onClick)");
    button->Click();
    // One click from before plus two entries run by this click: 1 + 2 = 3.
    EXPECT_EQ(Eval("clicks"), "3");
    Run("button.onClick:RemoveListener(onClick) button.onClick:Invoke()");
    EXPECT_EQ(Eval("clicks"), "3");

    // Host listeners and RemoveAllListeners.
    int host = 0;
    // The lambda refers to the local count, and RemoveAllListeners below drops it before that
    // local goes out of scope.
    button->onClick.AddListener([&] { ++host; });
    Run("button.onClick:AddListener(onClick) button.onClick:Invoke()");
    EXPECT_EQ(host, 1);
    EXPECT_EQ(Eval("clicks"), "4");
    Run("button.onClick:RemoveAllListeners() button.onClick:Invoke()");
    EXPECT_EQ(host, 1);

    // A fresh event replaces the button's.
    Run("local e = UIEvent() e:AddListener(onClick) button.onClick = e");
    EXPECT_EQ(button->onClick.listenerCount(), 0u);  // a copy keeps only scene bindings
}

TEST_F(UIScriptTest, EventsCarryTheirArguments) {
    auto* toggle = engine::RectTransform::CreateObject("t")->AddComponent<engine::Toggle>();
    Run(R"(
        seen = {}
        toggle = GameObject.Find('t'):GetComponent('Toggle')
        toggle.onValueChanged:AddListener(function(on) seen[#seen + 1] = tostring(on) end)
        toggle.isOn = true
        toggle.isOn = true
        toggle.isOn = false
    )");
    // Three assignments give two calls: setting true again changes nothing, so the event does not
    // fire.
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "true,false");
    EXPECT_FALSE(toggle->isOn());
    // One function serves every event of its shape, but no other shape.
    EXPECT_NE(ErrorOf("local f = function() end  toggle.onValueChanged:AddListener(f)  "
                      "GameObject('b'):AddComponent('Button').onClick:AddListener(f)"),
              "");
}

TEST_F(UIScriptTest, EventOfADestroyedControlIsDead) {
    engine::RectTransform::CreateObject("gone")->AddComponent<engine::Button>();
    // The script keeps only the event in a global, so the next chunks can destroy its owner and
    // then use it.
    Run("ev = GameObject.Find('gone'):GetComponent('Button').onClick");
    Run("Object.DestroyImmediate(GameObject.Find('gone'))");
    EXPECT_NE(ErrorOf("ev:AddListener(function() end)").find("destroyed"), std::string::npos);
}

TEST_F(UIScriptTest, RectsTextsAndTheScrollView) {
    // Scripts' GameObject() makes plain transforms; UI objects come from the host.
    engine::GameObject* viewGo = engine::RectTransform::CreateObject("v2");
    // The cast holds because RectTransform::CreateObject gives the object a RectTransform, though
    // transform() returns the base type.
    auto* content = static_cast<engine::RectTransform*>(
        engine::RectTransform::CreateObject("c2", viewGo->transform())->transform());
    viewGo->AddComponent<engine::ScrollRect>()->SetContent(content);
    auto* text = viewGo->AddComponent<engine::Text>();
    Run(R"(
        v = GameObject.Find('v2')
        s = v:GetComponent('ScrollRect')
        c = s.content
        c.sizeDelta = Vector2(100, 400)
        c.anchoredPosition = Vector2(0, -10)
        v:GetComponent('Text').text = '中文'
    )");
    // The host pointer sees the script's write, so s.content refers to the same transform and is
    // not a copy.
    EXPECT_EQ(content->sizeDelta(), engine::Vec2(100, 400));
    EXPECT_EQ(Eval("c.rect.height"), "400");
    EXPECT_EQ(Eval("c.anchoredPosition.y"), "-10");
    // The two characters take six bytes of UTF-8 in the script but two UTF-16 units in the host.
    EXPECT_EQ(text->textU16().size(), 2u);
    // Nothing has set the movement type yet, so this reads the default.
    EXPECT_EQ(Eval("s.movementType == ScrollRect.MovementType.Elastic"), "true");
    Run("s.movementType = ScrollRect.MovementType.Unrestricted");
    EXPECT_EQ(viewGo->GetComponent<engine::ScrollRect>()->movementType,
              engine::ScrollRect::MovementType::Unrestricted);
    // Bad arguments must raise a script error: a bare 7 as the movement type, and 2 as the first
    // argument of the sizing call.
    EXPECT_NE(ErrorOf("s.movementType = 7"), "");
    EXPECT_NE(ErrorOf("c:SetSizeWithCurrentAnchors(2, 10)"), "");
}
