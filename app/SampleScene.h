#pragma once
// The bundled sample scene: a few components that log their lifecycle, so a
// headless run shows the frame driver at work.

namespace engine {
class World;
}

namespace app {

// Registers the scene "Sample" with the world.
void RegisterSampleScene(engine::World& world);

}  // namespace app
