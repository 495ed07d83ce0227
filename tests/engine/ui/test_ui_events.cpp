// Event dispatch: every enabled handler on the target in component order,
// targets up the parent chain, selection, the raycaster and the input
// simulator's press, drag and click sequence.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Settings.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/ExecuteEvents.h"
#include "engine/ui/events/InputSimulator.h"
#include "engine/ui/graphics/Image.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

namespace {

// Feeds simulated pointer input to the event system and checks the exact order of calls the
// handlers receive. The recording handlers append to one function-local static log, and Take()
// returns and empties it, so an expectation covers what happened since the previous Take(). The
// log outlives a test's World, so entries left behind would show up in the next test that reads
// it; Screen's constructor drains it for that reason.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Writes "<tag>.<event>" for every pointer event it receives.
class Recorder : public UIBehaviour,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public InitializePotentialDragHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler,
                 public SelectHandler,
                 public DeselectHandler {
public:
    std::string tag = "?";
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    // The count is part of the entry, so a double click ("click2") can be told from two single
    // ones.
    void OnPointerClick(PointerEventData& e) override { Note("click" + std::to_string(e.clickCount)); }
    void OnInitializePotentialDrag(PointerEventData&) override { Note("init"); }
    // Notes where the pointer is when the drag begins, not where it was pressed: a press at 150
    // that is released at 400 gives "begin@400".
    void OnBeginDrag(PointerEventData& e) override { Note("begin@" + std::to_string(int(e.position.x))); }
    // The plus is fixed text, so a move of 5 px to the left would read "drag+-5".
    void OnDrag(PointerEventData& e) override { Note("drag+" + std::to_string(int(e.delta.x))); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnSelect(BaseEventData&) override { Note("select"); }
    void OnDeselect(BaseEventData&) override { Note("deselect"); }

private:
    void Note(const std::string& what) { Calls().push_back(tag + "." + what); }
};

// Only the drag handlers: a list under its rows.
class DragOnly : public UIBehaviour,
                 public InitializePotentialDragHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler {
public:
    void OnInitializePotentialDrag(PointerEventData&) override { Calls().push_back("list.init"); }
    void OnBeginDrag(PointerEventData& e) override {
        Calls().push_back("list.begin@" + std::to_string(int(e.position.x)));
    }
    void OnDrag(PointerEventData& e) override {
        Calls().push_back("list.drag+" + std::to_string(int(e.delta.x)));
    }
    void OnEndDrag(PointerEventData&) override { Calls().push_back("list.end"); }
};

// Only a click handler.
class ClickOnly : public UIBehaviour, public PointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { Calls().push_back("clickOnly"); }
};

std::vector<std::string> Take() {
    // Plain auto drops the reference, so this is a copy; with auto& the clear below would empty
    // the result too.
    auto out = Calls();
    Calls().clear();
    return out;
}

Recorder* AddRecorder(GameObject* go, const char* tag) {
    auto* r = go->AddComponent<Recorder>();
    r->tag = tag;
    return r;
}

// Members are built in the order they are declared. The canvas and the event system are created
// without being handed a world, so the World has to stay first.
struct Screen {
    World world;
    RectTransform* canvas = MakeCanvas();
    EventSystem* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    // A 200 x 200 panel at (100..300, 100..300) with an image to hit.
    RectTransform* panel = MakeRect("panel", canvas, {200, 200}, {0, 0}, {100, 100});
    Screen() {
        panel->gameObject()->AddComponent<Image>();
        Take();
    }
};

}  // namespace

TEST(UIEvents, ExecuteReachesEveryEnabledHandlerInComponentOrder) {
    World world;
    GameObject* go = RectTransform::CreateObject("target");
    AddRecorder(go, "a");
    Recorder* b = AddRecorder(go, "b");
    AddRecorder(go, "c");
    b->SetEnabled(false);
    PointerEventData data;
    EXPECT_TRUE(ExecuteEvents::Execute<DragHandler>(go, data, &DragHandler::OnDrag));
    // The delta is 0 because the event data is fresh. The disabled b is passed over without ending
    // the walk, so c still gets its call.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.drag+0", "c.drag+0"}));
    // Nothing implements it: no call, false.
    GameObject* plain = RectTransform::CreateObject("plain");
    EXPECT_FALSE(ExecuteEvents::Execute<DragHandler>(plain, data, &DragHandler::OnDrag));
    // Inactive objects take no events.
    go->SetActive(false);
    // The recorders a and c are still enabled, so the false comes from the inactive object alone.
    EXPECT_FALSE(ExecuteEvents::Execute<DragHandler>(go, data, &DragHandler::OnDrag));
}

TEST(UIEvents, HandlersAreFoundUpTheParentChain) {
    World world;
    GameObject* list = RectTransform::CreateObject("list");
    GameObject* row = RectTransform::CreateObject("row", list->transform());
    GameObject* label = RectTransform::CreateObject("label", row->transform());
    AddRecorder(list, "list");
    row->AddComponent<ClickOnly>();
    EXPECT_EQ(ExecuteEvents::GetEventHandler<PointerClickHandler>(label), row);
    // The row handles clicks but not drags, so the search for a drag handler goes on past it.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<DragHandler>(label), list);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<DragHandler>(list), list);
    // A disabled handler does not count, so the search continues to the list, whose Recorder takes
    // clicks as well.
    row->GetComponent<ClickOnly>()->SetEnabled(false);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<PointerClickHandler>(label), list);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<PointerClickHandler>(nullptr), nullptr);
}

TEST(UIEvents, RaycastFindsTheTopmostTargetAndSkipsNonTargets) {
    Screen s;
    RectTransform* front = MakeRect("front", s.panel, {50, 50}, {0, 0});  // (100..150, 100..150)
    Image* frontImage = front->gameObject()->AddComponent<Image>();
    PointerEventData at;
    at.position = {120, 120};
    auto hits = EventSystem::RaycastAll(at);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.Get(), front->gameObject());  // drawn last, so on top
    EXPECT_EQ(hits[1].gameObject.Get(), s.panel->gameObject());
    // Takes effect at the next raycast, without a frame in between.
    frontImage->raycastTarget = false;
    EXPECT_EQ(EventSystem::RaycastAll(at).front().gameObject.Get(), s.panel->gameObject());
    at.position = {90, 120};
    EXPECT_TRUE(EventSystem::RaycastAll(at).empty());
    // Without an enabled raycaster the canvas takes no hits.
    s.canvas->gameObject()->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    // Back to a point that hit the panel before, so the empty result can be put down to the
    // raycaster.
    at.position = {120, 120};
    EXPECT_TRUE(EventSystem::RaycastAll(at).empty());
}

TEST(UIEvents, ClickSendsDownUpAndClickToTheTargets) {
    Screen s;
    AddRecorder(s.panel->gameObject(), "p");
    InputSimulator pointer;
    pointer.Click({150, 150});
    // The potential drag is announced at the press, before it is known whether the pointer will
    // move; the click comes after the up.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.down", "p.init", "p.up", "p.click1"}));
    pointer.Click({150, 150});  // soon after: a double click
    EXPECT_EQ(Take().back(), "p.click2");
    // Released elsewhere: no click.
    pointer.Down({150, 150});
    // The release itself moves the pointer: 250 px is past the drag threshold, so begin and drag
    // are both sent before the up. The point (400, 400) lies outside the panel, so no click
    // follows.
    pointer.Up({400, 400});
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"p.down", "p.init", "p.begin@400", "p.drag+250", "p.up", "p.end"}));
}

TEST(UIEvents, DragBeginsPastTheThresholdAndCancelsTheClick) {
    Screen s;
    RectTransform* button = MakeRect("button", s.panel, {100, 100}, {0, 0});  // (100..200, 100..200)
    button->gameObject()->AddComponent<Image>();
    // One press has two targets here: drags go up to the panel, clicks stay on the button.
    s.panel->gameObject()->AddComponent<DragOnly>();
    button->gameObject()->AddComponent<ClickOnly>();
    // The distances below are chosen for a threshold of 10, so the test stops here if the default
    // differs.
    ASSERT_EQ(s.events->pixelDragThreshold(), 10);
    InputSimulator pointer;
    pointer.Down({150, 150});
    pointer.Move({155, 150});  // 5 px: still a press
    EXPECT_EQ(Take(), (std::vector<std::string>{"list.init"}));
    EXPECT_FALSE(pointer.data().dragging);
    // Reaching the threshold is enough: 160 - 150 = 10. The drag entry reads 5, as the delta
    // counts from the last move at 155 and not from the press.
    pointer.Move({160, 150});  // 10 px: the drag begins at the list, the button's press ends
    pointer.Move({170, 150});
    EXPECT_EQ(pointer.data().pressPosition, Vec2(150, 150));
    pointer.Up({170, 150});
    // The release at (170, 150) is still over the button, yet there is no "clickOnly": the drag
    // has cancelled the click.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"list.begin@160", "list.drag+5", "list.drag+10", "list.end"}));

    // Without a drag the click reaches the button, not the list.
    pointer.Click({150, 150});
    EXPECT_EQ(Take(), (std::vector<std::string>{"list.init", "clickOnly"}));

    // The threshold is a setting of new event systems.
    Settings::Set(EventSystem::kDragThresholdSetting, 30);
    // Reads the setting when it is constructed. The system in s already exists and keeps its 10
    // until it is set directly below.
    EventSystem fresh;
    EXPECT_EQ(fresh.pixelDragThreshold(), 30);
    // Settings are not tied to this test's World, so the entry is removed before later tests build
    // their event systems.
    Settings::Remove(EventSystem::kDragThresholdSetting);
    s.events->SetPixelDragThreshold(30);
    pointer.Down({150, 150});
    pointer.Move({175, 150});
    EXPECT_FALSE(pointer.data().dragging);
    // The distance is measured from the press, not summed up per event: 175 gives 25 and is too
    // short, 180 gives exactly 30.
    pointer.Move({180, 150});
    EXPECT_TRUE(pointer.data().dragging);
    pointer.Up({180, 150});
    Take();
}

TEST(UIEvents, SelectionFollowsPressesOnSelectables) {
    Screen s;
    RectTransform* a = MakeRect("a", s.panel, {50, 50}, {0, 0});            // (100..150, 100..150)
    RectTransform* b = MakeRect("b", s.panel, {50, 50}, {0, 0}, {100, 0});  // (200..250, 100..150)
    for (RectTransform* r : {a, b}) {
        r->gameObject()->AddComponent<Image>();
        r->gameObject()->AddComponent<Button>();
        // The tag is a std::string and copies the characters, so the recorder does not depend on
        // the pointer passed here.
        AddRecorder(r->gameObject(), r->name().c_str());
    }
    InputSimulator pointer;
    pointer.Click({120, 120});
    EXPECT_EQ(s.events->currentSelectedGameObject(), a->gameObject());
    EXPECT_TRUE(a->gameObject()->GetComponent<Button>()->isSelected());
    Take();
    pointer.Click({220, 120});
    EXPECT_EQ(s.events->currentSelectedGameObject(), b->gameObject());
    auto calls = Take();
    // The old selection is dropped before b hears anything of the press.
    EXPECT_EQ(calls[0], "a.deselect");
    // Searched for rather than indexed, as b also records its press and click events.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "b.select"), calls.end());
    // A press on something that cannot be selected clears the selection.
    pointer.Click({280, 280});
    EXPECT_EQ(s.events->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.deselect"}));
    // A non-interactable button is not selected.
    b->gameObject()->GetComponent<Button>()->interactable = false;
    // Nothing is selected before this click, so a null afterwards means that b was refused.
    pointer.Click({220, 120});
    EXPECT_EQ(s.events->currentSelectedGameObject(), nullptr);
}

TEST(UIEvents, ButtonClicksFromThePointer) {
    Screen s;
    auto* button = s.panel->gameObject()->AddComponent<Button>();
    int clicks = 0;
    // Captures the counter by reference, which holds because the clicks are sent while the test
    // body is still running.
    button->onClick.AddListener([&] { ++clicks; });
    InputSimulator pointer;
    pointer.Click({150, 150});
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    pointer.Click({150, 150});
    // Still 1: the second press hits the same image, but the button no longer raises onClick.
    EXPECT_EQ(clicks, 1);
}
