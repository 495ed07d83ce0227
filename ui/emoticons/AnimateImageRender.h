#pragma once
// Owns the emoticon objects of one rich text (it sits on the text's child
// "AnimatesRoot"): it makes one copy of the emoticon's template per image
// markup, places each over its placeholder and shows exactly as many as
// the text placed, both at the end of the frame (after the text's mesh is
// built). A code without a template keeps an empty slot, so emoticon k is
// always markup k. Called by RichText only.

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"

class AnimateImageRender : public engine::GameBehaviour {
public:
    AnimateImageRender() = default;
    AnimateImageRender(const AnimateImageRender& other);

    // Sizes emoticon a (size * width wide, size tall) and makes its object.
    void AddAnimate(const std::u16string& a, float size, float width);
    // At the end of this frame: emoticon `index`'s lower-left corner on `pos`.
    void PosAnimate(int index, engine::Vec2 pos);
    // At the end of this frame: the first `index` emoticons shown, the rest hidden.
    void showAni(int index);
    // Destroys every emoticon object.
    void clear();

    void OnDestroy() override { clear(); }
    void RemapAfterClone(const engine::CloneMap& map) override;

    std::vector<engine::Vec2> m_AnimatesSize;                     // Size of emoticon k.
    std::vector<engine::Ref<engine::GameObject>> m_AnimatesObj;   // Object of emoticon k (empty slot: none).

private:
    engine::Task Place(int index, engine::Vec2 pos);
    engine::Task Show(int index);
};
