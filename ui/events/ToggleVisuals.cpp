#include "ui/events/ToggleVisuals.h"

#include <stdexcept>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/graphics/Shadow.h"

using namespace engine;

void ToggleHelper::SetToggleState() {
    if (!Toggle) return;
    const bool on = Toggle->isOn();
    for (const auto& go : ShowList)
        if (go) go->SetActive(on);
    // The hide pass runs last, so an object in both lists ends hidden while on.
    for (const auto& go : HideList)
        if (go) go->SetActive(!on);
    if (Image) {
        if (on && OnSprite)
            Image->SetSprite(OnSprite);
        else if (!on && OffSprite)
            Image->SetSprite(OffSprite);
    }
    if (!Text) return;
    if (ChangeTextColor) Text->SetColor(on ? OnTextColor : OffTextColor);
    // An Outline is a Shadow too: pick each by its exact kind.
    Outline* outline = nullptr;
    Shadow* shadow = nullptr;
    for (Shadow* s : Text->GetComponents<Shadow>()) {
        if (auto* o = dynamic_cast<Outline*>(s)) {
            if (!outline) outline = o;
        } else if (!shadow) {
            shadow = s;
        }
    }
    if (ChangeOutlineColor && outline) outline->SetEffectColor(on ? OnOutlineColor : OffOutlineColor);
    if (ChangeShadowColor && shadow) shadow->SetEffectColor(on ? OnShadowColor : OffShadowColor);
}

namespace {

GameObject* DirectChild(Transform* t, std::string_view childName) {
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->name() == childName) return t->GetChild(i)->gameObject();
    return nullptr;
}

}  // namespace

void ToggleState::Start() {
    const std::string who = "ToggleState on " + gameObject()->name() + ": ";
    GameObject* normalGo = DirectChild(transform(), "Static_Normal");
    if (!normalGo) throw std::runtime_error(who + "no child \"Static_Normal\"");
    GameObject* talent = DirectChild(transform(), "ImageTalent");
    if (!talent) throw std::runtime_error(who + "no child \"ImageTalent\"");
    auto* image = talent->GetComponent<Image>();
    if (!image) throw std::runtime_error(who + "\"ImageTalent\" has no Image");
    auto* list = talent->GetComponent<SpriteList>();
    if (!list) throw std::runtime_error(who + "\"ImageTalent\" has no SpriteList");
    normal = normalGo;
    current = GetComponent<Toggle>();
    name = image;
    sprites = list;
    ready_ = true;
}

void ToggleState::SetToggleState() {
    if (!ready_ || !current || !normal || !name || !sprites) return;
    const bool on = current->isOn();
    normal->SetActive(!on);
    // Off shows entry 0 and on entry 1: a list too short for the state
    // throws its out-of-range error, after `normal` has switched.
    name->SetSprite(sprites->GetSprite(on ? 1 : 0));
}
