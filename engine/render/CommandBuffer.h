#pragma once
// Command buffers: lists of draws that a camera runs at a fixed point of its
// render (a CameraEvent). Headless, the only command is a full-screen copy
// of a texture into one of the camera's render targets; running it records
// the draw in the draw log.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Points of a camera's render where attached command buffers run.
enum class CameraEvent {
    BeforeDepthTexture,
    AfterDepthTexture,
    BeforeForwardOpaque,
    AfterForwardOpaque,
    BeforeImageEffects,  // After the scene is drawn, before the image effects.
    AfterImageEffects,   // After the image effects wrote the camera's target.
    AfterEverything,
};

// A render target of the camera running the buffer: 0 is the image the
// camera is drawing (its own image before the effects, its target after).
struct RenderTargetIdentifier {
    int id = 0;  // Target number.
};

class CommandBuffer {
public:
    struct Command {
        TexturePtr source;              // Image copied (null: nothing, the target is cleared).
        RenderTargetIdentifier target;  // Where it goes.
    };

    std::string name;  // Shown in tools.

    void Blit(TexturePtr source, RenderTargetIdentifier target);
    void Clear() { commands_.clear(); }
    const std::vector<Command>& commands() const { return commands_; }

    // Buffers hold at most this many commands; more are refused (logged).
    static constexpr std::size_t kMaxCommands = 1024;

private:
    std::vector<Command> commands_;  // In the order they run.
};

using CommandBufferPtr = std::shared_ptr<CommandBuffer>;

}  // namespace engine
