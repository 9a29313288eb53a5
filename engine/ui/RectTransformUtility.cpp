/*
 * Maps screen points into a rectangle's own plane by inverting its world matrix, and builds the
 * hit test on that. World x and y are taken as screen pixels, so the camera plays no part in these
 * two.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include <glm/matrix.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystemInternal.h"

namespace engine {

bool ScreenPointToLocalPoint(const glm::mat4& m, const glm::vec2& screen, glm::vec2& local) {
    // Solve m * (x, y, 0, 1) = (screen, z) in the rect's plane: the 2x2 part of the matrix.
    glm::mat2 a{glm::vec2(m[0]), glm::vec2(m[1])};
    // Zero when either axis has zero scale, where the inverse would divide by zero.
    float det = glm::determinant(a);
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    // With scale 2 and translation (100, 50), the screen point (120, 50) becomes (10, 0).
    local = glm::inverse(a) * (screen - glm::vec2(m[3]));
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform& rect, const glm::vec2& screen,
                                                               const Camera*, glm::vec2& local) {
    rect.Apply();
    return ScreenPointToLocalPoint(rect.transform().localToWorldMatrix(), screen, local);
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform& rect, const glm::vec2& screen, const Camera* cam) {
    glm::vec2 local;
    // The conversion must come first, as local is unset when it fails.
    return ScreenPointToLocalPointInRectangle(rect, screen, cam, local) && rect.rect().Contains(local);
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const glm::vec3& world) {
    return cam ? glm::vec2(cam->WorldToScreenPoint(world)) : glm::vec2(world);
}

}  // namespace engine
