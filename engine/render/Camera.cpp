/*
 * Turns a camera's transform, lens fields and the screen size into view and projection matrices,
 * and maps points between world, viewport and screen. Each camera enters a per-engine list on
 * construction, which main() searches. World to screen goes through the two cached matrices; the
 * way back is worked out from the field of view and the transform, without the caches.
 */
#include "engine/render/Camera.h"

#include <cassert>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/BitCast.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace engine {

namespace {
struct CameraList : EngineState {
    std::vector<Camera*> cameras;
};
std::vector<Camera*>& Cameras() { return State<CameraList>().cameras; }

bool SameBits(float a, float b) { return BitCast<uint32_t>(a) == BitCast<uint32_t>(b); }
}  // namespace

Camera::Camera() {
    // The camera's index in the list, so that the destructor can remove it without a search.
    slot_ = Cameras().size();
    Cameras().push_back(this);
}

// Delegating first gives the copy a list entry of its own; the assignment then fills in the
// fields.
Camera::Camera(const Camera& other) : Camera() { *this = other; }

Camera& Camera::operator=(const Camera& other) {
    Component::operator=(other);
    fieldOfView = other.fieldOfView;
    nearClipPlane = other.nearClipPlane;
    farClipPlane = other.farClipPlane;
    backgroundColor = other.backgroundColor;
    // Both caches are dropped because they were built from the old fields. slot_ is left alone: it
    // names this object's own list entry.
    viewStamp_ = 0;
    projValid_ = false;
    return *this;
}

Camera::~Camera() {
    auto& list = Cameras();
    assert(slot_ < list.size() && list[slot_] == this && "swap-remove of a listed object");
    // The last camera fills the gap and takes over its index: removing A from A, B, C leaves C, B
    // with C's slot_ at 0. This reorders the list, and with it main()'s choice among untagged
    // cameras.
    list[slot_] = list.back();
    list[slot_]->slot_ = slot_;
    list.pop_back();
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->sceneObject().tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

int Camera::pixelWidth() const { return Screen::width; }
int Camera::pixelHeight() const { return Screen::height; }
float Camera::aspect() const { return Screen::height > 0 ? float(Screen::width) / float(Screen::height) : 1.0f; }

const glm::mat4& Camera::CachedView() const {
    const Transform& t = transform();
    if (uint64_t stamp = t.worldStamp(); stamp != viewStamp_) {
        viewStamp_ = stamp;
        // Camera space with +x right, +y up and forward flipped to -z, as GL projections expect.
        view_ = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(t.localToWorldMatrix());
    }
    return view_;
}

const glm::mat4& Camera::CachedProjection() const {
    // Bitwise, so that -0 against 0 or a NaN field still rebuilds exactly what a fresh build would give.
    if (!projValid_ || !SameBits(fieldOfView, projFov_) || !SameBits(nearClipPlane, projNear_) ||
        !SameBits(farClipPlane, projFar_) || Screen::width != projWidth_ || Screen::height != projHeight_) {
        projValid_ = true;
        projFov_ = fieldOfView;
        projNear_ = nearClipPlane;
        projFar_ = farClipPlane;
        projWidth_ = Screen::width;
        projHeight_ = Screen::height;
        // Clamped copies keep the near plane above 0 and the far plane beyond it: near 0 becomes
        // 0.0001, and near 0.3 with far 0.2 gives far 1.3. The raw fields are the ones remembered
        // above, so clamping causes no extra rebuilds.
        float nearPlane = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
        float farPlane = farClipPlane > nearPlane ? farClipPlane : nearPlane + 1;
        projection_ = glm::perspective(glm::radians(fieldOfView), aspect(), nearPlane, farPlane);
    }
    return projection_;
}

glm::mat4 Camera::worldToCameraMatrix() const { return CachedView(); }

glm::mat4 Camera::projectionMatrix() const { return CachedProjection(); }

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 eye = CachedView() * glm::vec4(world, 1);
    glm::vec4 clip = CachedProjection() * eye;
    float w = clip.w != 0 ? clip.w : 1e-20f;
    // A point behind the camera projects mirrored; callers tell it apart by a negative z.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // Half the view's height at distance 1: about 0.577 at 60 degrees, so viewport y 1 at z 10
    // lies 5.77 above the axis.
    float tanHalf = glm::tan(glm::radians(fieldOfView) * 0.5f);
    glm::vec3 local{(viewport.x * 2 - 1) * tanHalf * aspect() * viewport.z, (viewport.y * 2 - 1) * tanHalf * viewport.z,
                    viewport.z};
    return transform().TransformPoint(local);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint({screen.x / float(pixelWidth()), screen.y / float(pixelHeight()), screen.z});
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    glm::vec3 origin = transform().position();
    // Depth 1 keeps the point off the camera position, so the difference has a length to
    // normalise.
    glm::vec3 through = ViewportToWorldPoint({viewport, 1.0f});
    return {origin, glm::normalize(through - origin)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return ViewportPointToRay({screen.x / float(pixelWidth()), screen.y / float(pixelHeight())});
}

}  // namespace engine
