#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/graphics/Graphic.h"

namespace engine {

namespace {

// Fixed-size slots for property tweens, carved from large chunks in order
// and reused through a free list: tweens made one after another sit side by
// side. Chunks stay until the process ends, like the pool itself (tweens of
// static managers are freed during exit).
class SlotPool {
public:
    // Three cache lines: the largest property tween fits, and a slot starts
    // on a line, so the step's reads of a tween (the core's first line and
    // the start of the property part) take two lines.
    static constexpr std::size_t kSlot = 192;
    static constexpr std::size_t kSlotsPerChunk = 512;

    void* Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_) Grow();
        Free* slot = free_;
        free_ = slot->next;
        return slot;
    }
    void Give(void* p) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto* slot = static_cast<Free*>(p);
        slot->next = free_;
        free_ = slot;
    }

private:
    struct Free {
        Free* next;
    };
    struct alignas(64) Slot {
        std::byte bytes[kSlot];
    };
    // Threads the new slots so the lowest address is taken first.
    void Grow() {
        chunks_.push_back(std::make_unique<Slot[]>(kSlotsPerChunk));
        Slot* slots = chunks_.back().get();
        for (std::size_t i = kSlotsPerChunk; i-- > 0;) {
            auto* slot = reinterpret_cast<Free*>(&slots[i]);
            slot->next = free_;
            free_ = slot;
        }
    }

    std::mutex mutex_;                             // Tweens are made on the main thread, freed wherever.
    std::vector<std::unique_ptr<Slot[]>> chunks_;  // Every chunk made.
    Free* free_ = nullptr;                         // Slots not in use.
};

SlotPool& Pool() {
    static SlotPool* pool = new SlotPool;  // never destroyed: see SlotPool
    return *pool;
}

Transform* TransformOf(const Ref<Object>& target) {
    return static_cast<Transform*>(target.Get());
}

}  // namespace

template <class T>
void* PropertyTween<T>::operator new(std::size_t size) {
    static_assert(sizeof(PropertyTween<T>) <= SlotPool::kSlot, "a property tween outgrew its slot");
    if (size > SlotPool::kSlot) throw std::bad_alloc();
    return Pool().Take();
}

template <class T>
void PropertyTween<T>::operator delete(void* slot) {
    if (slot) Pool().Give(slot);
}

template <>
float PropertyTween<float>::Read() const {
    switch (property_) {
    case TweenProperty::Field:
        return *field_;
    case TweenProperty::LocalScaleX:
    case TweenProperty::LocalScaleY:
    case TweenProperty::LocalScaleZ: {
        const Transform* t = TransformOf(target_);
        return t ? t->localScale()[static_cast<int>(property_) - static_cast<int>(TweenProperty::LocalScaleX)]
                 : 0.0f;
    }
    case TweenProperty::Alpha: {
        const auto* g = static_cast<const Graphic*>(target_.Get());
        return g ? g->color().a : 0.0f;
    }
    default:
        return 0.0f;
    }
}

template <>
void PropertyTween<float>::Write(const float& v) {
    switch (property_) {
    case TweenProperty::Field:
        *field_ = v;
        return;
    case TweenProperty::LocalScaleX:
    case TweenProperty::LocalScaleY:
    case TweenProperty::LocalScaleZ:
        if (Transform* t = TransformOf(target_)) {
            Vec3 s = t->localScale();
            s[static_cast<int>(property_) - static_cast<int>(TweenProperty::LocalScaleX)] = v;
            t->SetLocalScale(s);
        }
        return;
    case TweenProperty::Alpha:
        if (auto* g = static_cast<Graphic*>(target_.Get())) g->SetColor(g->color().WithAlpha(v));
        return;
    default:
        return;
    }
}

template <>
Vec2 PropertyTween<Vec2>::Read() const {
    const auto* r = static_cast<const RectTransform*>(target_.Get());
    return r ? r->anchoredPosition() : Vec2(0.0f);
}

template <>
void PropertyTween<Vec2>::Write(const Vec2& v) {
    if (auto* r = static_cast<RectTransform*>(target_.Get())) r->SetAnchoredPosition(v);
}

template <>
Vec3 PropertyTween<Vec3>::Read() const {
    const Transform* t = TransformOf(target_);
    if (property_ == TweenProperty::LocalScale) return t ? t->localScale() : Vec3(1.0f);
    return t ? t->position() : Vec3(0.0f);
}

template <>
void PropertyTween<Vec3>::Write(const Vec3& v) {
    Transform* t = TransformOf(target_);
    if (!t) return;
    if (property_ == TweenProperty::LocalScale)
        t->SetLocalScale(v);
    else
        t->SetPosition(v);
}

namespace {

template <class T>
std::unique_ptr<TweenCore> MakeProperty(TweenProperty property, Object* target, const T& to) {
    return std::unique_ptr<TweenCore>(new PropertyTween<T>(property, target, nullptr, to, to, true));
}

}  // namespace

Tween TweenManager::FromTo(float* field, float from, float to, float duration) {
    if (!field) throw std::invalid_argument("a tween of a field needs the field");
    return Add(std::unique_ptr<TweenCore>(
                   new PropertyTween<float>(TweenProperty::Field, nullptr, field, from, to, false)),
               duration);
}

Tween TweenManager::PositionTo(Transform* target, const Vec3& to, float duration) {
    return Add(MakeProperty(TweenProperty::Position, target, to), duration);
}

Tween TweenManager::ScaleTo(Transform* target, const Vec3& to, float duration) {
    return Add(MakeProperty(TweenProperty::LocalScale, target, to), duration);
}

Tween TweenManager::ScaleAxisTo(Transform* target, int axis, float to, float duration) {
    if (axis < 0 || axis > 2) throw std::invalid_argument("a scale axis is 0, 1 or 2");
    const auto property = static_cast<TweenProperty>(static_cast<int>(TweenProperty::LocalScaleX) + axis);
    return Add(MakeProperty(property, target, to), duration);
}

Tween TweenManager::AlphaTo(Graphic* target, float to, float duration) {
    return Add(MakeProperty(TweenProperty::Alpha, target, to), duration);
}

Tween TweenManager::AnchoredPositionTo(RectTransform* target, const Vec2& to, float duration) {
    return Add(MakeProperty(TweenProperty::AnchoredPosition, target, to), duration);
}

template class PropertyTween<float>;
template class PropertyTween<Vec2>;
template class PropertyTween<Vec3>;

}  // namespace engine
