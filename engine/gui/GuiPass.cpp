/*
 * Runs one GUI pass over handles gathered up front, giving each drawer a fresh layout and leaving
 * the finished draw list for the caller to read.
 */
#include "engine/gui/GuiPass.h"

#include <string>
#include <vector>

#include "engine/gui/GUI.h"
#include "engine/log/Log.h"
#include "engine/scene/DrawerPass.h"

namespace engine {

void RunGuiPass(World& world) {
    GUI::Clear();
    const std::vector<Ref<Component>> drawers = CollectDrawers<GuiDrawer>(world);
    // A drawer may destroy or disable others; the handles tell.
    for (auto& ref : drawers) {
        Component* c = ref.Get();
        if (!c) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        GUI::BeginDrawer();
        try {
            // Commands recorded before a throw stay in the list; just the rest of this drawer's
            // controls is lost.
            dynamic_cast<GuiDrawer*>(c)->OnGUI();
        } catch (const std::exception& e) {
            Log::Exception(std::string("GUI drawing failed: ") + e.what());
        }
    }
    GUI::EndPass();
}

}  // namespace engine
