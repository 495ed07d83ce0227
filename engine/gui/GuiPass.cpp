#include "engine/gui/GuiPass.h"

#include <string>
#include <vector>

#include "engine/gui/GUI.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

void RunGuiPass(World& world) {
    GUI::Clear();
    std::vector<Ref<Component>> drawers;
    world.VisitObjects(
        [&](GameObject* go) {
            for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
                Component* c = go->GetComponentAt(i);
                if (!dynamic_cast<GuiDrawer*>(c)) continue;
                if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->enabled()) continue;
                drawers.emplace_back(c);
            }
            return true;
        },
        false);
    // A drawer may destroy or disable others; the handles tell.
    for (auto& ref : drawers) {
        Component* c = ref.Get();
        if (!c) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        GUI::BeginDrawer();
        try {
            dynamic_cast<GuiDrawer*>(c)->OnGUI();
        } catch (const std::exception& e) {
            Log::Exception(std::string("GUI drawing failed: ") + e.what());
        }
    }
    GUI::EndPass();
}

}  // namespace engine
