#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/tools/TouchInfo.h"

// Turns each finished stroke into a layered mesh on meshFilter. The stroke's points are read as
// rings of `stride` points: a ring is capped by a triangle fan and joined to the next ring by
// quads, and that surface is repeated in slices + 1 layers from the stroke up to `height` above it.
class GenerateMesh : public engine::Component {
public:
    engine::Ref<engine::MeshFilter> meshFilter;
    int32_t stride = 8;  // points per ring; at least 3
    float height = 10;   // of the top layer above the stroke
    int32_t slices = 10; // layer steps; at least 1

    void OnDrawFinishedCB(TouchInfo touchInfo);

    // heightDivision + 1 layers, layer i raised by i * height / heightDivision, merged into one mesh
    // through this component's local-to-world matrix.
    std::shared_ptr<engine::Mesh> ConstructMesh(const std::vector<glm::vec3>& points, int32_t stride, float height,
                                                int32_t heightDivision) const;
    // One layer: every point is a vertex; the triangle array has (3 stride - 2) * floor(n / stride) * 3
    // entries, those not written stay 0 (degenerate triangles at vertex 0). Normals recalculated.
    static std::shared_ptr<engine::Mesh> ConstructMesh(const std::vector<glm::vec3>& points, int32_t stride);
    // Writes a fan over points[0 .. nPoints) into triangles from index on: (p0, p[j+2], p[j+1]).
    // Returns the number of entries written, 3 nPoints - 6 (0 below 3 points, or when the fan does
    // not fit the arrays, which is logged).
    static int32_t MakeTrianglesFromShape(std::vector<int32_t>& triangles, int32_t index, int32_t nPoints,
                                          const std::vector<int32_t>& points);

    void OnEnable() override;
    void OnDisable() override;

private:
    // stride and heightDivision as used: below their least values they are raised to them, with a warning.
    static int32_t UsableStride(int32_t stride);
    static int32_t UsableDivision(int32_t heightDivision);
};
