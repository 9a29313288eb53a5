#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "ToolWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/tools/DrawTouchManager.h"
#include "game/tools/GenerateMesh.h"

namespace tool_test {
namespace {

// n points on rings of 8 around the stroke line, ring r at z = r: a tube-like stroke.
std::vector<glm::vec3> Stroke(int n, float y = 0) {
    std::vector<glm::vec3> p;
    for (int i = 0; i < n; ++i) {
        float a = float(i % 8) / 8 * glm::two_pi<float>();
        p.push_back({std::cos(a), y + std::sin(a) * 0.1f, float(i / 8)});
    }
    return p;
}

// Triangles with three distinct corners (the rest are the degenerate fillers).
int ProperTriangles(const std::vector<uint32_t>& t) {
    int n = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) n += t[i] != t[i + 1] && t[i + 1] != t[i + 2] && t[i] != t[i + 2];
    return n;
}

TEST(Extrusion, TwentyFourPointsMakeOneCappedRingJoinedToTheNext) {
    auto layer = GenerateMesh::ConstructMesh(Stroke(24), 8);
    // Cap fan over ring 0: (0, j+2, j+1); then each side quad (i, 8+i, 8+i', i') as (i, 8+i', 8+i), (i, i', 8+i').
    const std::vector<uint32_t> used = {
        0, 2, 1,  0, 3, 2,  0, 4, 3,  0, 5, 4,  0, 6, 5,  0, 7, 6,
        0, 9, 8,  0, 1, 9,   1, 10, 9,  1, 2, 10,   2, 11, 10, 2, 3, 11,   3, 12, 11, 3, 4, 12,
        4, 13, 12, 4, 5, 13, 5, 14, 13, 5, 6, 14,  6, 15, 14, 6, 7, 15,   7, 8, 15,  7, 0, 8,
    };
    ASSERT_EQ(used.size(), 66u);
    ASSERT_EQ(layer->triangles.size(), 198u);  // (3 * 8 - 2) * 3 rings * 3
    EXPECT_EQ(std::vector<uint32_t>(layer->triangles.begin(), layer->triangles.begin() + 66), used);
    EXPECT_EQ(std::vector<uint32_t>(layer->triangles.begin() + 66, layer->triangles.end()), std::vector<uint32_t>(132, 0));
    EXPECT_EQ(ProperTriangles(layer->triangles), 22);  // 6 cap + 16 side
    EXPECT_EQ(layer->vertices.size(), 24u);
    EXPECT_EQ(layer->normals.size(), 24u);
    for (auto& n : layer->normals) EXPECT_NEAR(glm::length(n), 1, 1e-5f);
}

TEST(Extrusion, ShortStrokesJoinNoRings) {
    struct Case {
        int points, entries, used;
    } cases[] = {
        {0, 0, 0},      // nothing drawn
        {7, 0, 0},      // under one ring: no entries at all
        {8, 66, 0},     // one ring, nothing to join it to
        {16, 132, 0},   // 2 x stride: still no join
        {17, 132, 66},  // one point more: ring 0 joins ring 1
        {25, 198, 132}, // two joins; the lone last point has no triangles
    };
    for (auto& c : cases) {
        auto layer = GenerateMesh::ConstructMesh(Stroke(c.points), 8);
        EXPECT_EQ(int(layer->triangles.size()), c.entries) << c.points;
        EXPECT_EQ(ProperTriangles(layer->triangles) * 3, c.used) << c.points;
        EXPECT_EQ(int(layer->vertices.size()), c.points);
    }
}

TEST(Extrusion, FanWritesFromItsIndexAndCountsItsEntries) {
    std::vector<int32_t> tris(12, -1);
    EXPECT_EQ(GenerateMesh::MakeTrianglesFromShape(tris, 3, 4, {10, 11, 12, 13}), 6);
    EXPECT_EQ(tris, (std::vector<int32_t>{-1, -1, -1, 10, 12, 11, 10, 13, 12, -1, -1, -1}));
    EXPECT_EQ(GenerateMesh::MakeTrianglesFromShape(tris, 0, 2, {1, 2}), 0);  // no triangle, nothing written
    LogCapture log;
    EXPECT_EQ(GenerateMesh::MakeTrianglesFromShape(tris, 9, 4, {1, 2, 3, 4}), 0);  // would run past the end
    EXPECT_TRUE(log.Has(LogLevel::Error, "does not fit"));
    EXPECT_EQ(tris[9], -1);
}

class ExtrusionScene : public ToolWorld {};

TEST_F(ExtrusionScene, LayersRiseToTheHeightAndMoveWithTheComponent) {
    SceneObject* o = SceneObject::Create("Solid");
    o->transform().SetPosition({5, 0, 0});
    auto* gen = o->AddComponent<GenerateMesh>();
    auto mesh = gen->ConstructMesh(Stroke(24, 2), 8, 10, 10);
    ASSERT_EQ(mesh->vertices.size(), 24u * 11);
    ASSERT_EQ(mesh->triangles.size(), 198u * 11);
    for (int i = 0; i <= 10; ++i) {
        glm::vec3 v = mesh->vertices[size_t(i) * 24];  // the first point of layer i
        EXPECT_NEAR(v.y, 2 + i, 1e-5f) << i;
        EXPECT_NEAR(v.x, 1 + 5, 1e-5f) << i;  // through the component's matrix
        EXPECT_EQ(mesh->triangles[size_t(i) * 198 + 197], uint32_t(i) * 24);  // degenerate entries point at the layer's vertex 0
    }
    EXPECT_EQ(ProperTriangles(mesh->triangles), 22 * 11);
}

TEST_F(ExtrusionScene, FinishedStrokeReplacesTheFilterMeshWhileEnabled) {
    SceneObject* o = SceneObject::Create("Solid");
    auto* filter = o->AddComponent<MeshFilter>();
    auto* gen = o->AddComponent<GenerateMesh>();
    gen->meshFilter = filter;
    auto* draw = SceneObject::Create("Draw")->AddComponent<DrawTouchManager>();
    draw->touchPositions = Stroke(24);
    draw->TouchFinished();
    ASSERT_TRUE(filter->mesh);
    EXPECT_EQ(filter->mesh->vertices.size(), 24u * 11);
    EXPECT_NEAR(filter->mesh->bounds.max().y - filter->mesh->bounds.min().y, 10.2f, 1e-4f);

    auto before = filter->mesh;
    gen->SetEnabled(false);
    draw->TouchFinished();
    EXPECT_EQ(filter->mesh, before);
}

TEST_F(ExtrusionScene, StrideAndSlicesBelowTheirLeastAreRaisedWithAWarning) {
    auto* gen = SceneObject::Create("Solid")->AddComponent<GenerateMesh>();
    LogCapture log;
    auto mesh = gen->ConstructMesh(Stroke(9), 0, 10, 0);  // a zero stride or division would divide by zero
    EXPECT_EQ(mesh->vertices.size(), 9u * 2);  // slices 1: two layers
    EXPECT_EQ(mesh->triangles.size(), 2u * (3 * 3 - 2) * 3 * 3);  // stride 3: three rings per layer
    EXPECT_TRUE(log.Has(LogLevel::Warning, "stride 0"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "0 slices"));
}

}  // namespace
}  // namespace tool_test
