// UI controls: text held as UTF-16, the filled image, the button, the toggle
// and UI events with their runtime listeners and scene bindings.

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Toggle.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Text.h"

using namespace engine;

TEST(UIText, ConvertsBetweenUtf8AndUtf16) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"中文", u"\u4e2d\u6587"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},  // outside the basic plane: two units
        {"\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
    };
    // Each pair is checked in both directions, so a case must survive the round trip unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    }
    // Broken input becomes replacement characters, never a crash.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b\xE4"),
              u"a\uFFFDb\uFFFD");
    // A high surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8. The x after
    // it is kept and not swallowed as the missing half.
    EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");

    World world;
    Text* text = GameObject::Create("t")->AddComponent<Text>();
    text->SetText("中a");
    // Counts 16-bit units and not bytes: the same text takes four bytes in UTF-8, three for the
    // first character and one for the second.
    EXPECT_EQ(text->textU16().size(), 2u);
    EXPECT_EQ(text->text(), "中a");
}

TEST(UIImage, FillAmountStaysInRange) {
    World world;
    Image* image = GameObject::Create("i")->AddComponent<Image>();
    EXPECT_EQ(image->fillAmount(), 1.0f);
    // The amount is clamped to 0..1, so -1 gives 0 and 2 gives 1, while 0.5 passes unchanged.
    for (auto [in, out] : {std::pair{0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}}) {
        image->SetFillAmount(in);
        EXPECT_EQ(image->fillAmount(), out);
    }
}

TEST(UIButton, ClickRunsListenersInOrderWhileInteractable) {
    World world;
    Button* button = GameObject::Create("b")->AddComponent<Button>();
    std::vector<int> calls;
    // The returned handle is what RemoveListener needs later to take out this one listener.
    auto first = button->onClick.AddListener([&] { calls.push_back(1); });
    button->onClick.AddListener([&] {
        calls.push_back(2);
        button->onClick.AddListener([&] { calls.push_back(3); });  // from the next click on
    });
    button->Click();
    // The second listener adds another while the event is being raised. The newcomer is not called
    // in that same run, so 3 is absent.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    button->onClick.RemoveListener(first);
    calls.clear();
    button->Click();
    // This click adds one more listener that records 3, but it too has to wait, so 3 appears once.
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));

    calls.clear();
    // The two conditions are tested apart: first enabled but not interactable, then interactable
    // but disabled. Either one is enough to block the click.
    button->interactable = false;
    button->Click();
    button->interactable = true;
    button->SetEnabled(false);
    button->Click();
    EXPECT_TRUE(calls.empty());
    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
}

TEST(UIToggle, RaisesValueChangedOnlyOnAChange) {
    World world;
    GameObject* go = RectTransform::CreateObject("toggle");
    auto* toggle = go->AddComponent<Toggle>();
    auto* check = RectTransform::CreateObject("check", go->transform())->AddComponent<Image>();
    // The toggle shows its state through the alpha of this image: 1 when on and 0 when off.
    toggle->graphic = Ref<Graphic>(check);
    std::vector<bool> values;
    toggle->onValueChanged.AddListener([&](bool on) { values.push_back(on); });
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    EXPECT_EQ(check->canvasRenderer()->GetAlpha(), 1.0f);
    // The button is left at its default, which has to count as the left one for the next click to
    // toggle.
    PointerEventData click;
    toggle->OnPointerClick(click);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(check->canvasRenderer()->GetAlpha(), 0.0f);
    click.button = PointerButton::Right;  // only the left button toggles
    toggle->OnPointerClick(click);
    toggle->interactable = false;
    click.button = PointerButton::Left;
    toggle->OnPointerClick(click);
    // One entry for the first SetIsOn and one for the left click. The repeated SetIsOn, the right
    // click and the click while not interactable add nothing.
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
}

namespace {

// A component a scene binds to a control's event.
class Forwarder : public GameBehaviour {
public:
    std::vector<std::string> calls;
    void Clicked() { calls.push_back("clicked"); }
    void SetState(bool on) { calls.push_back(on ? "on" : "off"); }
    void Play(std::string sound) { calls.push_back("play " + sound); }
};

}  // namespace

TEST(UIEvent, PersistentBindingsRunFirstAndSurviveRemoveAll) {
    World world;
    GameObject* go = GameObject::Create("panel");
    auto* fwd = go->AddComponent<Forwarder>();
    UIEvent<bool> changed;
    std::vector<std::string> order;
    changed.AddListener([&](bool) { order.push_back("runtime"); });
    changed.BindPersistent(fwd, &Forwarder::SetState);
    changed.BindPersistent(fwd, &Forwarder::Clicked);  // a bound method may ignore the arguments
    changed.BindPersistent(fwd, &Forwarder::Play,
                           std::string("click"));  // or take a value fixed by the scene
    changed.Invoke(true);
    // Bindings run in the order they were made. SetState receives true and records "on", Clicked
    // drops the argument, and Play gets its fixed "click" in place of the bool.
    EXPECT_EQ(fwd->calls, (std::vector<std::string>{"on", "clicked", "play click"}));
    EXPECT_EQ(order, (std::vector<std::string>{"runtime"}));
    // Clears the runtime listener but leaves the three bindings, so the next Invoke reaches the
    // component while order stays at one entry.
    changed.RemoveAllListeners();
    EXPECT_EQ(changed.listenerCount(), 0u);
    EXPECT_EQ(changed.persistentCount(), 3u);
    fwd->calls.clear();
    changed.Invoke(false);
    EXPECT_EQ(fwd->calls.front(), "off");
    EXPECT_EQ(order.size(), 1u);

    // A binding whose component is gone is skipped.
    Object::DestroyImmediate(fwd);
    // There is nothing left to compare: the call just has to return without reaching the destroyed
    // component, and fwd must not be read any more.
    changed.Invoke(true);
}

TEST(UIEvent, KeyedListenersAndCopies) {
    World world;
    UIEvent<> event;
    int a = 0, b = 0;
    // Their values are never read. Two separate variables are used because their addresses differ.
    int keyA = 0, keyB = 0;  // addresses used as keys
    event.AddListener([&] { ++a; }, &keyA, nullptr);
    event.AddListener([&] { ++a; }, &keyA, nullptr);
    event.AddListener([&] { ++b; }, &keyB, nullptr);
    event.Invoke();
    EXPECT_EQ(a, 2);
    event.RemoveListenerByKey(&keyA);  // every listener under the key
    event.Invoke();
    // Both listeners under keyA are gone, so a stays at 2, while the one under keyB runs a second
    // time and brings b to 2.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);

    // An instantiated button keeps the scene's bindings, pointed at the copy.
    GameObject* root = RectTransform::CreateObject("root");
    auto* fwd = root->AddComponent<Forwarder>();
    auto* button = root->AddComponent<Button>();
    // The target sits on the object that gets instantiated, so the copy has a Forwarder of its own
    // for the binding to point at.
    button->onClick.BindPersistent(fwd, &Forwarder::Clicked);
    button->onClick.AddListener([&] { ++b; });
    GameObject* copy = world.Instantiate(root);
    // Clicking the copy must reach the Forwarder of the copy and leave the original's calls empty.
    copy->GetComponent<Button>()->Click();
    EXPECT_EQ(copy->GetComponent<Forwarder>()->calls, (std::vector<std::string>{"clicked"}));
    EXPECT_TRUE(fwd->calls.empty());
    EXPECT_EQ(b, 2);  // runtime listeners stay with the original
}
