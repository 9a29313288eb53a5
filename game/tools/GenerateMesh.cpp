/*
 * Builds a mesh from each finished stroke, listening to the drawing manager's channel while
 * enabled. The callback passes the points to the layered ConstructMesh, which raises a copy for
 * each layer, has the single-layer overload triangulate it and merges the results. All triangles
 * are written by MakeTrianglesFromShape, whose return value moves the write position on.
 */
#include "game/tools/GenerateMesh.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/tools/DrawTouchManager.h"

void GenerateMesh::OnEnable() { DrawTouchManager::OnDrawFinishedDelegate.Register({this, &GenerateMesh::OnDrawFinishedCB}); }

// Must name the same object and method as the registration for the handler to be matched.
void GenerateMesh::OnDisable() { DrawTouchManager::OnDrawFinishedDelegate.Unregister({this, &GenerateMesh::OnDrawFinishedCB}); }

void GenerateMesh::OnDrawFinishedCB(TouchInfo touchInfo) {
    engine::MeshFilter* filter = meshFilter.get();
    if (!filter) {
        engine::Log::Warning("GenerateMesh on \"" + sceneObject().name + "\" has no meshFilter; the stroke is dropped");
        return;
    }
    // Each stroke replaces the mesh of the one before. The points are read within this call, while
    // the manager's list still holds them.
    filter->mesh = ConstructMesh(touchInfo.touchPositions, stride, height, slices);
}

int32_t GenerateMesh::UsableStride(int32_t s) {
    if (s >= 3) return s;
    engine::Log::Warning("GenerateMesh: stride " + std::to_string(s) + " is below 3; 3 is used");
    return 3;
}

int32_t GenerateMesh::UsableDivision(int32_t d) {
    if (d >= 1) return d;
    engine::Log::Warning("GenerateMesh: " + std::to_string(d) + " slices is below 1; 1 is used");
    return 1;
}

std::shared_ptr<engine::Mesh> GenerateMesh::ConstructMesh(const std::vector<glm::vec3>& points, int32_t s, float h,
                                                         int32_t heightDivision) const {
    // Corrected here as well as in the overload, so a low stride is warned about once and not
    // again for each layer.
    s = UsableStride(s);
    heightDivision = UsableDivision(heightDivision);
    const glm::mat4& toWorld = transform().localToWorldMatrix();
    std::vector<engine::CombineInstance> layers;
    layers.reserve(size_t(heightDivision) + 1);
    // One buffer serves all layers; each pass rewrites it from the original points, so lifts do
    // not add up.
    std::vector<glm::vec3> raised(points.size());
    for (int32_t i = 0; i <= heightDivision; ++i) {
        // Height 10 in 4 slices gives lifts of 0, 2.5, 5, 7.5 and 10. The divisor is at least 1 by
        // now.
        float lift = float(i) * h / float(heightDivision);
        for (size_t k = 0; k < points.size(); ++k) raised[k] = points[k] + glm::vec3(0, lift, 0);
        layers.push_back({ConstructMesh(raised, s), toWorld});
    }
    auto merged = engine::CombineMeshes(layers);
    merged->name = "Extruded stroke";
    return merged;
}

std::shared_ptr<engine::Mesh> GenerateMesh::ConstructMesh(const std::vector<glm::vec3>& points, int32_t s) {
    s = UsableStride(s);
    const int32_t n = int32_t(points.size());
    // A ring needs s - 2 cap triangles and two for each of its s sides, 3 s - 2 in all. With s = 8
    // and n = 32 that is 22 * 4 * 3 = 264 entries.
    std::vector<int32_t> triangles(size_t(3 * s - 2) * size_t(n / s) * 3, 0);
    std::vector<int32_t> ring(static_cast<size_t>(s)), quad(4);
    int32_t w = 0;
    // With s = 8 and n = 32, c takes 0 and 8 and 132 entries are written. With 2 s points or fewer
    // the loop does not run.
    for (int32_t c = 0; c < n - 2 * s; c += s) {
        const int32_t b = c + s;
        for (int32_t i = 0; i < s; ++i) ring[size_t(i)] = c + i;
        w += MakeTrianglesFromShape(triangles, w, s, ring);
        for (int32_t i = 0; i < s; ++i) {
            // Wraps the last side back to the ring's first point, which closes the tube: for s =
            // 8, i = 7 joins points 7 and 0.
            const int32_t next = i + 1 == s ? 0 : i + 1;
            quad = {c + i, b + i, b + next, c + next};
            w += MakeTrianglesFromShape(triangles, w, 4, quad);
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Stroke layer";
    mesh->vertices = points;
    mesh->triangles.assign(triangles.begin(), triangles.end());
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

int32_t GenerateMesh::MakeTrianglesFromShape(std::vector<int32_t>& triangles, int32_t index, int32_t nPoints,
                                             const std::vector<int32_t>& points) {
    if (nPoints < 3) return 0;  // no triangle: nothing written (the formula would go negative)
    // The sign is tested before the casts: as size_t, -1 would be huge, and adding to it could
    // wrap round to a small sum that passes.
    if (index < 0 || size_t(nPoints) > points.size() || size_t(index) + size_t(3 * nPoints - 6) > triangles.size()) {
        engine::Log::Error("GenerateMesh: a fan of " + std::to_string(nPoints) + " points at " + std::to_string(index) +
                           " does not fit its arrays; nothing written");
        return 0;
    }
    // Four points give (p0, p2, p1) and (p0, p3, p2), 6 entries. The order within a triangle sets
    // which way it faces, so caps and sides share it.
    for (int32_t j = 0; j + 2 < nPoints; ++j) {
        triangles[size_t(index)] = points[0];
        triangles[size_t(index) + 1] = points[size_t(j) + 2];
        triangles[size_t(index) + 2] = points[size_t(j) + 1];
        index += 3;
    }
    return 3 * nPoints - 6;
}
