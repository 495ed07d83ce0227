#pragma once
// The cutscene sequencer: a cutscene holds groups, a group holds an actor
// (a scene object) and tracks, a track holds timed clips. The playhead moves
// by the boundary rule of engine/timeline/TimedSpan.h: groups and clips
// enter, update and exit as their spans are crossed, both ways, and a
// re-sample only updates.
//
// Hosts add their own clip and track kinds by deriving from CutsceneClip and
// CutsceneTrack, and decide per playback which tracks take part through the
// process-wide hooks (SetCutsceneHooks).
//
// A cutscene also plays its scene-object form: track groups, tracks and
// items as components on child objects (engine/cutscene/TimelineObjects.h),
// after its plain groups in every move.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/timeline/TimedSpan.h"

namespace engine {

class Camera;
class Cutscene;
class CutsceneGroup;
class CutsceneTrack;

// A timed span on a track. Every call defaults to nothing; a clip type
// overrides the ones it reacts to.
class CutsceneClip {
public:
    virtual ~CutsceneClip() = default;

    double startTime = 0.0;     // Seconds from the cutscene's start.
    std::string name = "Clip";  // The clip's own name, for messages.

    virtual float length() const { return length_; }
    virtual void SetLength(float seconds) { length_ = seconds; }

    // Forward entry through the start.
    virtual void OnEnter() {}
    // Each move or re-sample that touches the clip; `time` since its start.
    virtual void OnUpdate(float /*time*/, float /*deltaTime*/) {}
    // Forward exit through the end.
    virtual void OnExit() {}
    // Backward entry through the end.
    virtual void OnReverseEnter() {}
    // Backward exit through the start.
    virtual void OnReverseExit() {}
    // The whole cutscene starts playing / stops.
    virtual void OnCutsceneStart() {}
    virtual void OnCutsceneStop() {}

    CutsceneTrack* track() const { return track_; }
    CutsceneGroup* group() const;
    Cutscene* cutscene() const;
    // The group's current actor (null for a director clip or a gone actor).
    GameObject* actor() const;

private:
    friend class CutsceneTrack;
    float length_ = 1.0f;             // Seconds.
    CutsceneTrack* track_ = nullptr;  // Owner.
};

enum class CutsceneTrackKind {
    Generic = 0,   // Any clips.
    Animator = 1,  // Drives the actor's animator; one per group plays.
    Audio = 2,     // Plays sound at `volume`.
};

class CutsceneTrack {
public:
    explicit CutsceneTrack(CutsceneTrackKind kind = CutsceneTrackKind::Generic) : kind(kind) {}
    virtual ~CutsceneTrack() = default;

    std::string name = "Track";   // Shown in messages.
    CutsceneTrackKind kind;       // What the track drives.
    bool active = true;           // Inactive tracks never play.
    int luacondition = 0;         // Script condition tested at timing preparation (0 = always).
    float volume = 1.0f;          // Master volume of an audio track.

    // The sequencer's own set-up at timing preparation; false passes the
    // track over for this playback.
    virtual bool Initialize() { return true; }

    template <class T, class... A>
    T* AddClip(double start, float length, A&&... args) {
        auto clip = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = clip.get();
        raw->startTime = start;
        raw->SetLength(length);
        Adopt(std::move(clip));
        return raw;
    }
    void Adopt(std::unique_ptr<CutsceneClip> clip);
    const std::vector<std::unique_ptr<CutsceneClip>>& clips() const { return clips_; }
    CutsceneGroup* group() const { return group_; }
    // Whether the track got its timing for the current playback.
    bool timed() const { return timed_; }

private:
    friend class CutsceneGroup;
    friend class Cutscene;
    std::vector<std::unique_ptr<CutsceneClip>> clips_;  // In the order added.
    CutsceneGroup* group_ = nullptr;                    // Owner.
    bool timed_ = false;                                // Timed for this playback.
};

// Group actor reference modes.
enum CutsceneReferenceMode : std::int32_t {
    UseOriginal = 0,              // The authored actor itself.
    UseInstanceHideOriginal = 1,  // A copy plays while the authored actor is hidden.
    UseRole1 = 2,                 // A script-given role object stands in.
    UseRole2 = 3,
};

// The group's initial transformation.
enum CutsceneInitialTransformation : std::int32_t {
    InitialUseOriginal = 0,  // The actor stays where it is.
    InitialUseLocal = 1,     // The actor is placed at the group's local start coordinates.
};

class CutsceneGroup {
public:
    std::string name = "Group";                 // Shown in messages.
    Ref<GameObject> actor;                      // Current actor (weak).
    int referenceMode = UseOriginal;            // CutsceneReferenceMode.
    int initialTransformation = InitialUseOriginal;  // CutsceneInitialTransformation.
    Vec3 localStartPosition{0.0f};              // Start position relative to the cutscene.
    Quat localStartRotation{1.0f, 0.0f, 0.0f, 0.0f};  // Start rotation relative to the cutscene.
    Ref<GameObject> originalActor;              // The authored actor while a role object stands in.
    int animatorTrackCount = 0;                 // Animator tracks timed this playback.

    template <class T = CutsceneTrack, class... A>
    T* AddTrack(A&&... args) {
        auto track = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = track.get();
        raw->group_ = this;
        tracks_.push_back(std::move(track));
        return raw;
    }
    const std::vector<std::unique_ptr<CutsceneTrack>>& tracks() const { return tracks_; }
    Cutscene* cutscene() const { return cutscene_; }

    // Puts `repalceGo` (or, when it is not a live object, a copy of the
    // current actor) in the place of the actor.
    void RepalceHeroActor(GameObject* repalceGo);
    // Puts the authored actor back; a copy made by the swap is destroyed.
    void RestoreHeroActor(GameObject* repalceGo);

    // The local instance of UseInstanceHideOriginal while it exists.
    GameObject* localInstance() const { return instance_.Get(); }

private:
    friend class Cutscene;
    struct Snapshot {
        bool taken = false;          // A snapshot is held.
        Vec3 position{0.0f};         // Local position.
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // Local rotation.
        Vec3 scale{1.0f};            // Local scale.
        bool active = true;          // Own active flag.
    };
    void EnterForward();
    void EnterBackward();
    void ExitForward();
    void ExitBackward();
    void PlaceAtLocalStart(GameObject* go) const;
    void MakeInstance();
    void ReleaseInstance();
    GameObject* RoleObject() const;

    std::vector<std::unique_ptr<CutsceneTrack>> tracks_;  // In order.
    Cutscene* cutscene_ = nullptr;                        // Owner.
    Snapshot snapshot_;                                   // Taken at the forward start.
    Ref<GameObject> instance_;                            // Local instance.
    Ref<GameObject> hidden_;                              // Original hidden by the instance.
    Ref<GameObject> swapCopy_;                            // Copy made by a swap without a role object.
    bool inside_ = false;                                 // The playhead is in the group.
};

// What a host adds to every playback.
struct CutsceneHooks {
    // At timing preparation: false passes the track over (never plays).
    std::function<bool(const CutsceneTrack&)> trackCondition;
    // The master volume audio tracks get at timing preparation.
    std::function<float()> audioVolume;
    // The role object of a role mode (UseRole1, UseRole2), or null.
    std::function<GameObject*(int referenceMode)> roleObject;
};
void SetCutsceneHooks(CutsceneHooks hooks);
const CutsceneHooks& GetCutsceneHooks();

class Cutscene : public GameBehaviour {
public:
    enum class State { Inactive, Playing, Paused };

    Cutscene() = default;
    // A copy keeps the settings but starts without groups: the clips are
    // host objects of many kinds with no generic copy.
    Cutscene(const Cutscene& other);

    float duration = 10.0f;               // Length in seconds.
    float playbackSpeed = 1.0f;           // Timeline seconds per second of game time while playing.
    bool optimizable = true;              // Whether the editor may cache the cutscene (recorded only).
    std::vector<double> sectionStarts;    // Start times of the sections after the first.
    Ref<Camera> renderCamera;             // The camera the cutscene renders through.
    std::vector<std::function<void(Cutscene&)>> onStarted;  // Called when playback starts.
    std::vector<std::function<void(Cutscene&)>> onStopped;  // Called when playback stops.

    CutsceneGroup* AddGroup(std::string name = "Group");
    const std::vector<std::unique_ptr<CutsceneGroup>>& groups() const { return groups_; }

    double playhead() const { return playhead_.time; }
    State state() const { return state_; }
    bool isPlaying() const { return state_ == State::Playing; }

    // Starts playback from the start (clips and listeners hear the start);
    // after Pause it resumes, and the object-form actions the playhead is
    // in hear Resume.
    void Play();
    // Object-form actions the playhead is in hear Pause.
    void Pause();
    // Ends playback: groups still entered are put back, clips hear the stop,
    // every object-form action hears Stop, the playhead returns to the start
    // and the timing is dropped.
    void Stop();
    // Moves the playhead to the next section start (or the end).
    void SkipCurrentSection();
    // Moves the playhead to t, forwards or backwards; t equal to the
    // playhead re-samples.
    void Sample(double t);
    // Sample for a jump of the playhead (the editor's scrubbing): the
    // object-form actions the move touches or crosses hear SetTime instead
    // of their entry, update and exit calls.
    void Scrub(double t);
    // Re-evaluates the current frame: updates only.
    void Resample();
    // Gives the tracks their timing for the next playback now (otherwise
    // done when the playhead first moves past the start).
    void PrepareTiming();
    bool timingPrepared() const { return prepared_; }

    void Update() override;
    void OnDestroy() override;

private:
    enum class MoveKind { Play, Scrub };
    void Move(double to, MoveKind kind);
    void EnsureStarted();
    void Dispatch(const Playhead& from, double to, bool resample, MoveKind kind);
    void DispatchObjects(const Playhead& from, double to, bool resample, MoveKind kind);

    std::vector<std::unique_ptr<CutsceneGroup>> groups_;  // In order.
    Playhead playhead_;                                   // Where playback is.
    State state_ = State::Inactive;                       // Playback state.
    bool prepared_ = false;                               // Timing prepared.
    bool started_ = false;                                // Start calls made.
};

}  // namespace engine
