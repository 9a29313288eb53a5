/*
 * Each step a brain picks one live virtual camera, has it compute its pose, blends towards that
 * pose after a switch and writes the result to its own transform. Virtual cameras and brains are
 * found through live lists that they join when enabled and leave when disabled. Place measures
 * what others did to the transform since the last write and carries it on top of the rig pose.
 */
#include "engine/render/CameraRig.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/LiveList.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
struct Activations : EngineState {
    int64_t count = 0;  // the newest live camera wins a priority tie
};
}  // namespace

void VirtualCamera::OnEnable() {
    // Enabling again takes a new number, so a camera switched off and on wins ties against equals
    // enabled before it.
    activation_ = ++State<Activations>().count;
    LiveList<VirtualCamera>::Add(this);
}
void VirtualCamera::OnDisable() { LiveList<VirtualCamera>::Remove(this); }

void CameraBrain::OnEnable() { LiveList<CameraBrain>::Add(this); }
void CameraBrain::OnDisable() { LiveList<CameraBrain>::Remove(this); }

void VirtualCamera::UpdateState() {
    if (!offsetExtension_) offsetExtension_ = GetComponent<CameraOffset>();
    glm::vec3 extra = offsetExtension_ ? offsetExtension_->offset : glm::vec3(0);
    if (follow) {
        position_ = follow->position() + followOffset + extra;
        transform().SetPosition(position_);
    } else {
        // Without a target the authored transform is the pose; the extension displaces only the output.
        position_ = transform().position() + extra;
    }
    if (lookAt) {
        glm::vec3 d = lookAt->position() - position_;
        // A target at the camera's own position gives no direction to look in, so the rotation
        // stays as it was.
        if (glm::dot(d, d) > 1e-12f) transform().LookAt(lookAt->position());
    }
    rotation_ = transform().rotation();
}

void CameraBrain::Step(float dt) {
    // Highest priority wins; among equals the most recently enabled one.
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : LiveList<VirtualCamera>::All()) {
        if (!v->isActiveAndEnabled()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationOrder() > best->activationOrder()))
            best = v;
    }
    if (!best) {
        // Clearing live_ makes the next pick a cut instead of a blend; clearing placed_ keeps
        // moves made in the meantime from counting as a displacement.
        live_ = nullptr;
        placed_ = false;
        return;
    }
    Camera* cam = GetComponent<Camera>();
    if (best != live_.get()) {
        bool first = !live_;
        // The blend starts from where the camera stands now, even halfway through an earlier
        // blend.
        fromPosition_ = transform().position();
        fromRotation_ = transform().rotation();
        fromFov_ = cam ? cam->fieldOfView : 60;
        live_ = best;
        blendLeft_ = first ? 0 : blendTime;
    }
    best->UpdateState();
    glm::vec3 pos = best->statePosition();
    glm::quat rot = best->stateRotation();
    float fov = best->fieldOfView;
    if (blendLeft_ > 0 && blendTime > 0) {
        blendLeft_ -= dt;
        float t = 1 - glm::clamp(blendLeft_ / blendTime, 0.0f, 1.0f);
        // Eases in and out: with blendTime 0.5 and 0.125 s left, t is 0.75 and s about 0.84. The
        // target pose is fresh each step, so the blend follows a moving camera.
        float s = t * t * (3 - 2 * t);
        pos = glm::mix(fromPosition_, pos, s);
        rot = glm::slerp(fromRotation_, rot, s);
        fov = glm::mix(fromFov_, fov, s);
    } else {
        blendLeft_ = 0;
    }
    Place(pos, rot);
    if (cam) cam->fieldOfView = fov;
}

void CameraBrain::Place(const glm::vec3& rigPosition, const glm::quat& rigRotation) {
    Transform& t = transform();
    // A transform that differs from the last write was moved by others. If the rig wrote x 5 and a
    // shake made it 5.2, the extra is 0.2; set back to 5, it is 0 again. An untouched transform
    // keeps the extra it has.
    if (placed_ && (t.position() != placedPosition_ || t.rotation() != placedRotation_)) {
        extraPosition_ = t.position() - rigPosition_;
        extraRotation_ = glm::normalize(glm::inverse(rigRotation_) * t.rotation());
        // Rounding left by an offset that was taken back is not a displacement.
        glm::vec3 axis(extraRotation_.x, extraRotation_.y, extraRotation_.z);
        if (glm::dot(extraPosition_, extraPosition_) < 1e-10f) extraPosition_ = glm::vec3(0);
        if (glm::dot(axis, axis) < 1e-12f) extraRotation_ = glm::quat(1, 0, 0, 0);
    }
    // Stored only after the measurement above, which needs the previous rig pose.
    rigPosition_ = rigPosition;
    rigRotation_ = rigRotation;
    t.SetPositionAndRotation(rigPosition + extraPosition_, rigRotation * extraRotation_);
    // Read back from the transform, so that a value it rounds is not taken for an outside move at
    // the next step.
    placedPosition_ = t.position();
    placedRotation_ = t.rotation();
    placed_ = true;
}

void CameraBrain::Install(Engine& engine) {
    engine.AddHook(Phase::CameraRig, [](float) {
        auto& brains = LiveList<CameraBrain>::All();
        for (size_t i = 0; i < brains.size(); ++i)
            if (CameraBrain* b = brains[i]; b->isActiveAndEnabled())
                b->Step(b->ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime);
    });
}

}  // namespace engine
