// UI stand-ins: text held as UTF-16, the filled image, the button and its
// click event.

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/controls/Button.h"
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    }
    // Broken input becomes replacement characters, never a crash.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b\xE4"),
              u"a\uFFFDb\uFFFD");
    EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");

    World world;
    Text* text = GameObject::Create("t")->AddComponent<Text>();
    text->SetText("中a");
    EXPECT_EQ(text->textU16().size(), 2u);
    EXPECT_EQ(text->text(), "中a");
}

TEST(UIImage, FillAmountStaysInRange) {
    World world;
    Image* image = GameObject::Create("i")->AddComponent<Image>();
    EXPECT_EQ(image->fillAmount(), 1.0f);
    for (auto [in, out] : {std::pair{0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}}) {
        image->SetFillAmount(in);
        EXPECT_EQ(image->fillAmount(), out);
    }
}

TEST(UIButton, ClickRunsListenersInOrderWhileInteractable) {
    World world;
    Button* button = GameObject::Create("b")->AddComponent<Button>();
    std::vector<int> calls;
    auto first = button->onClick.AddListener([&] { calls.push_back(1); });
    button->onClick.AddListener([&] {
        calls.push_back(2);
        button->onClick.AddListener([&] { calls.push_back(3); });  // from the next click on
    });
    button->Click();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    button->onClick.RemoveListener(first);
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));

    calls.clear();
    button->interactable = false;
    button->Click();
    button->interactable = true;
    button->SetEnabled(false);
    button->Click();
    EXPECT_TRUE(calls.empty());
    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
}
