#pragma once
// Components that make 3D effects and renderers sit correctly among UI
// elements. They are placed in the scene and act when the engine creates,
// starts, enables or updates them; missing parts are skipped silently.

#include <array>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/graphics/Mask.h"

// Clips the effects below it to the enclosing UI mask by handing the
// mask's world bounds ("_MinX", "_MinY", "_MaxX", "_MaxY") to the
// renderers' own material instances. Inputs are taken once, at the start.
class UIEffectController : public engine::GameBehaviour {
public:
    void Start() override;

    engine::Ref<engine::Transform> m_transform;     // The own transform.
    engine::Ref<engine::RectTransform> m_rect;      // The rect of the enclosing mask.
    std::array<engine::Vec3, 4> corners{};          // Its world corners: BL, TL, TR, BR.
    engine::Ref<engine::Mask> ui_mask;              // Nearest mask on the object or an ancestor.
    float m_MinX = 0.0f;                            // World bounds of the mask rect.
    float m_MaxX = 0.0f;
    float m_MaxY = 0.0f;
    float m_MinY = 0.0f;
    std::vector<engine::Ref<engine::Renderer>> m_renderers;  // Renderers of the active subtree.
};

// Sets the render queue of its renderer's shared material at the start and
// every frame, or once when runOnlyOnce is set while playing.
class SZUIRenderQueue : public engine::GameBehaviour {
public:
    void Start() override { Apply(); }
    void Update() override { Apply(); }

    std::int32_t renderQueue = 3000;  // The queue to set.
    bool runOnlyOnce = false;         // Stop after the first application while playing.

private:
    void Apply();
};

// Sets the sorting order of its renderer, or of every renderer of its
// subtree (inactive ones too), at the start and at each enabling.
class SetSortingOrder : public engine::GameBehaviour {
public:
    void Start() override { Apply(); }
    void OnEnable() override { Apply(); }

    std::int32_t setOrder = 0;  // The sorting order to set.
    bool setChild = true;       // The whole subtree instead of the own renderer.

private:
    void Apply();
};

// Keeps the lists a dropdown copies from its "Template" on the template's
// canvas sorting layer: the template records its layer, and a copy (which
// carries the recorded value) applies it to its own canvas.
class DropdownWalkAround : public engine::GameBehaviour {
public:
    void Awake() override;

    std::string sortingLayerName;  // Carried from the template to its copies.
};

// A placeholder kept for scenes that carry it: no fields, no behaviour.
class NewUIRenderQueue : public engine::GameBehaviour {};

namespace Utils {

// Pins an effect to the UI camera's position on the UI layer, unless the
// effect sits under the avatar view.
class EffectNameForUI : public engine::GameBehaviour {
public:
    static constexpr int kUILayer = 5;

    void Start() override;
    void Update() override;

    engine::Vec3 UICameraPos{0.0f};          // The UI camera's position at the start.
    engine::Ref<engine::Transform> m_transform;  // The own transform.
    engine::Ref<engine::Transform> top;          // The root of the own hierarchy.
};

}  // namespace Utils
