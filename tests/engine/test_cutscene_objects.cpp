// The cutscene's scene-object form: which calls actions and events on child
// objects hear as the playhead plays, scrubs, pauses and stops, in what
// order, and which items take part.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/cutscene/Cutscene.h"
#include "engine/cutscene/TimelineObjects.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using engine::ActorAction;
using engine::ActorEvent;
using engine::ActorItemTrack;
using engine::ActorTrackGroup;
using engine::Cutscene;
using engine::GameObject;

std::vector<std::string>* g_trace = nullptr;

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

void Note(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

class TraceAction : public ActorAction {
public:
    void Trigger(GameObject* a) override { Note(name() + " trigger " + a->name()); }
    void UpdateTime(GameObject*, float t, float) override { Note(name() + " update " + Num(t)); }
    void End(GameObject*) override { Note(name() + " end"); }
    void Stop(GameObject*) override { Note(name() + " stop"); }
    void SetTime(GameObject*, float t, float) override { Note(name() + " set " + Num(t)); }
    void ReverseTrigger(GameObject*) override { Note(name() + " reverse-trigger"); }
    void ReverseEnd(GameObject*) override { Note(name() + " reverse-end"); }
    void Pause(GameObject*) override { Note(name() + " pause"); }
    void Resume(GameObject*) override { Note(name() + " resume"); }
};

class TraceEvent : public ActorEvent {
public:
    void Trigger(GameObject*) override { Note(name() + " fire"); }
    void Reverse(GameObject*) override { Note(name() + " reverse"); }
};

class CutsceneObjectsTest : public ::testing::Test {
protected:
    CutsceneObjectsTest() {
        g_trace = &trace;
        GameObject* root = world.CreateGameObject("cutscene");
        cutscene = root->AddComponent<Cutscene>();
        cutscene->duration = 4.0f;
        GameObject* groupObject = world.CreateGameObject("group");
        groupObject->transform()->SetParent(root->transform(), false);
        group = groupObject->AddComponent<ActorTrackGroup>();
        actor = world.CreateGameObject("hero");
        group->SetActor(actor->transform());
    }
    ~CutsceneObjectsTest() override { g_trace = nullptr; }

    engine::Transform* Track(int ordinal) {
        GameObject* t = world.CreateGameObject("track" + std::to_string(ordinal));
        t->transform()->SetParent(group->transform(), false);
        t->AddComponent<ActorItemTrack>()->ordinal = ordinal;
        return t->transform();
    }
    template <class T>
    T* Item(engine::Transform* track, const std::string& name, float fire, float duration = 0.0f) {
        GameObject* o = world.CreateGameObject(name);
        o->transform()->SetParent(track, false);
        T* item = o->AddComponent<T>();
        item->SetFiretime(fire);
        if constexpr (std::is_base_of_v<engine::TimelineAction, T>) item->SetDuration(duration);
        return item;
    }
    std::vector<std::string> Take() { return std::exchange(trace, {}); }

    engine::World world;
    std::vector<std::string> trace;
    Cutscene* cutscene = nullptr;
    ActorTrackGroup* group = nullptr;
    GameObject* actor = nullptr;
};

TEST_F(CutsceneObjectsTest, PlayingCallsActionsAndEventsTrackByOrdinal) {
    engine::Transform* late = Track(20);
    engine::Transform* early = Track(10);
    Item<TraceAction>(late, "b", 1.0f, 1.0f);
    Item<TraceAction>(early, "a", 0.0f, 1.5f);
    Item<TraceEvent>(early, "e", 0.5f);

    cutscene->Sample(0.0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a trigger hero", "a update 0.00"}));
    cutscene->Sample(1.2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a update 1.20", "e fire", "b trigger hero", "b update 0.20"}));
    cutscene->Sample(3.0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a update 1.50", "a end", "b update 1.00", "b end"}));
    cutscene->Sample(0.6);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a reverse-trigger", "a update 0.60", "b reverse-trigger",
                                                "b update 0.00", "b reverse-end"}));
    cutscene->Sample(0.2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a update 0.20", "e reverse"}));
}

TEST_F(CutsceneObjectsTest, ScrubbingCallsSetTimeOnWhatTheMoveTouches) {
    engine::Transform* track = Track(1);
    Item<TraceAction>(track, "a", 0.0f, 1.5f);
    Item<TraceEvent>(track, "e", 0.5f);
    Item<TraceAction>(track, "b", 1.0f, 1.0f);

    cutscene->Scrub(1.2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a set 1.20", "e fire", "b set 0.20"}));
    cutscene->Scrub(3.0);  // both windows are left: their SetTime sees a time past the duration
    EXPECT_EQ(Take(), (std::vector<std::string>{"a set 3.00", "b set 2.00"}));
    cutscene->Scrub(3.5);  // nothing is touched
    EXPECT_TRUE(Take().empty());
    cutscene->Scrub(0.2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a set 0.20", "e reverse", "b set -0.80"}));
}

TEST_F(CutsceneObjectsTest, OnlyActiveItemsWithAnActorTakePart) {
    engine::Transform* track = Track(1);
    Item<TraceAction>(track, "on", 0.0f, 1.0f);
    Item<TraceAction>(track, "off", 0.0f, 1.0f)->gameObject()->SetActive(false);
    engine::Transform* hidden = Track(2);
    Item<TraceAction>(hidden, "hidden", 0.0f, 1.0f);
    hidden->gameObject()->SetActive(false);
    GameObject* plain = world.CreateGameObject("not a track");
    plain->transform()->SetParent(group->transform(), false);
    Item<TraceAction>(plain->transform(), "stray", 0.0f, 1.0f);

    cutscene->Sample(0.5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"on trigger hero", "on update 0.50"}));
    group->SetActor(nullptr);
    cutscene->Sample(2.0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(CutsceneObjectsTest, PlaybackSpeedPauseResumeAndStop) {
    engine::Transform* track = Track(1);
    Item<TraceAction>(track, "a", 0.0f, 1.0f);
    Item<TraceAction>(track, "b", 2.0f, 1.0f);
    Item<TraceEvent>(track, "e", 0.1f);

    cutscene->playbackSpeed = 0.5f;
    cutscene->Play();
    world.Tick(1.0f);
    EXPECT_DOUBLE_EQ(cutscene->playhead(), 0.5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a trigger hero", "a update 0.50", "e fire"}));
    cutscene->Pause();
    world.Tick(1.0f);
    EXPECT_DOUBLE_EQ(cutscene->playhead(), 0.5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a pause"}));
    cutscene->Play();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a resume"}));
    cutscene->Stop();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a stop", "b stop"}));
    EXPECT_DOUBLE_EQ(cutscene->playhead(), 0.0);
}

TEST_F(CutsceneObjectsTest, ItemsFindTheirTrackGroupAndCutscene) {
    engine::Transform* track = Track(1);
    TraceAction* a = Item<TraceAction>(track, "a", 0.0f, 1.0f);
    EXPECT_EQ(a->track(), track->gameObject()->GetComponent<engine::TimelineTrack>());
    EXPECT_EQ(a->track()->trackGroup(), group);
    EXPECT_EQ(a->cutscene(), cutscene);
    EXPECT_EQ(a->GetActors(), (std::vector<engine::Transform*>{actor->transform()}));
    EXPECT_FLOAT_EQ(a->EndTime(), 1.0f);
    GameObject* loose = world.CreateGameObject("loose");
    EXPECT_EQ(loose->AddComponent<TraceEvent>()->cutscene(), nullptr);
}

}  // namespace
