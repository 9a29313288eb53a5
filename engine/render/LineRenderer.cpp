/*
 * Turns a list of points into a strip of triangles facing the viewer and adds it to the frame's
 * RenderList. Collect passes the view position to BuildMesh, which refills the same mesh_ in
 * place, two vertices per point, so its uid stays while its version rises.
 */
#include "engine/render/LineRenderer.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/render/RenderList.h"

namespace engine {

LineRenderer::LineRenderer() { mesh_.name = "Line"; }

void LineRenderer::SetPosition(int i, const glm::vec3& p) {
    if (i >= 0 && i < positionCount()) positions[size_t(i)] = p;
}

float LineRenderer::WidthAt(float t) const {
    return (widthCurve.length() ? widthCurve.Evaluate(t) : 1.0f) * widthMultiplier;
}

const Mesh& LineRenderer::BuildMesh(const glm::vec3& viewer) {
    mesh_.vertices.clear();
    mesh_.normals.clear();
    mesh_.uv.clear();
    mesh_.triangles.clear();
    size_t n = positions.size();
    if (n >= 2) {
        const glm::mat4& toWorld = transform().localToWorldMatrix();
        auto world = [&](size_t i) { return useWorldSpace ? positions[i] : glm::vec3(toWorld * glm::vec4(positions[i], 1)); };
        for (size_t i = 0; i < n; ++i) {
            glm::vec3 p = world(i);
            // Spans both neighbours at an inner point; at either end the missing neighbour is the
            // point itself, leaving one segment.
            glm::vec3 tangent = world(i + 1 < n ? i + 1 : i) - world(i > 0 ? i - 1 : i);
            glm::vec3 toViewer = viewer - p;
            glm::vec3 side = glm::cross(tangent, toViewer);
            float len = glm::length(side);
            // The cross product vanishes when neighbours coincide or the line points at the
            // viewer; a fixed axis avoids dividing by zero.
            side = len > 1e-9f ? side / len : glm::vec3(1, 0, 0);
            float t = float(i) / float(n - 1);
            float half = WidthAt(t) * 0.5f;
            mesh_.vertices.push_back(p - side * half);
            mesh_.vertices.push_back(p + side * half);
            glm::vec3 normal = len > 1e-9f ? glm::normalize(toViewer) : glm::vec3(0, 1, 0);
            mesh_.normals.push_back(normal);
            mesh_.normals.push_back(normal);
            mesh_.uv.push_back({t, 0});
            mesh_.uv.push_back({t, 1});
            if (i + 1 < n) {
                uint32_t b = uint32_t(i * 2);
                // For i = 1, b is 2: triangles 2, 3, 5 and 2, 5, 4 reach the next point's pair.
                mesh_.triangles.insert(mesh_.triangles.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
            }
        }
    }
    mesh_.MarkChanged();
    return mesh_;
}

void LineRenderer::Collect(RenderList& list) {
    if (positions.size() < 2) return;
    const Mesh& m = BuildMesh(list.view.position);
    // Vertices are already in world space; the colour is the mean of the two ends.
    const Material& mat = drawMaterial();
    Color c = mat.color * Color::Lerp(startColor, endColor, 0.5f);
    // The list keeps the address of mesh_, so this renderer must outlive the drawing of the list.
    list.Submit(m, mat, glm::mat4(1), c, mat.emissionColor);
}

}  // namespace engine
