#pragma once
// Full-screen draws. Headless, a draw is recorded in the draw log with the
// material's values as they were at that moment, so tests and tools can
// follow an image through a chain of passes. The log keeps the newest
// kMaxDrawLog draws (a host that runs for hours must not grow it forever);
// drawCount() counts them all. Main thread only.

#include <cstdint>
#include <deque>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

struct BlitRecord {
    TexturePtr source;              // Image read; null for a draw without a source.
    RenderTexturePtr destination;   // Image written.
    MaterialPtr material;           // Null for a plain copy.
    int pass = -1;                  // Shader pass, -1 for all passes.
    MaterialValues values;          // The material's values at the draw.
};

class Graphics {
public:
    // Copies source into destination.
    static void Blit(const TexturePtr& source, const RenderTexturePtr& destination);
    // Draws through the material with source as its main texture ("_MainTex"),
    // as a full-screen pass does; a null material is a plain copy.
    static void Blit(const TexturePtr& source, const RenderTexturePtr& destination, const MaterialPtr& material,
                     int pass = -1);

    static const std::deque<BlitRecord>& drawLog();
    static std::uint64_t drawCount();
    static void ClearDrawLog();

    static constexpr std::size_t kMaxDrawLog = 4096;
};

}  // namespace engine
