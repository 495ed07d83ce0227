/*
 * Implements two tweens on top of the core's Begin and Apply hooks: a shake around a starting
 * position, and a timeline that plays child tweens. The shake draws its random offsets once when
 * it begins and afterwards only interpolates between them. The sequence turns eased progress back
 * into seconds and steps each child by the time it has not yet received. Children are kept as
 * handles and looked up in the manager's shared state on each use, because one may be gone by
 * then.
 */
#include <algorithm>
#include <cmath>

#include "engine/math/Random.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// --- ShakeTween ----------------------------------------------------------------

ShakeTween::ShakeTween(std::function<Vec3()> getter, std::function<void(Vec3)> setter, ShakeOptions options)
    : getter_(std::move(getter)), setter_(std::move(setter)), options_(options) {}

void ShakeTween::Begin() {
    origin_ = getter_ ? getter_() : Vec3(0.0f);
    // One offset per direction change; a bounded count keeps a huge vibrato
    // or duration from allocating without end.
    const double wanted = std::max(1.0, std::floor(static_cast<double>(options_.vibrato) * duration));
    // Vibrato 10 over 0.5 s gives 5 offsets plus the rest point. The cap comes before the cast, so
    // a huge product cannot overflow the int.
    const int count = static_cast<int>(std::min(wanted, 10000.0));
    const float randomness = std::clamp(options_.randomness, 0.0f, 180.0f);
    offsets_.assign(static_cast<std::size_t>(count) + 1, Vec3(0.0f));
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 0; i < count; ++i) {
        const float fade = options_.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
        // Turns roughly about-face each time, give or take the randomness; at 0 the shake swings
        // along a single line.
        if (i > 0) angle = angle - 180.0f + Random::Range(-randomness, randomness);
        const float yaw = angle * kDeg2Rad;
        const float pitch = Random::Range(-randomness, randomness) * 0.5f * kDeg2Rad;
        const Vec3 dir(std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch));
        offsets_[static_cast<std::size_t>(i)] = dir * options_.strength * fade;
    }
    // The last point is the rest position: a shake ends where it began.
}

void ShakeTween::Apply(float e) {
    if (!setter_ || offsets_.empty()) return;
    // With 6 entries, e = 0.5 gives u = 2.5, halfway between offsets 2 and 3. At e = 1 both
    // indices are the last entry, so the origin is restored.
    const float u = Clamp01(e) * static_cast<float>(offsets_.size() - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(u), offsets_.size() - 1);
    const std::size_t j = std::min(i + 1, offsets_.size() - 1);
    Vec3 p = origin_ + Lerp(offsets_[i], offsets_[j], u - static_cast<float>(i));
    if (options_.snapping) p = glm::round(p);
    setter_(p);
}

// --- SequenceTween ---------------------------------------------------------------

bool SequenceTween::Place(TweenCore& child, double at) {
    if (&child == this || child.killed || child.nested) return false;
    child.nested = true;
    children_.push_back(Child{child.handle, at});
    // A child placed at 1 s with a 0.5 s delay and three 2 s cycles moves the end to 7.5 s. An
    // endless child counts as one cycle.
    end_ = std::max(end_, at + child.TotalDuration());
    duration = static_cast<float>(end_);
    return true;
}

void SequenceTween::Apply(float e) {
    // Sequences only move forward: each child receives the part of the
    // timeline it has not seen yet.
    const double t = static_cast<double>(std::clamp(e, 0.0f, 1.0f)) * end_;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Child& c = children_[i];
        TweenCore* core = state_->Find(c.handle);
        if (core == nullptr) continue;
        const double local = std::max(0.0, t - c.at);
        if (local <= c.fed) continue;
        const double dt = local - c.fed;
        // Stored before Advance, whose callbacks may place another child and reallocate children_;
        // c must not be used after that call.
        c.fed = local;
        if (core->Advance(dt) && !core->killed) {
            // Marked killed and unregistered before its callbacks run, with onComplete ahead of
            // onKill.
            core->killed = true;
            ++state_->killedPending;
            state_->byHandle.erase(core->handle);
            core->Fire(&TweenCallbacks::onComplete);
            core->Fire(&TweenCallbacks::onKill);
        }
        // A child's callback may have killed this sequence, so the remaining children are not
        // stepped.
        if (killed) return;
    }
}

void SequenceTween::KillChildren() {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (TweenCore* core = state_->Find(children_[i].handle)) state_->Kill(*core, false);
}

}  // namespace engine
