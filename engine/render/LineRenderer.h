#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// A ribbon through points, turned to face the camera, its width along the line (0 at the first
// point, 1 at the last) given by widthCurve times widthMultiplier.
class LineRenderer : public Renderer {
public:
    LineRenderer();

    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    AnimationCurve widthCurve;  // empty: width 1
    float widthMultiplier = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};

    int positionCount() const { return int(positions.size()); }
    void SetPositionCount(int n) { positions.resize(size_t(n < 0 ? 0 : n)); }
    void SetPosition(int i, const glm::vec3& p);
    glm::vec3 GetPosition(int i) const { return i >= 0 && i < positionCount() ? positions[size_t(i)] : glm::vec3(0); }
    // Width at normalised position t along the line.
    float WidthAt(float t) const;

    void Collect(RenderList& list) override;
    // The ribbon built for the given viewer position (world space); rebuilt by Collect each frame.
    const Mesh& BuildMesh(const glm::vec3& viewer);

private:
    Mesh mesh_;
};

}  // namespace engine
