// presdemo effects: each camera image effect alone on the main camera of a
// 1920 x 1080 screen of 320 dpi, one frame each. Prints the frame's draw log
// (source and destination with their sizes, the pass, the material's values
// at the draw) and the temporary textures still out after the frame, which
// must be none.

#include "tools/presdemo/EffectsDemo.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/app/Screen.h"
#include "engine/app/SystemInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "presentation/imageeffects/Blooms.h"
#include "presentation/imageeffects/CameraFeeds.h"
#include "presentation/imageeffects/PostEffectsBase.h"
#include "presentation/imageeffects/PyramidBlur.h"
#include "presentation/imageeffects/ScreenEffects.h"

namespace {

using engine::GameObject;
using engine::RenderTexturePtr;
using engine::TexturePtr;

// Four significant digits rather than fixed decimals, so the scale of a value picks its form:
// 0.123456 prints as 0.1235 and 12345.6 as 1.235e+04.
std::string Num(float v) {
    std::string s = fmt::format("{:.4g}", v);
    // In this format only a negative zero gives "-0"; a tiny negative such as -0.00001 keeps its
    // sign and prints as -1e-05.
    if (s == "-0") s = "0";
    return s;
}

engine::ShaderPtr MakeShader(const std::string& name) {
    return std::make_shared<engine::Shader>(name, std::vector<std::string>{});
}

// Names the frame's textures: the camera's own image "source", its target
// "screen", other named textures by name, pool textures T1, T2, ... in the
// order they first appear.
class TextureNames {
public:
    // Keeps a reference, so the camera must outlive this object.
    explicit TextureNames(const engine::Camera& camera) : camera_(camera) {}

    std::string Of(const TexturePtr& t) {
        if (!t) return "none";
        return fmt::format("{} {}x{}", Label(t), t->width(), t->height());
    }
    // The screen and the camera's image are settled before the map is consulted, so neither uses
    // up a T number. The rest are keyed by address, not by name: two pool textures with the same
    // name get different labels, and one that comes back in a later draw keeps its first. The null
    // check is needed here as well as in Of, because Values calls this directly.
    std::string Label(const TexturePtr& t) {
        if (!t) return "none";
        if (t == engine::Camera::ScreenTexture()) return "screen";
        if (t->name() == camera_.name() + " image") return "source";
        auto it = labels_.find(t.get());
        if (it != labels_.end()) return it->second;
        // rfind with position 0 can match only at the start, so this is a prefix test. The counter
        // advances only on this branch, so named textures leave no gaps in the T numbers.
        std::string label = t->name().rfind("TempBuffer", 0) == 0 || t->name().empty()
                                ? fmt::format("T{}", ++temporaries_)
                                : t->name();
        labels_.emplace(t.get(), label);
        return label;
    }

private:
    const engine::Camera& camera_;
    // Plain pointers used as keys; they do not keep the textures alive.
    std::map<const engine::Texture*, std::string> labels_;
    int temporaries_ = 0;
};

// Lists the values grouped by type, each with a leading space, so the result can be appended
// straight to the pass and is empty when there are none. Looking up a texture can hand out a new T
// number, so the caller must pass the same names object for the whole frame.
std::string Values(const engine::MaterialValues& v, TextureNames& names) {
    std::string out;
    auto add = [&](const std::string& s) { out += " " + s; };
    for (const auto& [k, f] : v.floats)
        add(k + "=" + Num(f));
    for (const auto& [k, i] : v.ints)
        add(k + "=" + std::to_string(i));
    for (const auto& [k, c] : v.colors)
        add(fmt::format("{}=({}, {}, {}, {})", k, Num(c.r), Num(c.g), Num(c.b), Num(c.a)));
    for (const auto& [k, q] : v.vectors)
        add(fmt::format("{}=({}, {}, {}, {})", k, Num(q.x), Num(q.y), Num(q.z), Num(q.w)));
    // _MainTex is left out because, by the usual blit convention, it is the draw's source, which
    // the line already starts with.
    for (const auto& [k, t] : v.textures)
        if (k != "_MainTex") add(k + "=" + names.Label(t));
    return out;
}

struct Demo {
    const char* name;                              // The effect printed.
    // Called with the camera object active, before the first tick. It may create further objects
    // in the same world.
    std::function<void(GameObject* camera)> add;   // Puts it (and what it needs) on the camera.
};

// Every effect gets a world of its own, so no component from one run draws in the next.
void RunOne(const Demo& demo) {
    engine::World world;
    GameObject* camObject = world.CreateGameObject("Camera");
    camObject->SetTag("MainCamera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    camObject->transform()->SetPosition(engine::Vec3(0.0f, 2.0f, -10.0f));
    demo.add(camObject);
    // The first frame starts the components; the one printed is the second.
    world.Tick(1.0f / 30.0f);
    // Drops the start-up frame's draws, leaving just the second frame's in the log.
    engine::Graphics::ClearDrawLog();
    world.Tick(1.0f / 30.0f);

    std::printf("== %s\n", demo.name);
    // Made anew for each effect, so numbering restarts at T1.
    TextureNames names(*camera);
    for (const engine::BlitRecord& r : engine::Graphics::drawLog()) {
        std::string line = names.Of(r.source) + " -> " + names.Of(r.destination);
        // A draw without a material has no pass or values to show. With one, a negative pass
        // stands for all passes.
        if (!r.material)
            line += " copy";
        else
            line += (r.pass < 0 ? std::string(" all passes") : fmt::format(" pass {}", r.pass)) +
                    Values(r.values, names);
        std::printf("  %s\n", line.c_str());
    }
    // Read while the world still exists, so textures given back only when the components are
    // destroyed would still be counted.
    std::printf("  temporaries out %d\n", engine::RenderTexture::temporaryOutstanding());
}

}  // namespace

int RunEffects() {
    // These settings are static and stay set after the return; they are made before the first
    // world so that all the demos share them.
    engine::Screen::width = 1920;
    engine::Screen::height = 1080;
    engine::Screen::dpi = 320.0f;
    engine::SystemInfo::supportsImageEffects = true;

    const std::vector<Demo> demos = {
        {"RadialBlurEffect",
         [](GameObject* go) { go->AddComponent<RadialBlurEffect>()->shader = MakeShader("RadialBlur"); }},
        {"SelectiveColor",
         [](GameObject* go) {
             auto* fx = go->AddComponent<SelectiveColor>();
             fx->shader = MakeShader("SelectiveColor");
             fx->LOMOEffect();
         }},
        {"MaskTexWipe", [](GameObject* go) { go->AddComponent<MaskTexWipe>()->shader = MakeShader("MaskTexWipe"); }},
        {"Dravik_DepthOfField",
         [](GameObject* go) { go->AddComponent<Dravik_DepthOfField>()->shader = MakeShader("DepthOfField"); }},
        {"Quenta_DepthOfField",
         [](GameObject* go) {
             // The object is inactive while the component is added, so its activation waits until
             // the shader is assigned. The same bracket is used below wherever fields must be set
             // first.
             go->SetActive(false);
             go->AddComponent<Quenta_DepthOfField>()->shader = MakeShader("PyramidDepthOfField");
             go->SetActive(true);
         }},
        {"Dravik_Blur",
         [](GameObject* go) {
             go->SetActive(false);
             go->AddComponent<Dravik_Blur>()->shader = MakeShader("PyramidBlur");
             go->SetActive(true);
         }},
        {"DravikBloom",
         [](GameObject* go) { go->AddComponent<DravikBloom>()->bloomShader = MakeShader("ThresholdBloom"); }},
        {"Dravik_Bloom",
         [](GameObject* go) {
             go->SetActive(false);
             go->AddComponent<Dravik_Bloom>()->Shader = MakeShader("FastBloom");
             go->SetActive(true);
         }},
        {"Dravik_ScreenAngulation",
         [](GameObject* go) { go->AddComponent<Dravik_ScreenAngulation>()->shader = MakeShader("ShockWave"); }},
        {"Dravik_ScreenAngulation2",
         [](GameObject* go) { go->AddComponent<Dravik_ScreenAngulation2>()->shader = MakeShader("Wave"); }},
        {"Dravik_ScreenGray",
         [](GameObject* go) { go->AddComponent<Dravik_ScreenGray>()->shader = MakeShader("Gray"); }},
        {"GodRay",
         [](GameObject* go) {
             GameObject* sun = go->world()->CreateGameObject("Sun");
             // The camera stands at (0, 2, -10), so the light is 30 units further along z and 2
             // higher.
             sun->transform()->SetPosition(engine::Vec3(0.0f, 4.0f, 20.0f));
             go->SetActive(false);
             auto* fx = go->AddComponent<GodRay>();
             fx->shader = MakeShader("GodRay");
             fx->lightpos = sun->transform();
             go->SetActive(true);
         }},
        {"Bloom",
         [](GameObject* go) {
             go->SetActive(false);
             // Added ahead of Bloom so that both are present, with their fields set, when the
             // object is switched on.
             go->AddComponent<Dravik_Blur>()->shader = MakeShader("PyramidBlur");
             auto* fx = go->AddComponent<Bloom>();
             fx->m_renderBloomTexShader = MakeShader("BloomTex");
             fx->m_groupBloomMaterial = std::make_shared<engine::Material>(MakeShader("GroupBloom"));
             // Must come before the blur is disabled, so that the blur is activated while still
             // enabled.
             go->SetActive(true);
             // Only the bloom's own draws: the blur beside it is off.
             go->GetComponent<Dravik_Blur>()->SetEnabled(false);
         }},
        {"ScreenBlurEffect",
         [](GameObject* go) {
             GameObject* ui = go->world()->CreateGameObject("UICamera");
             // Disabled before the first tick, so this second camera adds no draws of its own to
             // the log.
             ui->AddComponent<engine::Camera>()->SetEnabled(false);
             go->AddComponent<ScreenBlurEffect>()->shader = MakeShader("ScreenBlur");
         }},
    };
    for (const Demo& demo : demos)
        RunOne(demo);
    // The temporaries count is printed only and does not affect the exit code.
    return 0;
}
