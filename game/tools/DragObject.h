#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/Ray.h"

// Which plane through its position a dragged object moves in.
enum class MovementOptions : int32_t {
    Depth = 0,   // horizontal (normal world up): x and z change
    Height = 1,  // vertical (normal world forward): x and y change
};

// A plane by its unit normal and a point on it.
struct MovementPlane {
    glm::vec3 normal{0, 1, 0};
    glm::vec3 point{0};
    // The distance along the ray to the plane; false when the ray runs parallel to it or meets it
    // behind its origin.
    bool Raycast(const engine::Ray& ray, float& enter) const;
};

// Lets the pointer drag the object by its own collider, on a horizontal or a vertical plane
// through the object, keeping the offset between the object and the point where it was grabbed.
// A press over a UI graphic that takes hits does not grab.
class DragObject : public engine::Component {
public:
    glm::vec3 originalPressPos{0};
    glm::vec3 originalTransformPos{0};
    MovementOptions movementOptions = MovementOptions::Depth;

    // The plane chosen by movementOptions (any value but Depth counts as Height) through the
    // object's world position.
    MovementPlane GetMovementPlaneFromOptions() const;
    // Where the main camera's ray through the pointer meets that plane; the world origin when it
    // does not meet it in front of the camera (or there is no main camera).
    glm::vec3 GetMouseAsWorldPoint() const;
    bool dragging() const { return dragging_; }

    void OnMouseDown();
    void OnMouseDrag();

    void Update() override;
    void OnDisable() override { dragging_ = false; }

private:
    bool PointerOnOwnCollider() const;

    bool dragging_ = false;
    glm::vec2 lastPointer_{0};
};
