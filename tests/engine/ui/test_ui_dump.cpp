// The hierarchy dump used by golden tests and tools.

#include <gtest/gtest.h>

#include "engine/ui/HierarchyDump.h"
#include "engine/ui/graphics/Text.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

// Builds a small canvas tree and compares its dump with one exact string, so a changed indent,
// number format or flag text fails here.
TEST(UIHierarchyDump, ListsNamesFlagsOrderPlacesSizesAndTexts) {
    World world;
    RectTransform* canvas = MakeCanvas();
    RectTransform* list = MakeRect("List", canvas, {200, 150.5f}, {0, 1}, {10, -20});
    // At two decimals -0.004 would round to -0.00, but the expected line has 0.00: a rounded zero
    // must lose its sign.
    MakeRect("Row1", list, {200, 40}, {0.5f, 1}, {0, -0.004f})
        ->gameObject()
        ->AddComponent<Text>()
        ->SetText("Say \"hi\"\nnow");
    MakeRect("Row2", list, {200, 40}, {0.5f, 1}, {0, -40})->gameObject()->SetActive(false);
    // Not made as a rect, so its line has a name but no position or size.
    GameObject::Create("plain")->transform()->SetParent(canvas, false);
    const char* expected = R"(0: Canvas pos=(0.00, 0.00) size=(800.00, 600.00)
  0: List pos=(10.00, -20.00) size=(200.00, 150.50)
    0: Row1 pos=(0.00, 0.00) size=(200.00, 40.00) text="Say \"hi\"\nnow"
    1: Row2 (inactive) pos=(0.00, -40.00) size=(200.00, 40.00)
  1: plain
)";
    EXPECT_EQ(DumpHierarchy(canvas->gameObject()), expected);
    EXPECT_EQ(DumpHierarchy(nullptr), "");
}
