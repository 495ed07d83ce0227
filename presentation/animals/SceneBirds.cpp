/*
 * Runs birds and a peacock as chains of coroutines: each behaviour task ends by calling Pick,
 * which starts the next one. Walks and flights are measured from basePos, stored once in Start, so
 * an animal stays around its spot however long the chain runs. A trigger volume gathers the bird
 * controllers among its children and sends them all into FlyTask when something enters. The
 * animator's current state decides which triggers a bird sends and whether its Pick may continue,
 * while the peacock remembers its last behaviour in oldRandomSeed.
 */
#include "presentation/animals/SceneBirds.h"

#include <string>

#include "core/device/DeviceClassify.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

using engine::Vec3;

namespace {

// Leaves the rotation alone when the target is practically at the current position, because a
// zero-length direction has no heading to turn to.
void Face(engine::Transform* t, const Vec3& target) {
    const Vec3 dir = target - t->position();
    if (glm::length(dir) > 1e-5f) t->SetRotation(engine::LookRotation(dir));
}

}  // namespace

// ---- SceneBirdTrigger ----

SceneBirdTrigger::SceneBirdTrigger() {
    // The message argument is dropped and null passed on, so OnTriggerEnter must not read its
    // collider.
    RegisterMessage("OnTriggerEnter", [](engine::Component& self, const engine::MessageArg&) {
        static_cast<SceneBirdTrigger&>(self).OnTriggerEnter(nullptr);
    });
}

void SceneBirdTrigger::Start() {
    m_transform = transform();
    const int tier = DeviceClassify::GetQualityLevel();
    // Android keeps the flock only at QUALITY_HIGH and iOS at every level except QUALITY_LOW;
    // other platforms keep it at any level. The return comes before the search, so a switched-off
    // trigger gathers no birds.
    if ((DeviceClassify::IsAndroid() && tier != DeviceClassify::QUALITY_HIGH) ||
        (DeviceClassify::IsiOS() && tier == DeviceClassify::QUALITY_LOW)) {
        gameObject()->SetActive(false);
        return;
    }
    controllers.clear();
    for (engine::Transform* child : transform()->children())
        if (auto* bird = child->gameObject()->GetComponent<SceneBirdsController>()) controllers.emplace_back(bird);
}

void SceneBirdTrigger::OnTriggerEnter(engine::Collider*) {
    for (const auto& bird : controllers)
        if (bird) bird->ToFly();
}

// ---- SceneBirdsController ----

void SceneBirdsController::Start() {
    m_transform = transform();
    // Outside this case shadow keeps whatever value it already had. If several children have
    // "quad" in their name, the last one wins.
    if (DeviceClassify::IsiOS() && DeviceClassify::GetQualityLevel() > DeviceClassify::QUALITY_LOW) {
        for (engine::Transform* child : transform()->children())
            if (child->name().find("quad") != std::string::npos) shadow = child;
    }
    m_animator = GetComponent<engine::Animator>();
    basePos = transform()->position();
    StartCoroutine(IdleTask());
}

// A true result also proves that m_animator is set, which lets callers use it without a check of
// their own.
bool SceneBirdsController::InState(const char* state) const {
    return m_animator && m_animator->currentState() == state;
}

engine::Task SceneBirdsController::IdleTask() {
    // Only a walking bird needs a stand trigger; one that is already standing or idling keeps its
    // pose for the next 3 seconds.
    if (InState("walk")) m_animator->SetTrigger(engine::Random::Range(0, 2) == 0 ? "ToStand" : "ToStand02");
    co_await engine::Seconds{3.0f};
    Pick();
}

void SceneBirdsController::Pick() {
    // An idle or walk that ends while the animator is in "fly" starts nothing, which leaves the
    // bird to FlyTask, and that calls Pick itself at its end.
    if (InState("fly")) return;
    randomSeed = engine::Random::Range(0, 2);
    StartCoroutine(randomSeed == 1 ? WalkTask() : IdleTask());
}

engine::Task SceneBirdsController::WalkTask() {
    if (InState("stand") || InState("idle01") || InState("idle02")) m_animator->SetTrigger("ToWalk");
    // The target lies in a square, not a circle: with range 1.5 and basePos.x 10, x falls between
    // 8.5 and 11.5. The height stays that of basePos.
    const Vec3 target(basePos.x + engine::Random::Range(-range, range), basePos.y,
                      basePos.z + engine::Random::Range(-range, range));
    Face(transform(), target);
    // The distance is measured once, before moving, so a hop takes about 2 / speed seconds
    // whatever its length. With d 3, speed 1 and frames of 0.02 s, each step is 0.03 and the hop
    // takes 100 frames, or 2 s.
    const float d = glm::length(target - transform()->position());
    while (!engine::NearlyEqual(transform()->position(), target)) {
        const float step = engine::Time::deltaTime() * d * speed * 0.5f;
        transform()->SetPosition(engine::MoveTowards(transform()->position(), target, step));
        co_await engine::NextFrame{};
    }
    Pick();
}

void SceneBirdsController::ToFly() {
    StartCoroutine(FlyTask());
}

engine::Task SceneBirdsController::FlyTask() {
    if (m_animator) m_animator->SetTrigger("ToFly");
    engine::Ref<engine::SkinnedMeshRenderer> body = GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    const Vec3 target = basePos + Vec3(engine::Random::Range(-20.0f, 20.0f), engine::Random::Range(15.0f, 30.0f),
                                       engine::Random::Range(-20.0f, 20.0f));
    // Looks toward the target at the height of basePos, so a bird on its spot turns without
    // pitching up toward the sky.
    Face(transform(), Vec3(target.x, basePos.y, target.z));
    const float d = glm::length(target - transform()->position());
    // k is the flight time in seconds: with d 30 and k 2 the bird covers 15 units per second and
    // arrives after 2 s. The loop still runs its full 3 s, with MoveTowards holding the bird at
    // the target.
    const int k = engine::Random::Range(1, 3);
    if (shadow) shadow->gameObject()->SetActive(false);
    for (float t = 0.0f; t < 3.0f; t += engine::Time::deltaTime()) {
        const float step = engine::Time::deltaTime() * d / static_cast<float>(k);
        transform()->SetPosition(engine::MoveTowards(transform()->position(), target, step));
        if (body && body->material()) {
            // The remaining distance serves as alpha: it stays 1 until the last unit, then falls
            // with the distance, so 0.4 units left gives 0.4.
            const float alpha = engine::Clamp01(glm::length(target - transform()->position()));
            body->material()->SetColor(engine::Color(1, 1, 1, alpha));
        }
        co_await engine::NextFrame{};
    }
    co_await engine::Seconds{10.0f};
    // Back on the spot, upright, facing where it flew.
    transform()->SetPosition(basePos);
    transform()->SetEulerAngles(Vec3(0.0f, transform()->eulerAngles().y, 0.0f));
    if (m_animator) m_animator->SetTrigger("ToStand");
    // The colour comes back only after the move to basePos, so the bird reappears on its spot and
    // not in the sky.
    if (body && body->material()) {
        body->material()->SetColor(engine::Color::white());
        co_await engine::NextFrame{};
    }
    if (shadow) shadow->gameObject()->SetActive(true);
    Pick();
}

// ---- ScenePeacockController ----

void ScenePeacockController::Start() {
    m_transform = transform();
    basePos = transform()->position();
    m_animator = GetComponent<engine::Animator>();
    StartCoroutine(StandTask());
}

engine::Task ScenePeacockController::StandTask() {
    // Start begins the chain only here, so without an animator the peacock runs no behaviour at
    // all.
    if (!m_animator) co_return;
    m_animator->Play("stand");
    oldRandomSeed = 2;
    co_await engine::Seconds{StandTime};
    Pick();
}

engine::Task ScenePeacockController::IdleTask() {
    if (m_animator) m_animator->Play("idle");
    oldRandomSeed = 0;
    co_await engine::Seconds{IdleTime};
    Pick();
}

engine::Task ScenePeacockController::WalkTask() {
    if (m_animator) m_animator->Play("run");
    oldRandomSeed = 1;
    const Vec3 target(basePos.x + engine::Random::Range(-range, range), basePos.y,
                      basePos.z + engine::Random::Range(-range, range));
    Face(transform(), target);
    // The stride comes from the first frame that moved the clock: a frame of
    // time 0 (time scale 0) would fix it at 0 and freeze the walk for good.
    float stride = 0.0f;
    // A speed of 0 or less skips both loops, and the walk becomes a stand on the spot for WalkTime
    // seconds.
    while (speed > 0.0f) {
        stride = engine::Time::deltaTime() * speed * 0.5f;
        if (stride > 0.0f) break;
        co_await engine::NextFrame{};
    }
    // Stops once the target is within one stride, so the peacock may end slightly short of it.
    // Speed 1 and a first frame of 0.02 s give a stride of 0.01 for every frame of this walk.
    while (stride > 0.0f && glm::length(target - transform()->position()) > stride) {
        transform()->SetPosition(engine::MoveTowards(transform()->position(), target, stride));
        co_await engine::NextFrame{};
    }
    if (m_animator) m_animator->Play("stand");
    co_await engine::Seconds{WalkTime};
    Pick();
}

void ScenePeacockController::Pick() {
    // Draws up to 40 walk, 41 to 90 stand and those above 90 idle. The forced 0 after an idle
    // lands in the walk branch.
    int r = engine::Random::Range(0, 100);
    if (oldRandomSeed == 0) r = 0;  // an idle is always followed by a walk
    // Preset for the stand branch, which does not write it.
    randomSeed = 2;
    if (r > 90) {
        randomSeed = 0;
        StartCoroutine(IdleTask());
    } else if (r <= 40) {
        randomSeed = 1;
        StartCoroutine(WalkTask());
    } else {
        StartCoroutine(StandTask());
    }
}
