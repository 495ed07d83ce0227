#pragma once
// The camera component: projection settings on a scene object, with the
// conversions of CameraMath posed by the object's transform (position and
// rotation; scale plays no part) and sized by Screen. Each frame's render
// step renders every enabled camera in depth order (engine/render/
// CameraEvents.h has what one render calls).

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/CameraMath.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {

// What a camera fills its image with before it draws.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
// How lights are drawn.
enum class RenderingPath { UsePlayerSettings = -1, VertexLit = 0, Forward = 1, DeferredLighting = 2, DeferredShading = 3 };
// Extra images a camera makes for shaders to read (bit flags).
enum DepthTextureMode : std::uint32_t {
    kDepthTextureNone = 0,
    kDepthTextureDepth = 1,
    kDepthTextureDepthNormals = 2,
    kDepthTextureMotionVectors = 4,
};

class Camera : public Behaviour {
public:
    using LayerDistances = std::array<float, 32>;

    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera", in
    // scene order; null when there is none.
    static Camera* main();
    // Enabled cameras on active objects, by depth (ties keep scene order).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    float fieldOfView() const { return math_.fieldOfView; }
    void SetFieldOfView(float degrees) { math_.fieldOfView = degrees; }
    // Width over height of the pixel rect until set; ResetAspect goes back.
    float aspect() const { return Math().aspect(); }
    void SetAspect(float aspect) { math_.SetAspect(aspect); }
    void ResetAspect() { math_.ResetAspect(); }
    bool orthographic() const { return math_.orthographic; }
    void SetOrthographic(bool ortho) { math_.orthographic = ortho; }
    float orthographicSize() const { return math_.orthographicSize; }
    void SetOrthographicSize(float halfHeight) { math_.orthographicSize = halfHeight; }
    float nearClipPlane() const { return math_.nearClipPlane; }
    void SetNearClipPlane(float d) { math_.nearClipPlane = d; }
    float farClipPlane() const { return math_.farClipPlane; }
    void SetFarClipPlane(float d) { math_.farClipPlane = d; }
    // Viewport, normalised to the screen.
    const Rect& rect() const { return math_.rect; }
    void SetRect(const Rect& r) { math_.rect = r; }
    Rect pixelRect() const { return Math().pixelRect(); }
    int pixelWidth() const { return Math().pixelWidth(); }
    int pixelHeight() const { return Math().pixelHeight(); }
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    std::uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }

    // Per-layer cull distances; 0 means the far plane.
    const LayerDistances& layerCullDistances() const { return layerCullDistances_; }
    void SetLayerCullDistances(const LayerDistances& distances) { layerCullDistances_ = distances; }
    // Where the render ends up; null for the screen.
    const RenderTexturePtr& targetTexture() const { return targetTexture_; }
    void SetTargetTexture(RenderTexturePtr texture) { targetTexture_ = std::move(texture); }

    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    // The colour cleared to with SolidColor.
    const Color& backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& color) { backgroundColor_ = color; }
    RenderingPath renderingPath() const { return renderingPath_; }
    void SetRenderingPath(RenderingPath path) { renderingPath_ = path; }
    bool useOcclusionCulling() const { return useOcclusionCulling_; }
    void SetUseOcclusionCulling(bool on) { useOcclusionCulling_ = on; }
    // DepthTextureMode bits.
    std::uint32_t depthTextureMode() const { return depthTextureMode_; }
    void SetDepthTextureMode(std::uint32_t mode) { depthTextureMode_ = mode; }

    // Takes every setting of `other` (projection, viewport, depth, masks,
    // target, clearing, rendering path, depth-texture flags, replacement
    // shader); the transform, the enabled flag and command buffers stay.
    void CopyFrom(const Camera& other);

    // Draws every object with `shader` instead of its own, for objects whose
    // own shader has the tag (empty: every object).
    void SetReplacementShader(ShaderPtr shader, std::string tag);
    void ResetReplacementShader();
    const ShaderPtr& replacementShader() const { return replacementShader_; }
    const std::string& replacementTag() const { return replacementTag_; }

    // Command buffers run at a point of each render, in the order attached.
    // Adding one already attached at that event does nothing.
    void AddCommandBuffer(CameraEvent event, CommandBufferPtr buffer);
    void RemoveCommandBuffer(CameraEvent event, const CommandBufferPtr& buffer);
    std::vector<CommandBufferPtr> GetCommandBuffers(CameraEvent event) const;
    int commandBufferCount() const { return static_cast<int>(buffers_.size()); }

    // ---- Rendering ----
    // One render of this camera now (the frame's render step calls it for
    // every enabled camera; code may also call it for a manual render).
    void Render();
    // One render with `shader` replacing the objects' shaders (for those
    // whose shader has the tag), leaving the camera's own replacement set.
    void RenderWithShader(ShaderPtr shader, std::string tag);
    // Renders so far (the frame's and manual ones), and the replacement
    // shader and tag the last one drew with (null and empty for none).
    int renderCount() const { return renderCount_; }
    const ShaderPtr& lastRenderShader() const { return lastRenderShader_; }
    const std::string& lastRenderTag() const { return lastRenderTag_; }
    // The camera whose render is running, or null outside a render.
    static Camera* current() { return current_; }
    // The render step: every enabled camera on an active object, by depth.
    static void RenderAll();
    // The stand-in for the screen that renders without a target end on.
    static const RenderTexturePtr& ScreenTexture();

    // From the pose unless set; a set matrix holds until reset (a mirrored
    // view sets its own).
    Mat4 worldToCameraMatrix() const { return worldToCamera_ ? *worldToCamera_ : Math().worldToCameraMatrix(); }
    void SetWorldToCameraMatrix(const Mat4& m) { worldToCamera_ = m; }
    void ResetWorldToCameraMatrix() { worldToCamera_.reset(); }
    Mat4 projectionMatrix() const { return Math().projectionMatrix(); }

    Vec3 WorldToScreenPoint(const Vec3& p) const { return Math().WorldToScreenPoint(p); }
    Vec3 WorldToViewportPoint(const Vec3& p) const { return Math().WorldToViewportPoint(p); }
    Vec3 ScreenToWorldPoint(const Vec3& p) const { return Math().ScreenToWorldPoint(p); }
    Vec3 ViewportToWorldPoint(const Vec3& p) const { return Math().ViewportToWorldPoint(p); }
    Vec3 ScreenToViewportPoint(const Vec3& p) const { return Math().ScreenToViewportPoint(p); }
    Vec3 ViewportToScreenPoint(const Vec3& p) const { return Math().ViewportToScreenPoint(p); }
    Ray ScreenPointToRay(const Vec3& p) const { return Math().ScreenPointToRay(p); }
    Ray ViewportPointToRay(const Vec3& p) const { return Math().ViewportPointToRay(p); }

    // The projection as it stands: settings, transform pose and screen size.
    CameraMath Math() const;

private:
    // The images one render draws in: the camera's own and the two that
    // image effects pass between them. Made on first use; never copied.
    struct Images {
        Images() = default;
        Images(const Images&) {}
        Images& operator=(const Images&) { return *this; }
        RenderTexturePtr own;         // What the camera sees, before effects.
        RenderTexturePtr between[2];  // Intermediate images of the effect chain.
    };
    const RenderTexturePtr& Image(RenderTexturePtr& slot, const char* what);
    void RenderAs(const ShaderPtr& shader, const std::string& tag);
    void RunCommandBuffers(CameraEvent event, const RenderTexturePtr& target);
    void NotifyWillRender();

    CameraMath math_;                          // Settings; pose and screen filled in by Math().
    float depth_ = 0.0f;                       // Draw order; lower first.
    std::uint32_t cullingMask_ = 0xFFFFFFFFu;  // Layers drawn.
    LayerDistances layerCullDistances_{};      // Per-layer cull distance, 0 = far plane.
    RenderTexturePtr targetTexture_;           // Render target; null for the screen.
    Images images_;                            // Working images of a render.
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;      // Clearing before a draw.
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 0.0f};            // SolidColor clear colour.
    RenderingPath renderingPath_ = RenderingPath::UsePlayerSettings;  // Light drawing.
    bool useOcclusionCulling_ = true;                             // Skips hidden objects.
    std::uint32_t depthTextureMode_ = kDepthTextureNone;          // DepthTextureMode bits.
    ShaderPtr replacementShader_;                                 // Drawn instead of objects' shaders.
    std::string replacementTag_;                                  // Tag the replacement applies to.
    std::vector<std::pair<CameraEvent, CommandBufferPtr>> buffers_;  // Attached buffers, in order.
    int renderCount_ = 0;                                         // Renders so far.
    std::optional<Mat4> worldToCamera_;                           // Set view matrix, none: from the pose.
    ShaderPtr lastRenderShader_;                                  // Replacement of the last render.
    std::string lastRenderTag_;                                   // Its tag.

    static inline Camera* current_ = nullptr;  // Camera being rendered.
    static inline int liveCount_ = 0;          // Cameras alive, so a scene without one skips the walk.
};

// Registers "Camera" for AddComponent by name. Safe to call more than once.
void RegisterCameraType();

}  // namespace engine
