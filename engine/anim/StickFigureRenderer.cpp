/*
 * Turns an animator's pose into world-space segments and submits one mesh for each. Collect gets
 * the segments from WorldSegments, which finds the animator, lets the rig lay out the pose in
 * local space and then applies the figure's scale and the object's matrix.
 */
#include "engine/anim/StickFigureRenderer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"

namespace engine {

Animator* StickFigureRenderer::FindAnimator() {
    // The search runs only while the field is empty, and its result is stored there, so a found
    // animator is then used just like a given one.
    if (!animator) {
        Animator* a = GetComponent<Animator>();
        if (!a) a = sceneObject().GetComponentInParent<Animator>();
        if (!a) a = GetComponentInChildren<Animator>();
        animator = a;
    }
    return animator.get();
}

void StickFigureRenderer::WorldSegments(StickSegment out[StickRig::kSegments]) {
    Animator* a = FindAnimator();
    // Without an animator the figure stands in the rest pose.
    rig.ComputeSegments(a ? a->pose() : StickPose{}, out);
    const glm::mat4& m = transform().localToWorldMatrix();
    for (int i = 0; i < StickRig::kSegments; ++i) {
        out[i].a = glm::vec3(m * glm::vec4(out[i].a * scale, 1));
        out[i].b = glm::vec3(m * glm::vec4(out[i].b * scale, 1));
        // Only the figure's scale reaches the radius; the matrix above moves the end points alone.
        out[i].radius *= scale;
    }
}

void StickFigureRenderer::Collect(RenderList& list) {
    // Coarser than the shared primitives: a limb is a few pixels wide on a phone, and a software
    // rasteriser shades every vertex of every figure on the main thread.
    static const std::shared_ptr<Mesh> capsule = Primitives::Capsule(0.5f, 2, 10, 3);
    static const std::shared_ptr<Mesh> sphere = Primitives::Sphere(0.5f, 14, 9);
    if (!capsule || !sphere) return;
    StickSegment seg[StickRig::kSegments];
    WorldSegments(seg);
    const Material& m = drawMaterial();
    for (const StickSegment& s : seg) {
        glm::vec3 d = s.b - s.a;
        float len = glm::length(d);
        float w = s.radius * 2;
        // A segment without length has no direction to normalise below, so it is drawn as a sphere
        // of diameter w.
        if (len < 1e-5f) {
            list.Submit(*sphere, m, glm::scale(glm::translate(glm::mat4(1), s.a), glm::vec3(w)));
            continue;
        }
        glm::quat q = glm::rotation(glm::vec3(0, 1, 0), d / len);
        // Adding w lets the round ends reach one radius past both joints: length 0.3 and radius
        // 0.085 span 0.47, a factor of 0.235 on a mesh two units tall.
        glm::mat4 model = glm::translate(glm::mat4(1), (s.a + s.b) * 0.5f) * glm::mat4_cast(q) *
                          glm::scale(glm::mat4(1), glm::vec3(w, (len + w) * 0.5f, w));
        list.Submit(*capsule, m, model);
    }
}

}  // namespace engine
