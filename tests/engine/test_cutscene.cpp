// The cutscene sequencer: which group and clip calls a playhead path makes,
// track selection at timing preparation and the group reference modes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cutscene/Cutscene.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using engine::Cutscene;
using engine::CutsceneClip;
using engine::CutsceneTrack;
using engine::CutsceneTrackKind;
using engine::GameObject;

// Clips append one line per callback to a vector owned by the running fixture, reached through
// this global pointer, and the tests compare those lines with the exact sequence a playhead path
// should produce. Take empties the vector, so an expected list covers only the calls made since
// the previous Take.
std::vector<std::string>* g_trace = nullptr;

void Note(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

class TraceClip : public CutsceneClip {
public:
    explicit TraceClip(std::string tag) : tag_(std::move(tag)) {}
    void OnEnter() override { Note(tag_ + " enter"); }
    // The time is relative to the clip's start, so clip B, which starts at 3.0, reports 1.00 when
    // the playhead is at 4.0.
    void OnUpdate(float t, float) override { Note(tag_ + " update " + Fmt(t)); }
    void OnExit() override { Note(tag_ + " exit"); }
    void OnReverseEnter() override { Note(tag_ + " reverse-enter"); }
    void OnReverseExit() override { Note(tag_ + " reverse-exit"); }
    void OnCutsceneStart() override { Note(tag_ + " start"); }
    void OnCutsceneStop() override { Note(tag_ + " stop"); }

private:
    static std::string Fmt(float t) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", t);
        return buf;
    }
    std::string tag_;
};

class CutsceneTest : public ::testing::Test {
protected:
    CutsceneTest() {
        g_trace = &trace;
        cutscene = GameObject::Create("cutscene")->AddComponent<Cutscene>();
        cutscene->duration = 4.0f;
    }
    ~CutsceneTest() override {
        // Members are destroyed after this body, trace before world. With the pointer null, a
        // callback during the world's teardown is dropped instead of writing to a destroyed
        // vector.
        g_trace = nullptr;
        // The hooks outlive a test, so the ones set for track selection are replaced by empty ones
        // here.
        engine::SetCutsceneHooks({});
    }
    std::vector<std::string> Take() {
        auto out = trace;
        trace.clear();
        return out;
    }

    engine::World world;
    std::vector<std::string> trace;
    Cutscene* cutscene = nullptr;
};

using Trace = std::vector<std::string>;

TEST_F(CutsceneTest, APlayheadPathMakesTheBoundaryCalls) {
    auto* g = cutscene->AddGroup("G");
    g->actor = GameObject::Create("actor");
    auto* track = g->AddTrack();
    track->AddClip<TraceClip>(0.0, 1.0f, "A");  // at the cutscene's start
    track->AddClip<TraceClip>(3.0, 1.0f, "B");  // at its end
    // One start at 2.0 splits the four seconds in two: a skip from 1.0 lands on 2.0, the next on
    // the end at 4.0.
    cutscene->sectionStarts = {2.0};

    cutscene->Play();
    EXPECT_EQ((Trace{"A start", "B start"}), Take());
    // Play made only the start calls; a clip beginning at 0.0 is entered by the first sample after
    // it.
    cutscene->Sample(0.5);
    EXPECT_EQ((Trace{"A enter", "A update 0.50"}), Take());
    cutscene->Resample();
    EXPECT_EQ((Trace{"A update 0.50"}), Take());
    cutscene->Sample(0.5);  // same time: a re-sample
    EXPECT_EQ((Trace{"A update 0.50"}), Take());
    // The playhead passes A's end at 1.0, so the last update is clamped to 1.00 rather than 1.50
    // and comes before the exit.
    cutscene->Sample(1.5);
    EXPECT_EQ((Trace{"A update 1.00", "A exit"}), Take());
    cutscene->Sample(0.25);  // backwards into A through its end
    EXPECT_EQ((Trace{"A reverse-enter", "A update 0.25"}), Take());
    // Arriving exactly at the start while going backwards already leaves the clip, which is why
    // the next forward step enters it again.
    cutscene->Sample(0.0);  // backwards out through the start
    EXPECT_EQ((Trace{"A update 0.00", "A reverse-exit"}), Take());
    cutscene->Sample(1.0);  // forwards again from the start
    EXPECT_EQ((Trace{"A enter", "A update 1.00", "A exit"}), Take());
    cutscene->SkipCurrentSection();  // to 2.0: nothing there
    EXPECT_EQ(2.0, cutscene->playhead());
    EXPECT_TRUE(Take().empty());
    cutscene->SkipCurrentSection();  // to the end: B whole
    EXPECT_EQ((Trace{"B enter", "B update 1.00", "B exit"}), Take());
    // Both clips get a stop although they have already exited, and the rewind to 0.0 makes no
    // reverse calls.
    cutscene->Stop();
    EXPECT_EQ((Trace{"A stop", "B stop"}), Take());
    EXPECT_EQ(0.0, cutscene->playhead());
    EXPECT_FALSE(cutscene->timingPrepared());
}

TEST_F(CutsceneTest, AStepOverAWholeClipEntersUpdatesAndExitsIt) {
    auto* g = cutscene->AddGroup();
    g->AddTrack()->AddClip<TraceClip>(1.0, 0.0f, "Z");  // zero length
    cutscene->Play();
    Take();
    cutscene->Sample(3.0);
    EXPECT_EQ((Trace{"Z enter", "Z update 0.00", "Z exit"}), Take());
    cutscene->Sample(0.5);
    EXPECT_EQ((Trace{"Z reverse-enter", "Z update 0.00", "Z reverse-exit"}), Take());
}

TEST_F(CutsceneTest, PlayingOnTheFrameClockRunsToTheEndAndStops) {
    auto* g = cutscene->AddGroup();
    g->AddTrack()->AddClip<TraceClip>(3.5, 0.5f, "E");
    int stopped = 0;
    cutscene->onStopped.push_back([&](Cutscene&) { ++stopped; });
    cutscene->Play();
    // Sixty ticks of 0.1 s cover 6 s against a duration of 4 s, so a cutscene that never stops
    // fails the test instead of hanging it.
    for (int i = 0; i < 60 && cutscene->isPlaying(); ++i) world.Tick(0.1f);
    EXPECT_FALSE(cutscene->isPlaying());
    EXPECT_EQ(1, stopped);
    const Trace t = Take();
    // Entry 0 is the start call. The number of updates depends on the tick size, so only the fixed
    // positions at both ends are compared.
    EXPECT_EQ("E enter", t.at(1));
    EXPECT_EQ("E exit", t.at(t.size() - 2));
    EXPECT_EQ("E stop", t.back());
}

TEST_F(CutsceneTest, TrackSelectionTakesTheConditionAndTheLastAnimatorTrack) {
    auto* g = cutscene->AddGroup("Hero");
    auto* a1 = g->AddTrack(CutsceneTrackKind::Animator);
    auto* a2 = g->AddTrack(CutsceneTrackKind::Animator);
    auto* a3 = g->AddTrack(CutsceneTrackKind::Animator);
    auto* audio = g->AddTrack(CutsceneTrackKind::Audio);
    auto* off = g->AddTrack();
    off->active = false;
    a3->luacondition = 7;
    // The condition rejects a3 before the last Animator track is chosen, leaving a1 and a2, of
    // which a2 wins. Those two remaining tracks cause the single warning; the second hook supplies
    // the audio track's volume.
    engine::SetCutsceneHooks({[](const CutsceneTrack& t) { return t.luacondition != 7; }, [] { return 0.3f; }, {}});
    engine::LogCapture log;
    cutscene->PrepareTiming();
    EXPECT_FALSE(a1->timed());
    EXPECT_TRUE(a2->timed());
    EXPECT_FALSE(a3->timed());
    EXPECT_FALSE(off->timed());
    EXPECT_FLOAT_EQ(0.3f, audio->volume);
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Group:Hero下有多条AnimatorTrack，将被忽略。添加Lua条件，或者删除。", log.Entries()[0].text);
}

TEST_F(CutsceneTest, AnInstanceGroupPlaysACopyAndShowsTheOriginalAgain) {
    auto* g = cutscene->AddGroup();
    GameObject* original = GameObject::Create("npc");
    g->actor = original;
    g->referenceMode = engine::UseInstanceHideOriginal;
    cutscene->Play();
    cutscene->Sample(1.0);
    // By now the group's actor is the copy. The Ref tests false once its object is destroyed,
    // which a raw pointer could not show.
    engine::Ref<GameObject> copy = g->actor;
    ASSERT_NE(original, copy.Get());
    EXPECT_FALSE(original->activeSelf());
    cutscene->Sample(4.0);
    EXPECT_FALSE(copy);  // destroyed
    EXPECT_EQ(original, g->actor.Get());
    EXPECT_TRUE(original->activeSelf());
}

TEST_F(CutsceneTest, AnOriginalGroupGetsItsSnapshotBackGoingBackPastTheStart) {
    auto* g = cutscene->AddGroup();
    GameObject* a = GameObject::Create("npc");
    a->transform()->SetLocalPosition({1, 2, 3});
    g->actor = a;
    g->initialTransformation = engine::InitialUseLocal;
    g->localStartPosition = {5, 0, 0};
    cutscene->Play();
    cutscene->Sample(1.0);
    EXPECT_FLOAT_EQ(5.0f, a->transform()->position().x);
    // Returning to the start undoes the group's start position: local x goes from 5 back to the 1
    // it had before playing.
    cutscene->Sample(0.0);
    EXPECT_FLOAT_EQ(1.0f, a->transform()->localPosition().x);
}

}  // namespace
