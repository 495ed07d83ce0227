// Event forwarders, the joystick, UI sounds through a script module and
// the toggle visuals.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "boot/resources/API.h"
#include "boot/scripts/LuaModule.h"
#include "engine/log/Log.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/ExecuteEvents.h"
#include "engine/ui/graphics/Shadow.h"
#include "tests/support/ScriptProbe.h"
#include "tests/ui/TextFixture.h"
#include "ui/events/EventForwarders.h"
#include "ui/events/SoundForwarder.h"
#include "ui/events/ToggleVisuals.h"

using namespace engine;
using namespace uitest;

namespace {

class ForwarderTest : public ::testing::Test {
protected:
    TextScreen screen;
};

// Which event object a UI event passed on.
template <class Event, class Data>
void Expect(Event& event, Data* want, int& hits) {
    // Compares addresses, so a copy of the event data with equal contents would fail. The listener
    // keeps a reference to hits, which must therefore outlive every later raise of this event.
    event.AddListener([want, &hits](Data* got) {
        EXPECT_EQ(got, want);
        ++hits;
    });
}

}  // namespace

// Each case pairs a UI event with the engine call that should raise it. The calls go through
// ExecuteEvents on the object, not straight to the component, so the test also covers that the
// trigger is found by its handler interface.
TEST_F(ForwarderTest, EachEngineEventReachesItsUIEventWithTheSameEventObject) {
    GameObject* go = screen.Object("Target", {10, 10});
    auto* drag = go->AddComponent<DragTrigger>();
    auto* click = go->AddComponent<PointerClickTrigger>();
    auto* updown = go->AddComponent<PointerUpDownTrigger>();
    auto* select = go->AddComponent<SelectTrigger>();
    PointerEventData pointer;
    BaseEventData base;
    struct Case {
        const char* name;
        std::function<void(int&)> listen;  // adds the check to the event
        std::function<void()> raise;       // the engine's call
    };
    using EE = ExecuteEvents;
    // An event may appear in one case only: its listener stays attached after the case, holding a
    // reference to a counter that has gone by then.
    const std::vector<Case> cases = {
        {"begin drag", [&](int& n) { Expect(drag->onBeginDrag, &pointer, n); },
         [&] { EE::Execute<BeginDragHandler>(go, pointer, &BeginDragHandler::OnBeginDrag); }},
        {"drag", [&](int& n) { Expect(drag->onDrag, &pointer, n); },
         [&] { EE::Execute<DragHandler>(go, pointer, &DragHandler::OnDrag); }},
        {"end drag", [&](int& n) { Expect(drag->onEndDrag, &pointer, n); },
         [&] { EE::Execute<EndDragHandler>(go, pointer, &EndDragHandler::OnEndDrag); }},
        {"click", [&](int& n) { Expect(click->onPointerClickHandler, &pointer, n); },
         [&] { EE::Execute<PointerClickHandler>(go, pointer, &PointerClickHandler::OnPointerClick); }},
        {"down", [&](int& n) { Expect(updown->onPointerDownHandler, &pointer, n); },
         [&] { EE::Execute<PointerDownHandler>(go, pointer, &PointerDownHandler::OnPointerDown); }},
        {"up", [&](int& n) { Expect(updown->onPointerUpHandler, &pointer, n); },
         [&] { EE::Execute<PointerUpHandler>(go, pointer, &PointerUpHandler::OnPointerUp); }},
        {"select", [&](int& n) { Expect(select->onSelectHandler, &base, n); },
         [&] { EE::Execute<SelectHandler>(go, base, &SelectHandler::OnSelect); }},
        {"deselect", [&](int& n) { Expect(select->onDeselectHandler, &base, n); },
         [&] { EE::Execute<DeselectHandler>(go, base, &DeselectHandler::OnDeselect); }},
    };
    for (const Case& c : cases) {
        int hits = 0;
        c.listen(hits);
        c.raise();
        // Exactly 1: a count of 0 means the event was not passed on, 2 that it was passed on
        // twice.
        EXPECT_EQ(hits, 1) << c.name;
    }
}

TEST_F(ForwarderTest, FocusAndPauseReachTheCallbacksOnlyWhenSet) {
    GameObject* go = screen.Object("Target", {10, 10});
    auto* updown = go->AddComponent<PointerUpDownTrigger>();
    auto* stick = go->AddComponent<Joystick>();
    screen.world.ApplicationPause(true);  // nothing set: ignored
    std::vector<std::string> calls;
    updown->pauseHandler.Set(lua::Action<bool>::MakeTarget([&](bool p) { calls.push_back(p ? "pause" : "resume"); }));
    updown->focusHandler.Set(lua::Action<bool>::MakeTarget([&](bool f) { calls.push_back(f ? "focus" : "blur"); }));
    stick->pauseHandler.Set(lua::Action<bool>::MakeTarget([&](bool p) { calls.push_back(p ? "stick pause" : "stick resume"); }));
    screen.world.ApplicationPause(true);
    screen.world.ApplicationPause(false);
    screen.world.ApplicationFocus(false);
    // Within one pause the calls come in the order the components were added, updown before stick.
    // The stick has no focus callback set here, so the loss of focus adds "blur" alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "stick pause", "resume", "stick resume", "blur"}));
}

TEST_F(ForwarderTest, JoystickDefaultsAndPointerCallbacks) {
    auto* stick = screen.Object("Stick", {10, 10})->AddComponent<Joystick>();
    EXPECT_EQ(stick->radius, 40.0f);
    EXPECT_FLOAT_EQ(stick->springBackDuration, 0.3f);
    PointerEventData e;
    stick->OnPointerDown(e);  // nothing set: ignored
    std::vector<PointerEventData*> got;
    // One recorder serves all three handlers, so got grows by one entry per event, and the three
    // entries must be the address of e itself.
    auto record = lua::Action<PointerEventData*>::MakeTarget([&](PointerEventData* p) { got.push_back(p); });
    stick->pointerDownHandler.Set(record);
    stick->pointerDragHandler.Set(record);
    stick->pointerUpHandler.Set(record);
    ExecuteEvents::Execute<PointerDownHandler>(stick->gameObject(), e, &PointerDownHandler::OnPointerDown);
    ExecuteEvents::Execute<DragHandler>(stick->gameObject(), e, &DragHandler::OnDrag);
    ExecuteEvents::Execute<PointerUpHandler>(stick->gameObject(), e, &PointerUpHandler::OnPointerUp);
    EXPECT_EQ(got, (std::vector<PointerEventData*>{&e, &e, &e}));
}

// ---- SoundForwarder ------------------------------------------------------------

class SoundTest : public ::testing::Test {
protected:
    // The members exist by the time this body runs, so rt can be published and given its loader
    // here. The module tables are cleared first, so that a module cached by an earlier test does
    // not keep the loader from being asked.
    SoundTest() {
        LuaModule::ClearTables();
        API::ScriptRuntime = &rt;
        rt.SetLoader([this](const std::string& name, std::string&) -> std::optional<std::string> {
            // Other module names are reported as not found and leave loads alone, so the counter
            // is about this one module.
            if (name.find("SoundForwarder") == std::string::npos) return std::nullopt;
            ++loads;
            // The script writes each call to the global played as "id:stopLast". The "or" keeps
            // earlier entries if the file should run again, and tostring is needed because Lua
            // cannot concatenate a boolean.
            return std::string(R"(
                played = played or {}
                return { PlaySound = function(id, stopLast)
                    played[#played + 1] = tostring(id) .. ':' .. tostring(stopLast)
                end })");
        });
    }
    // A destructor's body runs before the members go, so the module and the tables are released
    // while rt is still alive. The world in screen is destroyed after rt, as it is declared first;
    // by then API::ScriptRuntime is null and no longer points at it.
    ~SoundTest() override {
        SoundForwarder::ResetModule();
        LuaModule::ClearTables();
        API::ScriptRuntime = nullptr;
    }

    int loads = 0;  // Times the module's file ran.
    TextScreen screen;
    lua::ScriptRuntime rt;
    // Declared after rt, which it refers to, so it is destroyed first.
    testsupport::ScriptProbe lua{rt};
};

TEST_F(SoundTest, SoundsCallPlaySoundAndTheModuleLoadsOnce) {
    auto* a = screen.Object("A", {1, 1})->AddComponent<SoundForwarder>();
    screen.Object("B", {1, 1})->AddComponent<SoundForwarder>();
    // The module is loaded when the first component is created, before any sound is asked for, and
    // the second component shares it.
    EXPECT_EQ(loads, 1);
    a->SoundClick();
    a->SoundOpen();
    a->SoundClose();
    a->SoundConfigNoStopLast(7);
    // Click, open and close have the fixed ids 1, 2 and 3 and stop the last sound; the configured
    // one passes its own id, 7, with false.
    EXPECT_EQ(lua.Eval("table.concat(played, ',')"), "1:true,2:true,3:true,7:false");
}

TEST_F(SoundTest, AModuleWithoutPlaySoundDoesNothing) {
    // The loader is replaced before the first SoundForwarder is created, since the module is
    // loaded at that point. The module itself loads well; it just has no PlaySound.
    rt.SetLoader([](const std::string&, std::string&) -> std::optional<std::string> {
        return std::string("return { Other = 1 }");
    });
    auto* a = screen.Object("A", {1, 1})->AddComponent<SoundForwarder>();
    LogCapture log;
    a->SoundClick();
    // The missing function is passed over quietly: no exception and no logged error.
    EXPECT_TRUE(log.Texts(LogType::Error).empty());
}

// ---- ToggleHelper and ToggleState ----------------------------------------------

TEST_F(ForwarderTest, ToggleHelperSwitchesListsSpritesAndColours) {
    GameObject* go = screen.Object("Toggle", {10, 10});
    auto* toggle = go->AddComponent<Toggle>();
    auto* helper = go->AddComponent<ToggleHelper>();
    // In both lists on purpose, so its final state shows which list is applied last.
    GameObject* both = screen.Object("Both", {1, 1});
    GameObject* shown = screen.Object("Shown", {1, 1});
    auto* image = screen.Object("Img", {1, 1})->AddComponent<Image>();
    auto* label = screen.Object("Label", {1, 1})->AddComponent<Text>();
    auto* outline = label->gameObject()->AddComponent<Outline>();
    auto start = std::make_shared<Sprite>("start");
    auto off = std::make_shared<Sprite>("off");
    image->SetSprite(start);
    helper->Image = image;
    helper->OffSprite = off;  // OnSprite left empty
    // The null entry checks that an empty place in a list is skipped without stopping the rest.
    helper->ShowList = {both, shown, nullptr};
    helper->HideList = {both};
    helper->Text = label;
    helper->ChangeTextColor = true;
    helper->OnTextColor = Color(1, 0, 0, 1);
    helper->OffTextColor = Color(0, 0, 1, 1);
    helper->ChangeOutlineColor = true;
    helper->OnOutlineColor = Color(0, 1, 0, 1);
    helper->ChangeShadowColor = true;  // no plain shadow: skipped
    // From here SetIsOn drives the helper through the toggle's event. The fields are filled in
    // before this, so the first switch already sees all of them.
    toggle->onValueChanged.BindPersistent(helper, &ToggleHelper::SetToggleState);

    toggle->SetIsOn(true);
    // On: ShowList turns "Both" and "Shown" on, then HideList turns "Both" off again.
    EXPECT_FALSE(both->activeSelf());  // the hide pass runs last
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(image->sprite(), start);  // no OnSprite: unchanged
    EXPECT_EQ(label->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(outline->effectColor(), Color(0, 1, 0, 1));
    toggle->SetIsOn(false);
    // Off is the reverse: ShowList is turned off, then HideList on, so "Both" ends up active and
    // "Shown" does not.
    EXPECT_TRUE(both->activeSelf());
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_EQ(image->sprite(), off);
    EXPECT_EQ(label->color(), Color(0, 0, 1, 1));
}

namespace {

// A toggle with the children ToggleState looks for; `sprites` entries on
// "ImageTalent", or no SpriteList at all when negative.
struct TalentToggle {
    // The root stays inactive until the children and components are in place, because ToggleState
    // looks for them during its set-up. The frame at the end lets that set-up finish, so missing
    // pieces have been logged when the constructor returns.
    TalentToggle(TextScreen& screen, int sprites, bool withNormal = true) {
        root = screen.Object("Talent", {10, 10}, false);
        toggle = root->AddComponent<Toggle>();
        if (withNormal) normal = screen.Object("Static_Normal", {1, 1}, true, root->transform());
        GameObject* talent = screen.Object("ImageTalent", {1, 1}, true, root->transform());
        image = talent->AddComponent<Image>();
        // Zero and negative differ: 0 gives a SpriteList with no entries, which fails on the
        // switch, while -1 gives no list, which fails in the set-up.
        if (sprites >= 0) {
            auto* list = talent->AddComponent<SpriteList>();
            for (int i = 0; i < sprites; ++i)
                list->Sprites.Add(std::make_shared<Sprite>("s" + std::to_string(i)));
        }
        state = root->AddComponent<ToggleState>();
        root->SetActive(true);
        screen.Frame();
    }
    GameObject* root = nullptr;
    // Null when built without the child, so tests of that case must check it before use.
    GameObject* normal = nullptr;
    Toggle* toggle = nullptr;
    Image* image = nullptr;
    ToggleState* state = nullptr;
};

}  // namespace

TEST_F(ForwarderTest, ToggleStateShowsTheSpriteOfItsState) {
    TalentToggle t(screen, 2);
    t.toggle->SetIsOn(true);
    // Called by hand, as nothing binds it to the toggle's event here. It reads the toggle: on
    // takes sprite 1 and hides Static_Normal, off takes sprite 0 and shows it.
    t.state->SetToggleState();
    EXPECT_FALSE(t.normal->activeSelf());
    EXPECT_EQ(t.image->sprite()->name(), "s1");
    t.toggle->SetIsOn(false);
    t.state->SetToggleState();
    EXPECT_TRUE(t.normal->activeSelf());
    EXPECT_EQ(t.image->sprite()->name(), "s0");
}

TEST_F(ForwarderTest, ToggleStateWithTooFewSpritesFailsOnlyForTheStateItCannotShow) {
    struct Case {
        int sprites;
        bool on;
        const char* shown;  // the sprite shown, or null when the switch fails
    };
    // Off needs index 0 and on needs index 1. One sprite is therefore enough for off but not for
    // on, and an empty list fails even for off.
    for (const Case& c : {Case{1, false, "s0"}, Case{1, true, nullptr}, Case{0, false, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.sprites) + (c.on ? " on" : " off"));
        TalentToggle t(screen, c.sprites);
        t.toggle->SetIsOn(c.on);
        // Set to the opposite of what the switch should leave, so the check at the end cannot pass
        // unless the switch took place.
        t.normal->SetActive(c.on);  // the state before the switch
        if (c.shown) {
            t.state->SetToggleState();
            EXPECT_EQ(t.image->sprite()->name(), c.shown);
        } else {
            try {
                t.state->SetToggleState();
                ADD_FAILURE() << "no throw";
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), c.on ? "SpriteList 'ImageTalent': index 1 is out of range of Sprites (count 1)"
                                            : "SpriteList 'ImageTalent': index 0 is out of range of Sprites (count 0)");
            }
            // The lookup throws before anything is assigned, so the image still has no sprite.
            EXPECT_EQ(t.image->sprite(), nullptr);
        }
        // Static_Normal is switched before the sprite is looked up, so it has changed even when
        // the lookup throws.
        EXPECT_EQ(t.normal->activeSelf(), !c.on);  // switched either way
    }
}

TEST_F(ForwarderTest, ToggleStateMissingPiecesAreNamedAndSwitchNothing) {
    struct Case {
        int sprites;
        bool normal;
        const char* says;
    };
    for (const Case& c : {Case{2, false, "no child \"Static_Normal\""}, Case{-1, true, "has no SpriteList"}}) {
        // Opened before the toggle is built, because the message comes from the set-up.
        LogCapture log;
        TalentToggle t(screen, c.sprites, c.normal);
        EXPECT_TRUE(log.Contains(c.says)) << c.says;
        t.toggle->SetIsOn(true);
        t.state->SetToggleState();  // inert
        EXPECT_EQ(t.image->sprite(), nullptr) << c.says;
        // The toggle is on, so a working ToggleState would have hidden the child; still active
        // means that nothing was switched.
        if (t.normal) {
            EXPECT_TRUE(t.normal->activeSelf());
        }
    }
}
