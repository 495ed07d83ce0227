/*
 * Turns the cameras of the current world into a series of blits and hook calls, one camera at a
 * time in depth order. RenderAll picks the cameras and Render passes each to RenderAs, which runs
 * the pre-render hooks, notifies visible objects, then moves the camera's own image through
 * command buffers and image effects into its target. Sizes come from Math, which joins the stored
 * settings with the transform's pose and the size of the target texture or screen. Cameras share
 * the current-camera pointer, the live count and one screen texture, while handlers share a list
 * they join on construction.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <mutex>

#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/CameraEvents.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

Camera::Camera() {
    ++liveCount_;
}

// Working images, render count and last-render record are not taken over, so a copy starts as if
// it had never rendered. A new setting needs a line both here and in CopyFrom.
Camera::Camera(const Camera& other)
    : Behaviour(other),
      math_(other.math_),
      depth_(other.depth_),
      cullingMask_(other.cullingMask_),
      layerCullDistances_(other.layerCullDistances_),
      targetTexture_(other.targetTexture_),
      clearFlags_(other.clearFlags_),
      backgroundColor_(other.backgroundColor_),
      renderingPath_(other.renderingPath_),
      useOcclusionCulling_(other.useOcclusionCulling_),
      depthTextureMode_(other.depthTextureMode_),
      replacementShader_(other.replacementShader_),
      replacementTag_(other.replacementTag_),
      buffers_(other.buffers_) {
    ++liveCount_;
}

void Camera::CopyFrom(const Camera& other) {
    if (&other == this) return;
    math_ = other.math_;
    depth_ = other.depth_;
    cullingMask_ = other.cullingMask_;
    layerCullDistances_ = other.layerCullDistances_;
    targetTexture_ = other.targetTexture_;
    clearFlags_ = other.clearFlags_;
    backgroundColor_ = other.backgroundColor_;
    renderingPath_ = other.renderingPath_;
    useOcclusionCulling_ = other.useOcclusionCulling_;
    depthTextureMode_ = other.depthTextureMode_;
    replacementShader_ = other.replacementShader_;
    replacementTag_ = other.replacementTag_;
}

void Camera::SetReplacementShader(ShaderPtr shader, std::string tag) {
    replacementShader_ = std::move(shader);
    replacementTag_ = std::move(tag);
}

void Camera::ResetReplacementShader() {
    replacementShader_.reset();
    replacementTag_.clear();
}

void Camera::AddCommandBuffer(CameraEvent event, CommandBufferPtr buffer) {
    if (!buffer) return;
    // The event and the buffer must both match to count as a duplicate, so one buffer can be
    // attached at two events and runs at both.
    for (const auto& [e, b] : buffers_)
        if (e == event && b == buffer) return;
    buffers_.emplace_back(event, std::move(buffer));
}

void Camera::RemoveCommandBuffer(CameraEvent event, const CommandBufferPtr& buffer) {
    std::erase_if(buffers_, [&](const auto& entry) { return entry.first == event && entry.second == buffer; });
}

std::vector<CommandBufferPtr> Camera::GetCommandBuffers(CameraEvent event) const {
    std::vector<CommandBufferPtr> out;
    for (const auto& [e, b] : buffers_)
        if (e == event) out.push_back(b);
    return out;
}

// Commands with target id 0 are blitted into the given image: the camera's own image before the
// effects, the final target after them. Commands with another id are passed over here.
void Camera::RunCommandBuffers(CameraEvent event, const RenderTexturePtr& target) {
    // Taken first: a command cannot change the list, but a buffer may be
    // detached by a hook between two renders and must not run half.
    for (const CommandBufferPtr& buffer : GetCommandBuffers(event))
        for (const CommandBuffer::Command& c : buffer->commands())
            if (c.target.id == 0) Graphics::Blit(c.source, target);
}

Camera::~Camera() {
    --liveCount_;
    if (current_ == this) current_ = nullptr;
}

CameraMath Camera::Math() const {
    // Filled in on a copy, so math_ keeps only settings and each call sees the present pose and
    // size.
    CameraMath m = math_;
    if (const Transform* t = transform()) {
        m.position = t->position();
        m.rotation = t->rotation();
    }
    // A camera drawing into a texture sees that texture as its screen.
    const bool toTexture = targetTexture_ && targetTexture_->width() > 0 && targetTexture_->height() > 0;
    // With a 256 by 128 texture and a rect width of 0.5, pixelWidth gives 128 whatever the screen
    // size. A texture with a zero side falls back to the screen's size.
    m.screenWidth = toTexture ? targetTexture_->width() : Screen::width;
    m.screenHeight = toTexture ? targetTexture_->height() : Screen::height;
    return m;
}

Camera* Camera::main() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera"))
        for (Camera* cam : go->GetComponents<Camera>())
            if (cam->isActiveAndEnabled()) return cam;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    World* world = World::Current();
    if (!world) return out;
    world->VisitObjects(
        [&](GameObject* go) {
            for (Camera* cam : go->GetComponents<Camera>())
                if (cam->enabled()) out.push_back(cam);
            return true;
        },
        false);
    // Depths 1, 0, 1 in scene order come out as the 0, then the first 1, then the second 1; a
    // plain sort could swap the equal ones.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

const RenderTexturePtr& Camera::ScreenTexture() {
    // Shared by every camera without a target and sized again on each call, so it follows changes
    // of the screen size.
    static const RenderTexturePtr screen = std::make_shared<RenderTexture>("Screen", 0, 0);
    screen->Resize(Screen::width, Screen::height);
    return screen;
}

// Returns a reference to the slot itself, filling it on first use and later resizing the same
// texture when the pixel rect has changed.
const RenderTexturePtr& Camera::Image(RenderTexturePtr& slot, const char* what) {
    const int w = pixelWidth();
    const int h = pixelHeight();
    if (!slot)
        slot = std::make_shared<RenderTexture>(name() + " " + what, w, h, 24);
    else if (slot->width() != w || slot->height() != h)
        slot->Resize(w, h);
    return slot;
}

namespace {

// Restores the previous current camera also when a hook throws.
class CurrentScope {
public:
    // Renders can nest: if a hook of camera A renders camera B, current_ goes from A to B and back
    // to A.
    CurrentScope(Camera*& slot, Camera* camera) : slot_(slot), previous_(slot) { slot_ = camera; }
    ~CurrentScope() { slot_ = previous_; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Camera*& slot_;
    Camera* previous_;
};

// A component that is not a Behaviour has no switch and counts as enabled. Null also gives true,
// so callers test for null first.
bool Enabled(const Component* c) {
    const auto* b = dynamic_cast<const Behaviour*>(c);
    return b == nullptr || b->enabled();
}

// The object's enabled components that implement I, in component order.
template <class I>
std::vector<I*> Handlers(const GameObject* go) {
    std::vector<I*> out;
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (auto* h = dynamic_cast<I*>(c); h != nullptr && Enabled(c)) out.push_back(h);
    }
    return out;
}

}  // namespace

void Camera::Render() {
    RenderAs(replacementShader_, replacementTag_);
}

void Camera::RenderWithShader(ShaderPtr shader, std::string tag) {
    RenderAs(shader, tag);
}

void Camera::RenderAs(const ShaderPtr& shader, const std::string& tag) {
    GameObject* go = gameObject();
    if (go == nullptr) return;
    CurrentScope scope(current_, this);
    ++renderCount_;
    // Recorded before any hook runs, so a hook that calls SetReplacementShader does not alter this
    // render's record. A tag without a shader is stored as empty.
    lastRenderShader_ = shader;
    lastRenderTag_ = shader ? tag : std::string();
    // Each list is taken afresh, so a hook that switches a component off
    // keeps it out of the later steps.
    for (CameraRenderHandler* h : Handlers<CameraRenderHandler>(go))
        h->OnPreCull();
    for (CameraRenderHandler* h : Handlers<CameraRenderHandler>(go))
        h->OnPreRender();
    NotifyWillRender();
    // Sized after the pre-render hooks, so a target or rect they set already counts for this
    // render.
    const RenderTexturePtr& own = Image(images_.own, "image");
    // Kept by value: a hook may change the camera's target for the next render.
    const RenderTexturePtr target = targetTexture_ ? targetTexture_ : ScreenTexture();
    RunCommandBuffers(CameraEvent::BeforeImageEffects, own);
    const std::vector<ImageEffect*> effects = Handlers<ImageEffect>(go);
    if (effects.empty()) {
        Graphics::Blit(own, target);
    } else {
        RenderTexturePtr source = own;
        // Three effects run own to A, A to B, B to target; a fourth would make the third write A
        // again. Alternating by i % 2 keeps an effect from reading the intermediate image it
        // writes. A single effect goes straight from own to target.
        for (std::size_t i = 0; i < effects.size(); ++i) {
            RenderTexturePtr destination =
                i + 1 == effects.size() ? target : Image(images_.between[i % 2], i % 2 ? "effect B" : "effect A");
            effects[i]->OnRenderImage(source, destination);
            source = std::move(destination);
        }
    }
    RunCommandBuffers(CameraEvent::AfterImageEffects, target);
    for (CameraRenderHandler* h : Handlers<CameraRenderHandler>(go))
        h->OnPostRender();
}

namespace {

// A function-local static exists from its first use, so a handler built during static
// initialisation can already list itself.
std::vector<WillRenderObjectHandler*>& LiveWillRender() {
    static std::vector<WillRenderObjectHandler*> live;
    return live;
}

}  // namespace

WillRenderObjectHandler::WillRenderObjectHandler() {
    LiveWillRender().push_back(this);
}
// Delegates so that the copy lists its own address; a defaulted copy constructor would leave it
// out of every render.
WillRenderObjectHandler::WillRenderObjectHandler(const WillRenderObjectHandler&) : WillRenderObjectHandler() {}
WillRenderObjectHandler::~WillRenderObjectHandler() {
    auto& live = LiveWillRender();
    std::erase(live, this);
}
const std::vector<WillRenderObjectHandler*>& WillRenderObjectHandler::live() {
    return LiveWillRender();
}

// Works in two passes: the first filters the live list into weak handles, the second calls them,
// so handlers never run while the live list is being walked.
void Camera::NotifyWillRender() {
    if (LiveWillRender().empty()) return;
    // Taken by weak handle: a handler may destroy objects or make new
    // handlers (a reflection camera) while the list is walked.
    std::vector<Ref<Component>> due;
    for (WillRenderObjectHandler* h : LiveWillRender()) {
        auto* c = dynamic_cast<Component*>(h);
        if (c == nullptr || !Enabled(c)) continue;
        GameObject* go = c->gameObject();
        if (go == nullptr || !go->activeInHierarchy()) continue;
        // Layer 5 tests bit 0x20 of the mask. The & 31 keeps the shift within the mask's 32 bits,
        // as a larger shift would be undefined.
        if ((cullingMask_ & (1u << (go->layer() & 31))) == 0) continue;
        auto* r = go->GetComponent<Renderer>();
        if (r == nullptr || !r->enabled()) continue;
        due.emplace_back(c);
    }
    // Existence and the enabled flag are tested again because an earlier handler may have changed
    // them; layer and renderer are not. The cast succeeds, since only handlers entered the list.
    for (const Ref<Component>& c : due)
        if (c && Enabled(c.Get())) dynamic_cast<WillRenderObjectHandler*>(c.Get())->OnWillRenderObject();
}

void Camera::RenderAll() {
    if (liveCount_ == 0) return;
    // A hook that fails ends that camera's render only.
    for (Ref<Camera> cam : allCameras()) {
        // Tested again here because a hook of an earlier camera may have switched this one off
        // since the list was taken.
        if (!cam || !cam->isActiveAndEnabled()) continue;
        try {
            cam->Render();
        } catch (const std::exception& e) {
            // Unwinding has already put current_ back, and the failed render still counts in
            // renderCount_. Exceptions of types not derived from std::exception pass out of
            // RenderAll.
            Log::Error("render of camera " + cam->name() + " failed: " + e.what());
        }
    }
}

void RegisterCameraType() {
    static std::once_flag once;
    std::call_once(once, [] { ComponentTypes::Register<Camera>("Camera"); });
}

}  // namespace engine
