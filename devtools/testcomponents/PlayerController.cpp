/*
 * Walks a character relative to a camera pivot that follows it. Each frame Update moves the pivot
 * to the character plus the offset measured in Start, reads the keys, and then the touch or mouse
 * input of the platform. Steer sets heading and speed and Move uses them, so steering has to come
 * first within a frame. Orbit turns the pivot alone, but because Steer adds its offset to the
 * pivot's yaw, it also changes where the next steering leads.
 */
#include "devtools/testcomponents/PlayerController.h"

#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"

using engine::Input;
using engine::KeyCode;
using engine::Vec3;

bool PlayerController::KeyYawOffset(bool w, bool a, bool s, bool d, float& offset) {
    // The order of the tests settles key combinations: W with A gives -45 before W alone can give
    // 0, and S outranks A and D, so S with A is a plain -180. Without a steering key offset stays
    // untouched.
    if (w && a) offset = -45;
    else if (w && d) offset = 45;
    else if (w) offset = 0;
    else if (s) offset = -180;
    else if (a) offset = -90;
    else if (d) offset = 90;
    else return false;
    return true;
}

float PlayerController::DragYawOffset(float dx, float dy) {
    // The two diagonals split the drag directions into four sectors. (30, 10) has 10 < 30 and 10 >
    // -30, so it gives 90; (10, 30) fails both side tests and, with 30 above 10 and -10, gives 0.
    if (dy < dx && dy > -dx) return 90;
    if (dy > dx && dy < -dx) return -90;
    if (dy > dx && dy > -dx) return 0;
    return -180;  // downward, and every tie
}

void PlayerController::Start() {
    m_transform = transform();
    m_character = gameObject()->GetComponent<engine::CharacterController>();
    cameraPoint = engine::GameObject::Find("CameraPoint");
    if (!cameraPoint) {
        engine::Log::Error("PlayerController: no object named CameraPoint");
        return;
    }
    // Taken in world space, so the pivot keeps its side of the character when the character turns.
    cameraDistance = cameraPoint->transform()->position() - m_transform->position();
}

void PlayerController::Steer(float offset) {
    // Only the yaw is replaced: a pivot yaw of 30 with offset -45 makes the character face -15,
    // with its own pitch and roll kept.
    const Vec3 own = m_transform->eulerAngles();
    m_transform->SetEulerAngles({own.x, cameraPoint->transform()->eulerAngles().y + offset, own.z});
    speed = moveSpeed;
}

void PlayerController::Orbit(const Vec3& start, const Vec3& now) {
    // Angles are computed from those at the start of the drag, not added up per frame. From pitch
    // 10 and yaw 0, a drag 30 pixels right and 15 up gives pitch 5 and yaw 10.
    engine::Transform* pivot = cameraPoint->transform();
    // Three pixels of travel per degree; the pitch is not limited.
    pointOverAngels = Vec3(pointAngels.x - (now.y - start.y) / 3, pointAngels.y + (now.x - start.x) / 3,
                           pivot->eulerAngles().z);
    pivot->SetEulerAngles(pointOverAngels);
}

void PlayerController::Move() {
    if (m_character) m_character->SimpleMove(m_transform->forward() * speed);
}

// Uses cameraPoint unchecked, so it must be called after Update's null test.
void PlayerController::TouchSteering() {
    const int count = Input::touchCount();
    if (count == 1) {
        const engine::Touch t = Input::GetTouch(0);
        const Vec3 at(t.position.x, t.position.y, 0);
        // A touch exactly on this value belongs to neither half and does nothing.
        const float half = static_cast<float>(engine::Screen::width / 2);
        if (t.position.x < half) {
            if (t.phase == engine::TouchPhase::Began) {
                touchPos = at;
            } else if (t.phase == engine::TouchPhase::Moved || t.phase == engine::TouchPhase::Stationary) {
                // Stationary counts too: Update sets speed to 0 in each frame without a steering
                // key, so a resting finger has to steer again to keep walking.
                Steer(DragYawOffset(at.x - touchPos.x, at.y - touchPos.y));
            } else if (t.phase == engine::TouchPhase::Ended) {
                speed = 0;
            }
            Move();
        } else if (t.position.x > half) {
            if (t.phase == engine::TouchPhase::Began) {
                touch02Pos = at;
                pointAngels = cameraPoint->transform()->eulerAngles();
            } else if (t.phase == engine::TouchPhase::Moved) {
                Orbit(touch02Pos, at);
            }
        }
    } else if (count >= 2) {
        if (Input::GetTouch(0).phase == engine::TouchPhase::Moved ||
            Input::GetTouch(1).phase == engine::TouchPhase::Moved) {
            if (engine::Camera* main = engine::Camera::main()) main->transform()->Translate(Vec3(0, 0, 1));
        }
    }
}

void PlayerController::Update() {
    if (!cameraPoint || !m_transform) return;
    engine::Transform* pivot = cameraPoint->transform();
    pivot->SetPosition(m_transform->position() + cameraDistance);

    float offset = 0;
    if (KeyYawOffset(Input::GetKey(KeyCode::W), Input::GetKey(KeyCode::A), Input::GetKey(KeyCode::S),
                     Input::GetKey(KeyCode::D), offset))
        Steer(offset);
    else
        speed = 0;

    if (engine::Application::platform == engine::RuntimePlatform::Android) TouchSteering();

    if (engine::Application::platform == engine::RuntimePlatform::WindowsEditor) {
        Move();
        if (Input::GetMouseButtonDown(1)) {
            mouseBaganPos = Input::mousePosition();
            pointAngels = pivot->eulerAngles();
        }
        if (Input::GetMouseButton(1)) Orbit(mouseBaganPos, Input::mousePosition());
    }

    const float wheel = Input::GetAxis("Mouse ScrollWheel");
    if (wheel != 0 && pivot->childCount() > 0) {
        engine::Transform* camera = pivot->GetChild(0);
        // Only the sign of the wheel input matters; the step is one unit however far it turned.
        camera->Translate(Vec3(0, 0, wheel < 0 ? 1.0f : -1.0f));
    }
}
