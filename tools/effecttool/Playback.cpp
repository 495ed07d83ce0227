/*
 * Plays an effect file without a window and prints what happens frame by frame. PlayEffect loads
 * the XML, builds the preview scene from it, reads the effect onto the scene's attacker, sets the
 * cutscene's duration and then ticks the world in equal steps. After each tick PrintFrame reads
 * the state of missiles, hit zones, hits and camera. The step comes from the frame rate, not from
 * real time; the clock only paces the progress messages.
 */
#include "tools/effecttool/Playback.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/cutscene/Cutscene.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/text/NumberText.h"
#include "engine/xml/Xml.h"
#include "tools/effects/actions/MissileAction.h"
#include "tools/effects/actions/TargetActions.h"
#include "tools/effects/preview/PreviewScene.h"
#include "tools/effects/tree/EffectFileReader.h"

namespace effecttool {

namespace {

using Effector::Preview::PreviewScene;

std::string Position(const engine::Vec3& v) {
    return "(" + engine::FixedText(v.x, 3) + ", " + engine::FixedText(v.y, 3) + ", " + engine::FixedText(v.z, 3) + ")";
}

// An angle in [0, 360), two decimals; one that rounds to 360 reads 0.
std::string Angle(float degrees) {
    // fmod keeps the sign, so -90 stays -90 here and the next line makes it 270.
    double a = std::fmod(static_cast<double>(degrees), 360.0);
    if (a < 0.0) a += 360.0;
    std::string text = engine::FixedText(a, 2);
    // An angle such as 359.997 is below 360 but rounds up to "360.00" as text, so the test is made
    // on the text.
    return text == "360.00" ? "0.00" : text;
}

std::string Angles(const engine::Vec3& v) { return "(" + Angle(v.x) + ", " + Angle(v.y) + ", " + Angle(v.z) + ")"; }

// A node's name in the trace: its track's ordinal, unique in a tree.
int Ordinal(const Effector::EffectorAction& node) {
    const engine::TimelineTrack* track = node.track();
    // 0 marks a node on no track; ItemFactory gives a top node the ordinal 1.
    return track ? track->ordinal : 0;
}

// Where the timeline ends: the latest end of an action or fire time of an event.
float EffectLength(const engine::GameObject& group) {
    // Starting from 0 gives an effect without nodes the length 0. An action ending at 0.7 and an
    // event at 1.2 give 1.2.
    float length = 0.0f;
    for (const Effector::EffectorAction* a : group.GetComponentsInChildren<Effector::EffectorAction>())
        length = std::max(length, a->EndTime());
    for (const Effector::EffectorEvent* e : group.GetComponentsInChildren<Effector::EffectorEvent>())
        length = std::max(length, e->Firetime());
    return length;
}

void PrintFrame(std::FILE* out, long long frame, double time, const engine::Cutscene& cutscene,
                const engine::GameObject& group, const PreviewScene& scene) {
    // `time` follows the frame number and goes on after the cutscene has stopped, hence the word
    // in place of a playhead.
    const std::string playhead = cutscene.isPlaying() ? engine::FixedText(cutscene.playhead(), 3) : "stopped";
    fmt::print(out, "frame {} t={} playhead={}\n", frame, engine::FixedText(time, 3), playhead);
    // Passing true takes in inactive nodes as well. Actions that are neither missiles nor targets
    // print no line.
    for (const Effector::EffectorAction* node : group.GetComponentsInChildren<Effector::EffectorAction>(true)) {
        if (const auto* missile = dynamic_cast<const Effector::PlayMissile*>(node)) {
            const std::optional<engine::Vec3> at = missile->missilePosition();
            fmt::print(out, "  missile {}: {}\n", Ordinal(*node), at ? Position(*at) : "none");
        } else if (const auto* target = dynamic_cast<const Effector::PlayTarget*>(node)) {
            const int ordinal = Ordinal(*node);
            // The zone may not exist at this moment. The hits line below is printed in either
            // case, so a target gives two lines a frame.
            if (const engine::GameObject* zone = target->hitZoneObject.Get()) {
                const engine::Transform* t = zone->transform();
                fmt::print(out, "  zone {}: {} at {} scale {} yaw {} {}\n", ordinal,
                           Effector::HitZoneTypeName(target->hitZoneType), Position(t->position()),
                           Position(t->lossyScale()), Angle(t->eulerAngles().y),
                           zone->activeInHierarchy() ? "active" : "inactive");
            } else {
                fmt::print(out, "  zone {}: none\n", ordinal);
            }
            std::string hits;
            for (const auto& [dummy, hit] : target->GetHitInfoDic())
                if (hit && dummy) hits += (hits.empty() ? "" : ", ") + dummy->name();
            fmt::print(out, "  hits {}: {}\n", ordinal, hits.empty() ? "-" : hits);
        }
    }
    const engine::Transform* camera = scene.camera->transform();
    fmt::print(out, "  camera: {} euler {}\n", Position(camera->position()), Angles(camera->eulerAngles()));
}

}  // namespace

void PlayEffect(const std::string& file, const PlayOptions& options, std::FILE* out) {
    pugi::xml_document document;
    engine::LoadXmlFile(document, file);
    engine::World world;
    // The scene has to come before the effect, because the reader needs its attacker template.
    const PreviewScene scene = Effector::Preview::BuildPreviewScene(world, document);
    Effector::EffectorTrackGroup* group = Effector::ReadEffectDocument(document, file, scene.attackerTemplate);
    engine::Transform* actor = group->Actor();
    // Puts the actor at the origin, so that traced positions start from a known place.
    if (actor) actor->SetPosition(engine::Vec3(0.0f));

    engine::Cutscene* cutscene = group->cutscene();
    // Needs a frame rate above 0.
    const double dt = 1.0 / options.fps;
    const float length = EffectLength(*group->gameObject());
    // The playhead runs to the end of the last node (at least one frame).
    cutscene->duration = std::max(length, static_cast<float>(dt));
    // A frame count above 0 is taken as given; otherwise it follows from the duration, within 1
    // and kMaxFrames. The small subtraction absorbs float error: 0.1 s at 30 fps multiplies to
    // about 3.00000004, which would round up to 4 frames instead of 3.
    const long long frames =
        options.frames > 0
            ? options.frames
            : std::clamp(static_cast<long long>(std::ceil(cutscene->duration * options.fps - 1e-6)), 1LL,
                         PlayOptions::kMaxFrames);
    // Prints the length of the nodes, not the cutscene's duration: without nodes it is 0 although
    // one frame is played.
    fmt::print(out, "effect {}_{}: {} frames at {} fps, length {} s\n", group->effectId,
               group->effectBuffTemplateName, frames, engine::TrimmedFixedText(options.fps, 3),
               engine::TrimmedFixedText(length, 3));

    using Clock = std::chrono::steady_clock;
    auto lastReport = Clock::now();
    cutscene->Play();
    // Counts from 1 because a frame is printed after its tick: at 30 fps the first one shows
    // t=0.033.
    for (long long frame = 1; frame <= frames; ++frame) {
        world.Tick(static_cast<float>(dt));
        // Multiplying the frame number, rather than adding up steps, keeps rounding errors from
        // growing over a long run.
        PrintFrame(out, frame, static_cast<double>(frame) * dt, *cutscene, *group->gameObject(), scene);
        // Reports progress at most about every two seconds, to the log and not to the trace.
        if (Clock::now() - lastReport > std::chrono::seconds(2)) {
            lastReport = Clock::now();
            engine::Log::Info(fmt::format("effecttool: played {} of {} frames", frame, frames));
        }
    }
    std::fflush(out);
}

}  // namespace effecttool
