/*
 * Records full-screen draws in one shared log instead of drawing them. Both Blit forms end in
 * Record, which bounds the log and counts the draw.
 */
#include "engine/render/Graphics.h"

namespace engine {

namespace {

struct DrawLog {
    std::deque<BlitRecord> records;  // Newest last.
    std::uint64_t count = 0;         // Draws since the last clear.
};

DrawLog& TheLog() {
    static DrawLog log;
    return log;
}

void Record(BlitRecord record) {
    DrawLog& log = TheLog();
    // Dropping the oldest first keeps the size at the limit: draw 4097 pushes out draw 1, while
    // count still rises to 4097.
    if (log.records.size() == Graphics::kMaxDrawLog) log.records.pop_front();
    log.records.push_back(std::move(record));
    ++log.count;
}

}  // namespace

void Graphics::Blit(const TexturePtr& source, const RenderTexturePtr& destination) {
    Record(BlitRecord{source, destination, nullptr, -1, {}});
}

void Graphics::Blit(const TexturePtr& source, const RenderTexturePtr& destination, const MaterialPtr& material,
                    int pass) {
    if (!material) {
        Blit(source, destination);
        return;
    }
    // Must come before the record is built, so the copied values include this source. The material
    // keeps it as its main texture afterwards.
    material->SetMainTexture(source);
    Record(BlitRecord{source, destination, material, pass, material->values()});
}

const std::deque<BlitRecord>& Graphics::drawLog() {
    return TheLog().records;
}

std::uint64_t Graphics::drawCount() {
    return TheLog().count;
}

void Graphics::ClearDrawLog() {
    TheLog().records.clear();
    TheLog().count = 0;
}

}  // namespace engine
