/*
 * Animates the water material and produces its mirror image. Update writes the wave offsets and
 * matrices each frame, independently of the reflection. OnWillRenderObject runs for the camera
 * about to draw the surface: it fetches or builds that camera's reflection record, copies the view
 * settings, renders the scene mirrored at the water plane and hands the texture to the material.
 * The texture is shared by all viewing cameras and refilled for each, and OnDisable tears the
 * whole set-up down.
 */
#include "presentation/water/Water.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/Matrix.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

using engine::Vec3;
using engine::Vec4;

// The texture, the camera records and the renderer reference are left out on purpose: if two
// copies shared them, disabling one would release the texture and destroy the cameras of the
// other.
Water::Water(const Water& other)
    : engine::GameBehaviour(other),
      engine::WillRenderObjectHandler(other),
      m_WaterMode(other.m_WaterMode),
      m_DisablePixelLights(other.m_DisablePixelLights),
      m_TextureSize(other.m_TextureSize),
      m_ClipPlaneOffset(other.m_ClipPlaneOffset),
      replaceShader(other.replaceShader),
      m_ReflectLayers(other.m_ReflectLayers),
      m_RefractLayers(other.m_RefractLayers) {}

// This only ever switches the component off; once the renderer or material is in place, someone
// else has to enable it again.
void Water::CheckRenderer() {
    m_thisRenderer = GetComponent<engine::Renderer>();
    if (!m_thisRenderer || !m_thisRenderer->sharedMaterial() || !m_thisRenderer->enabled()) SetEnabled(false);
}

void Water::Update() {
    if (!m_thisRenderer) return;
    const engine::MaterialPtr& mat = m_thisRenderer->sharedMaterial();
    if (!mat) return;
    const Vec4 waveSpeed = mat->GetVector("WaveSpeed");
    const float s = mat->GetFloat("_WaveScale");
    const Vec4 scale4(s, s, s * 0.4f, s * 0.45f);
    // In double precision: after hours in one scene a float clock would make
    // the waves step visibly.
    const double t = engine::Time::timeSinceLevelLoadAsDouble() / 20.0;
    Vec4 offset4;
    for (int i = 0; i < 4; ++i)
        offset4[i] = static_cast<float>(std::remainder(static_cast<double>(waveSpeed[i]) * scale4[i] * t, 1.0));
    // The offsets were reduced to between -0.5 and 0.5 before being narrowed to float: 7.3 becomes
    // 0.3 and 7.7 becomes -0.3. The values go into the shared material, so every surface using it
    // sees them.
    mat->SetVector("_WaveOffset", offset4);
    mat->SetVector("_WaveScale4", scale4);
    const Vec3 size = m_thisRenderer->bounds().size();
    const engine::Quat none(1, 0, 0, 0);
    mat->SetMatrix("_WaveMatrix", engine::TRS(Vec3(offset4.x, offset4.y, 0), none,
                                              Vec3(size.x * scale4.x, size.z * scale4.y, 1)));
    mat->SetMatrix("_WaveMatrix2", engine::TRS(Vec3(offset4.z, offset4.w, 0), none,
                                               Vec3(size.x * scale4.z, size.z * scale4.w, 1)));
}

void Water::OnWillRenderObject() {
    engine::Camera* cam = engine::Camera::current();
    // Rendering the reflection can bring this callback up again for water in view, and the static
    // flag stops that for all surfaces. The return must stay above Restore, whose destructor would
    // otherwise clear the flag while the outer render is still running.
    if (!enabled() || cam == nullptr || s_InsideWater) return;
    // Whatever happens inside the reflection render, the guard, the light
    // count and the culling inversion go back.
    struct Restore {
        int pixelLights = engine::QualitySettings::pixelLightCount;
        bool invertCulling = engine::GL::invertCulling;
        ~Restore() {
            engine::QualitySettings::pixelLightCount = pixelLights;
            engine::GL::invertCulling = invertCulling;
            s_InsideWater = false;
        }
    } restore;
    s_InsideWater = true;

    const Vec3 pos = transform()->position();
    const Vec3 normal = transform()->up();
    if (m_DisablePixelLights) engine::QualitySettings::pixelLightCount = 0;

    if (m_WaterMode == Reflective) {
        CameraAndSkybox& record = CreateWaterObjects(*cam);
        engine::Camera* refl = record.DstCam.Get();
        if (refl != nullptr) {
            UpdateCameraModes(*cam, record);
            // The plane is dot(normal, p) + d = 0. For a level surface at height 2 with offset
            // 0.07, d is -2.07, so the mirror lies at height 2.07.
            const float d = -glm::dot(normal, pos) - m_ClipPlaneOffset;
            const engine::Mat4 reflection = engine::ReflectionMatrix(Vec4(normal, d));
            refl->SetWorldToCameraMatrix(cam->worldToCameraMatrix() * reflection);
            refl->SetCullingMask(~(1u << 4) & m_ReflectLayers);
            refl->SetTargetTexture(m_ReflectionTexture);
            // Mirroring reverses the winding of triangles; without this the front faces would be
            // culled and the back faces drawn.
            engine::GL::invertCulling = true;
            const Vec3 camPos = cam->transform()->position();
            refl->transform()->SetPosition(engine::MultiplyPoint3x4(reflection, camPos));
            const Vec3 euler = cam->transform()->eulerAngles();
            refl->transform()->SetEulerAngles(Vec3(-euler.x, euler.y, euler.z));
            refl->RenderWithShader(replaceShader, "");
            refl->transform()->SetPosition(camPos);
            engine::GL::invertCulling = restore.invertCulling;
            if (m_thisRenderer && m_thisRenderer->sharedMaterial())
                m_thisRenderer->sharedMaterial()->SetTexture("_ReflectionTex", m_ReflectionTexture);
        }
    }
    // The keywords are set through static calls and not per material, so both are written each
    // time in case a surface in the other mode ran before.
    if (m_WaterMode == Reflective) {
        engine::Shader::EnableKeyword("WATER_REFLECTIVE");
        engine::Shader::DisableKeyword("WATER_SIMPLE");
    } else {
        engine::Shader::EnableKeyword("WATER_SIMPLE");
        engine::Shader::DisableKeyword("WATER_REFLECTIVE");
    }
}

Water::CameraAndSkybox& Water::CreateWaterObjects(engine::Camera& current) {
    // A size of 0 or less becomes 1 and 10000 becomes 4096. The test below compares the unclamped
    // setting with the one last used, so an out-of-range number does not rebuild the texture on
    // every call.
    const int size = std::clamp(m_TextureSize, 1, kMaxTextureSize);
    if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
        if (m_ReflectionTexture) m_ReflectionTexture->Release();
        m_ReflectionTexture = std::make_shared<engine::RenderTexture>(
            "__WaterReflection" + std::to_string(GetInstanceID()), size, size, 16);
        m_ReflectionTexture->isPowerOfTwo = true;
        m_ReflectionTexture->hideFlags = engine::kDontSave;
        m_OldReflectionTextureSize = m_TextureSize;
    }
    // Cameras destroyed since leave their records behind; drop them here.
    std::erase_if(m_ReflectionCameras, [](const auto& entry) { return !entry.first || !entry.second.DstCam; });
    for (auto& [viewer, record] : m_ReflectionCameras)
        if (viewer.Get() == &current) return record;

    engine::World* world = engine::World::Current();
    engine::GameObject* go =
        world->CreateGameObject("Water Refl Camera id" + std::to_string(GetInstanceID()) + " for " +
                                std::to_string(current.GetInstanceID()));
    go->SetHideFlags(engine::kHideInHierarchy | engine::kDontSave);
    auto* refl = go->AddComponent<engine::Camera>();
    // Switched off so that it draws only when RenderWithShader is called, not as a camera of its
    // own.
    refl->SetEnabled(false);
    auto* sky = go->AddComponent<engine::Skybox>();
    go->transform()->SetPosition(transform()->position());
    go->transform()->SetRotation(transform()->rotation());
    go->AddComponent<engine::FlareLayer>();
    CameraAndSkybox record{current.GetComponent<engine::Skybox>(), refl, sky};
    // The returned reference points into the vector, so it holds only until the next record is
    // added or erased.
    m_ReflectionCameras.emplace_back(&current, record);
    return m_ReflectionCameras.back().second;
}

void Water::UpdateCameraModes(const engine::Camera& src, CameraAndSkybox& dst) {
    engine::Camera* cam = dst.DstCam.Get();
    cam->SetClearFlags(src.clearFlags());
    cam->SetBackgroundColor(src.backgroundColor());
    if (src.clearFlags() == engine::CameraClearFlags::Skybox && dst.DstSkybox) {
        engine::Skybox* sky = src.GetComponent<engine::Skybox>();
        if (sky == nullptr || !sky->material) {
            dst.DstSkybox->SetEnabled(false);
        } else {
            dst.DstSkybox->SetEnabled(true);
            dst.DstSkybox->material = sky->material;
        }
    }
    cam->SetFarClipPlane(src.farClipPlane());
    cam->SetNearClipPlane(src.nearClipPlane());
    cam->SetOrthographic(src.orthographic());
    cam->SetFieldOfView(src.fieldOfView());
    cam->SetAspect(src.aspect());
    cam->SetOrthographicSize(src.orthographicSize());
}

// The next reflective render builds everything again, because an empty texture pointer forces a
// new texture whatever the remembered size says.
void Water::OnDisable() {
    if (m_ReflectionTexture) m_ReflectionTexture->Release();
    m_ReflectionTexture.reset();
    for (auto& [viewer, record] : m_ReflectionCameras)
        if (record.DstCam) engine::Object::DestroyImmediate(record.DstCam->gameObject());
    m_ReflectionCameras.clear();
}
