/*
 * Keeps two parallel vectors, sizes and objects, with one slot per emoticon. AddAnimate appends to
 * both and clear empties both, so an index is valid for both or for neither. PosAnimate and
 * showAni only start coroutines; the slots are looked up when the frame ends, against whatever the
 * vectors hold by then.
 */
#include "ui/emoticons/AnimateImageRender.h"

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Prefabs.h"
#include "engine/ui/RectTransform.h"
#include "ui/emoticons/RichTextProcess.h"

using namespace engine;

AnimateImageRender::AnimateImageRender(const AnimateImageRender& other)
    : GameBehaviour(other), m_AnimatesSize(other.m_AnimatesSize), m_AnimatesObj(other.m_AnimatesObj) {}

void AnimateImageRender::RemapAfterClone(const CloneMap& map) {
    // The copied references still name the source's emoticons; without this, clear on the clone
    // would destroy them.
    for (auto& obj : m_AnimatesObj)
        obj = map.Remap(obj);
}

void AnimateImageRender::AddAnimate(const std::u16string& a, float size, float width) {
    m_AnimatesSize.emplace_back(size * width, size);
    GameObject* made = nullptr;
    if (const auto path = RichTextProcess::GetAnimateFilePath(a)) {
        if (Prefabs* prefabs = Prefabs::Current()) made = prefabs->Instantiate(*path, transform());
        if (!made) Log::Warning("AnimateImageRender: no emoticon template at '" + *path + "'");
    }
    // Pushed even when null, before the early return, to keep both vectors the same length.
    m_AnimatesObj.emplace_back(made);
    if (!made) return;
    made->SetLayer(gameObject()->layer());
    if (RectTransform* rt = RectTransform::Of(made->transform())) {
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size * width);
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size);
    }
    Transform* t = made->transform();
    if (t->parent() != transform()) t->SetParent(transform(), false);
    // Drops whatever offset, rotation or scale the template carried; Place sets the final position
    // later.
    t->SetLocalPosition(Vec3(0.0f));
    t->SetLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalScale(Vec3(1.0f));
}

void AnimateImageRender::PosAnimate(int index, Vec2 pos) {
    if (isActiveAndEnabled()) StartCoroutine(Place(index, pos));
}

void AnimateImageRender::showAni(int index) {
    if (isActiveAndEnabled()) StartCoroutine(Show(index));
}

void AnimateImageRender::clear() {
    for (auto& obj : m_AnimatesObj)
        if (obj) Object::Destroy(obj.Get());
    m_AnimatesObj.clear();
    m_AnimatesSize.clear();
}

Task AnimateImageRender::Place(int index, Vec2 pos) {
    co_await EndOfFrame{};
    // Checked after the wait because clear may have emptied the vectors in the meantime.
    if (index < 0 || static_cast<std::size_t>(index) >= m_AnimatesObj.size()) co_return;
    GameObject* obj = m_AnimatesObj[static_cast<std::size_t>(index)].Get();
    if (!obj) co_return;
    if (RectTransform* rt = RectTransform::Of(obj->transform())) {
        const RectTransform::Rect r = rt->rect();
        // Half the size turns a corner into a centre, for a centred pivot: x 10 with width 20
        // gives 20.
        rt->SetAnchoredPosition({pos.x + r.width / 2, pos.y + r.height / 2});
        co_return;
    }
    // Without a RectTransform there is no rect to read, so the recorded size is used and the point
    // goes through the main camera, with world z forced to 0.
    const Vec2 size = m_AnimatesSize[static_cast<std::size_t>(index)];
    const Vec3 local(pos.x + size.x / 2, pos.y + size.y / 2, 0.0f);
    const Camera* camera = Camera::main();
    if (!camera) co_return;
    const Vec3 world = camera->ScreenToWorldPoint(transform()->TransformPoint(local));
    obj->transform()->SetPosition(Vec3(world.x, world.y, 0.0f));
}

Task AnimateImageRender::Show(int index) {
    co_await EndOfFrame{};
    // With three slots and index 2, slots 0 and 1 are shown and slot 2 is hidden.
    for (std::size_t k = 0; k < m_AnimatesObj.size(); ++k)
        if (GameObject* obj = m_AnimatesObj[k].Get()) obj->SetActive(static_cast<int>(k) < index);
}
