/*
 * Appends copies to the buffer's list in call order. At 1024 commands the next Blit logs an error
 * and changes nothing.
 */
#include "engine/render/CommandBuffer.h"

#include "engine/log/Log.h"

namespace engine {

void CommandBuffer::Blit(TexturePtr source, RenderTargetIdentifier target) {
    if (commands_.size() >= kMaxCommands) {
        Log::Error("CommandBuffer " + name + ": more than " + std::to_string(kMaxCommands) +
                   " commands; the blit is dropped");
        return;
    }
    commands_.push_back({std::move(source), target});
}

}  // namespace engine
