#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Camera;
class RectTransform;

// Conversions between screen pixels and UI rectangles. The camera argument is for screen-space
// camera canvases; overlay canvases (the only kind here) pass null and it is ignored.
struct RectTransformUtility {
    // The screen point in rect's own space (pivot at the origin). False when the rectangle is
    // degenerate (zero scale), leaving local untouched.
    static bool ScreenPointToLocalPointInRectangle(RectTransform& rect, const glm::vec2& screen, const Camera* cam,
                                                   glm::vec2& local);
    static bool RectangleContainsScreenPoint(RectTransform& rect, const glm::vec2& screen, const Camera* cam);
    // The screen point (pixels) of a world point seen by cam; a world point itself when cam is null.
    static glm::vec2 WorldToScreenPoint(const Camera* cam, const glm::vec3& world);
};

}  // namespace engine
