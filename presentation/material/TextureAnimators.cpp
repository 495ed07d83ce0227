/*
 * Moves textures by rewriting a material's offset and scale each frame. The flip-book and the
 * plain scroller derive their offset straight from game time, so they need no accumulated
 * position, while uvAnimation adds up frame steps in uvOffset and wraps them. The flip-book and
 * uvAnimation look up their material once at start-up; the plain scroller resolves its own on
 * every Update.
 */
#include "presentation/material/TextureAnimators.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/graphics/RawImage.h"

// ---- AnimatedTextureUV ----

void AnimatedTextureUV::Awake() {
    if (auto* image = GetComponent<engine::RawImage>()) material = image->material();
}

void AnimatedTextureUV::Update() {
    // Tile counts of zero or less would make the divisions and the modulo below invalid.
    if (!material || uvAnimationTileX <= 0 || uvAnimationTileY <= 0) return;
    float t = engine::Time::time();
    if (loop) {
        times = t;
    } else if (t < time) {
        times = t;
    } else {
        // Past the limit the last stored clock value is reused, which holds the frame still.
        t = times;
    }
    const int frames = uvAnimationTileX * uvAnimationTileY;
    // Truncation picks the frame: at 10 frames a second, time 2.5 gives 25, and 25 % 24 is frame
    // 1.
    const int n = static_cast<int>(t * framesPerSecond) % frames;
    const engine::Vec2 size(1.0f / static_cast<float>(uvAnimationTileX), 1.0f / static_cast<float>(uvAnimationTileY));
    const int u = n % uvAnimationTileX;
    const int v = n / uvAnimationTileX;
    // Texture v grows upward, so rows count down from the top. On a 4 x 2 sheet, frame 5 is column
    // 1, row 1, at offset (0.25, 0).
    material->SetTextureOffset("_MainTex",
                               engine::Vec2(static_cast<float>(u) * size.x, 1.0f - size.y - static_cast<float>(v) * size.y));
    material->SetTextureScale("_MainTex", size);
}

void AnimatedTextureUV::OnDestroy() {
    if (!material) return;
    // These are fixed values, not the ones the material had in Awake.
    material->SetTextureOffset("_MainTex", engine::Vec2(0.0f, 0.5f));
    material->SetTextureScale("_MainTex", engine::Vec2(0.5f, 0.5f));
}

// ---- UVmove_tile ----

void UVmove_tile::Update() {
    auto* renderer = GetComponent<engine::Renderer>();
    if (!renderer) return;
    const engine::MaterialPtr& m = _Material ? _Material : renderer->material();
    if (!m) return;
    // The wrap mode belongs to the texture, so other users of the same texture are affected as
    // well.
    if (engine::TexturePtr tex = m->mainTexture())
        tex->wrapMode = Tile ? engine::TextureWrapMode::Repeat : engine::TextureWrapMode::Clamp;
    const float t = engine::Time::time();
    m->SetMainTextureOffset(engine::Vec2(t * m_SpeedU, t * m_SpeedV));
}

// ---- uvAnimation ----

void uvAnimation::Start() {
    r = GetComponent<engine::Renderer>();
    if (engine::Renderer* renderer = r.Get()) {
        const auto& shared = renderer->sharedMaterials();
        // An index out of range leaves the material null, and Update then does nothing.
        if (materialIndex >= 0 && materialIndex < static_cast<int>(shared.size()))
            m_IndexMaterial = shared[materialIndex];
    }
}

void uvAnimation::Update() {
    engine::Renderer* renderer = r.Get();
    if (!m_IndexMaterial || !renderer || !renderer->enabled()) return;
    uvOffset += uvAnimationRate * engine::Time::deltaTime();
    for (int i = 0; i < 2; ++i) {
        // One correction per frame suffices while a step stays below 1: 0.95 + 0.1 becomes 0.05.
        if (uvOffset[i] > 1.0f) uvOffset[i] -= 1.0f;
        if (uvOffset[i] < 0.0f) uvOffset[i] += 1.0f;
    }
    m_IndexMaterial->SetTextureOffset(textureName, uvOffset);
}
