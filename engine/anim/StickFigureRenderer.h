#pragma once
#include "engine/anim/StickRig.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class Animator;

// Draws the pose of an Animator as capsules and a head sphere with this renderer's material.
// All figures share two meshes, so any number of them costs two instanced draws.
// The animator: the given one, else the first on this object, its parents, then its children.
class StickFigureRenderer : public Renderer {
public:
    Ref<Animator> animator;
    StickRig rig;
    float scale = 1;  // uniform size of the figure

    void Collect(RenderList& list) override;
    // The drawn parts in world space (for tests and picking).
    void WorldSegments(StickSegment out[StickRig::kSegments]);

private:
    Animator* FindAnimator();
};

}  // namespace engine
