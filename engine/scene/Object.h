#pragma once
// Base of every engine object, and the weak handle through which everything
// outside a scene holds scene objects.

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

// Shared by an object and every handle to it; `object` is cleared when the
// object is destroyed, so handles read missing without touching freed memory.
struct ObjectControl {
    Object* object = nullptr;  // The live object, or null once destroyed.
};

class Object {
public:
    explicit Object(std::string name = {});
    // A copy is a new object: same name, fresh instance id and liveness.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    int GetInstanceID() const { return instanceId_; }
    bool IsDestroyed() const { return control_->object == nullptr; }
    const std::shared_ptr<ObjectControl>& Control() const { return control_; }

    // Deferred to the end of the frame (after `delay` scaled seconds when
    // positive); the object stays alive and listed until then.
    static void Destroy(Object* object, float delay = 0.0f);
    static void DestroyImmediate(Object* object);

    // Sets the id the next new object gets (ids then count up from it) and
    // returns the one it replaced. For tests of id-dependent names, negative
    // ids included; restore the returned value afterwards.
    static int ExchangeNextInstanceId(int next);

protected:
    // Called by Destroy/DestroyImmediate. Scene objects and components tear
    // down their tree; a plain object just reads missing from then on (its
    // memory stays with whoever owns it).
    virtual void DestroyNow() { MarkDestroyed(); }
    void MarkDestroyed() { control_->object = nullptr; }

private:
    friend class World;
    std::string name_;                        // Object name.
    int instanceId_;                          // Unique per process; ints, may be negative in principle.
    std::shared_ptr<ObjectControl> control_;  // Liveness shared with handles.
    Object* livePrev_ = nullptr;              // Neighbours in the process-wide list of live objects,
    Object* liveNext_ = nullptr;              // in creation order.
    friend struct LiveList;
};

// Weak handle: Get() is null (and the handle false) once the object is
// destroyed. Cheap to copy: one pointer and one shared control block.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), control_(object ? object->Control() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.ptr_), control_(other.control_) {}

    T* Get() const { return control_ && control_->object ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // True when the handle was set but its object is gone.
    bool IsMissing() const { return control_ && !control_->object; }
    void Reset() {
        ptr_ = nullptr;
        control_.reset();
    }
    template <class U>
    Ref<U> Cast() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;                        // The object as T (cast done once, here).
    std::shared_ptr<ObjectControl> control_;  // Liveness of the object.
};

}  // namespace engine
