#pragma once
// Internal: overlap and ray tests between world shapes.
#include "engine/physics/Collider.h"

namespace engine::shapes {

glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
glm::vec3 ClosestOnBox(const glm::vec3& p, const WorldShape& box);
// Squared distance between segments p1q1 and p2q2.
float SegmentSegmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2);

bool Overlap(const WorldShape& a, const WorldShape& b);
bool OverlapSphere(const WorldShape& s, const glm::vec3& center, float radius);
// Entry distance along a unit ray, when the ray starts outside the shape and enters it.
bool Raycast(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float& t,
             glm::vec3& normal);

}  // namespace engine::shapes
