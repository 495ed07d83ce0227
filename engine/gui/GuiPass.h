#pragma once
// The immediate-mode GUI pass: every GUI drawer on an active object (and,
// for behaviours, enabled) draws, in scene order, into a fresh draw list
// (engine/gui/GUI.h). Tests and tools run it when they want a frame's GUI,
// as the editor's gizmo pass is run; it is never part of World::Tick.

namespace engine {

class World;

// The GUI hook of a component.
class GuiDrawer {
public:
    virtual ~GuiDrawer() = default;
    virtual void OnGUI() = 0;
};

// A drawer that throws is logged and the pass goes on with the next one;
// clicks injected before the pass that hit no button are dropped after it.
void RunGuiPass(World& world);

}  // namespace engine
