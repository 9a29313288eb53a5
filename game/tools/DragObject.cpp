/*
 * Moves an object with the pointer by intersecting camera rays with a plane through the object.
 * Update drives it: a press on the object's own collider records the grab point and the object's
 * position, later frames with the button held add the pointer's travel to that position, and any
 * other frame ends the drag.
 */
#include "game/tools/DragObject.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

using engine::Input;

bool MovementPlane::Raycast(const engine::Ray& ray, float& enter) const {
    // Near zero the ray runs along the plane and the division below would blow up.
    float along = glm::dot(ray.direction, normal);
    if (std::abs(along) < 1e-6f) {
        enter = 0;
        return false;
    }
    // A ray from y = 10 straight down to a horizontal plane at y = 2 gives -8 / -1 = 8. A negative
    // result is still written, but reported as a miss.
    enter = glm::dot(point - ray.origin, normal) / along;
    return enter > 0;
}

MovementPlane DragObject::GetMovementPlaneFromOptions() const {
    glm::vec3 normal = movementOptions == MovementOptions::Depth ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    return {normal, transform().position()};
}

glm::vec3 DragObject::GetMouseAsWorldPoint() const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return glm::vec3(0);
    engine::Ray ray = cam->ScreenPointToRay(Input::mousePosition());
    float enter;
    if (!GetMovementPlaneFromOptions().Raycast(ray, enter)) return glm::vec3(0);
    return ray.GetPoint(enter);
}

void DragObject::OnMouseDown() {
    originalPressPos = GetMouseAsWorldPoint();
    originalTransformPos = transform().position();
}

// Grabbed at x = 2 with the object at 1.5, a pointer now at 5 puts it at 5 - 2 + 1.5 = 4.5, so it
// does not jump to the pointer.
void DragObject::OnMouseDrag() { transform().SetPosition(GetMouseAsWorldPoint() - originalPressPos + originalTransformPos); }

bool DragObject::PointerOnOwnCollider() const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) return false;
    // Compared by address: a hit on a child's collider does not count as this object.
    return hit.collider && &hit.collider->sceneObject() == &sceneObject();
}

void DragObject::Update() {
    glm::vec2 pointer = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        dragging_ = !engine::EventSystem::IsPointerOverGameObject(0) && PointerOnOwnCollider();
        if (dragging_) OnMouseDown();
    } else if (dragging_ && Input::GetMouseButton(0)) {
        // A still pointer leaves the position unwritten.
        if (pointer != lastPointer_) OnMouseDrag();
    } else {
        dragging_ = false;
    }
    lastPointer_ = pointer;
}
