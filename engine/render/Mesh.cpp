/*
 * Stores triangle meshes, derives their normals and bounds, merges them and generates the basic
 * shapes. Caches can follow a mesh by two marks: a uid fixed at construction and handed in again
 * on destruction, and a version that MarkChanged raises. The shape builders fill an empty mesh and
 * end in Finish, which names it and computes its bounds. AddQuad, Revolve and Disc append after
 * whatever the mesh already holds, offsetting their indices by the vertex count on entry, so a
 * cylinder is one Revolve plus two Discs.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/render/GpuResourceIds.h"

namespace engine {

namespace {
using Ids = GpuResourceIds<Mesh>;
}  // namespace

Mesh::Mesh() : uid_(Ids::Next()) {}
Mesh::~Mesh() { Ids::Released(uid_); }
// A copy gets its own uid and starts at version 1, so a cache keyed on uid keeps the two apart.
// Declaring the copy operations leaves the class without moves, so std::move on a Mesh copies too.
Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices(o.vertices), normals(o.normals), uv(o.uv), triangles(o.triangles), bounds(o.bounds),
      uid_(Ids::Next()) {}
// Assignment keeps this mesh's uid and raises its version: it is the same object with new
// contents. A new data member has to be added both here and in the copy constructor.
Mesh& Mesh::operator=(const Mesh& o) {
    name = o.name;
    vertices = o.vertices;
    normals = o.normals;
    uv = o.uv;
    triangles = o.triangles;
    bounds = o.bounds;
    MarkChanged();
    return *this;
}

std::vector<uint64_t> Mesh::TakeDestroyed() { return Ids::Take(); }

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    triangles.clear();
    bounds = {};
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0));
    // Written as t + 2 < size() because size() - 2 would wrap round on an empty array. One or two
    // leftover indices are ignored.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // A triangle with any index out of range is skipped whole, so this can run on a mesh that
        // Validate rejects.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Unnormalised cross product: larger triangles weigh more.
        glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // A vertex used by no triangle, or only by zero-area ones, has a sum near zero. Dividing by
    // that length could give NaN or infinity, so it points up instead.
    for (auto& n : normals) {
        float len = glm::length(n);
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
    } else {
        // Seeded from a vertex, not from zero, so the origin is not pulled into the box: x values
        // from 2 to 6 give centre 4 and extent 2.
        glm::vec3 lo = vertices[0], hi = vertices[0];
        for (auto& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds.center = (lo + hi) * 0.5f;
        bounds.extents = (hi - lo) * 0.5f;
    }
    MarkChanged();
}

// Stops at the first failure and writes reason only then. A mesh with no vertices and no indices
// passes.
bool Mesh::Validate(std::string* reason) const {
    auto fail = [&](const std::string& r) {
        if (reason) *reason = r;
        return false;
    };
    if (triangles.size() % 3) return fail("index count is not a multiple of three");
    for (uint32_t i : triangles)
        if (i >= vertices.size()) return fail("index " + std::to_string(i) + " beyond vertex count");
    if (!normals.empty() && normals.size() != vertices.size()) return fail("normal count differs from vertex count");
    if (!uv.empty() && uv.size() != vertices.size()) return fail("uv count differs from vertex count");
    return true;
}

std::shared_ptr<Mesh> CombineMeshes(const std::vector<CombineInstance>& parts) {
    auto out = std::make_shared<Mesh>();
    out->name = "Combined";
    // Normals and uv are kept all or nothing, as a partly filled array would not line up with the
    // vertices. One part without uv drops uv from the whole result; one without normals has them
    // all recomputed from the merged triangles.
    bool allNormals = true, allUv = true;
    for (auto& p : parts)
        if (p.mesh) {
            allNormals &= p.mesh->normals.size() == p.mesh->vertices.size();
            allUv &= p.mesh->uv.size() == p.mesh->vertices.size();
        }
    for (auto& p : parts) {
        if (!p.mesh) continue;
        // Read before this part's vertices are appended: after a 24-vertex box, index 3 of the
        // next part becomes 27.
        uint32_t base = uint32_t(out->vertices.size());
        // The 3x3 part leaves out translation, which must not affect directions. The inverse
        // transpose keeps normals perpendicular under uneven scale but can change their length,
        // hence the normalize below.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.transform)));
        for (auto& v : p.mesh->vertices) out->vertices.push_back(glm::vec3(p.transform * glm::vec4(v, 1)));
        if (allNormals)
            for (auto& n : p.mesh->normals) out->normals.push_back(glm::normalize(normalMatrix * n));
        if (allUv) out->uv.insert(out->uv.end(), p.mesh->uv.begin(), p.mesh->uv.end());
        for (uint32_t i : p.mesh->triangles) out->triangles.push_back(base + i);
    }
    if (!allNormals) out->RecalculateNormals();
    out->RecalculateBounds();
    return out;
}

namespace Primitives {
namespace {
constexpr float kPi = glm::pi<float>();

void Finish(Mesh& m, const char* name) {
    m.name = name;
    m.RecalculateBounds();
}

// Triangles wind counter-clockwise seen from the side n points to, as RecalculateNormals reads them.
void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    // Each quad owns its four vertices, so neighbouring faces share none and edges stay sharp: a
    // box has 24.
    uint32_t base = uint32_t(m.vertices.size());
    for (auto& v : {a, b, c, d}) {
        m.vertices.push_back(v);
        m.normals.push_back(n);
    }
    m.uv.insert(m.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Flips the winding when the corners as given face away from n. On Box's +z face, b - a and c
    // - a have a cross product towards -z, so it takes the second branch; Quad, with the same
    // corner order but n towards -z, takes the first.
    if (glm::dot(glm::cross(b - a, c - a), n) >= 0)
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// A ring-by-ring surface of revolution around y: profile points (radius, y) with outward normals.
void Revolve(Mesh& m, const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& profileNormals, int segments) {
    // Needs at least two profile points, since v divides by profile.size() - 1, and one normal per
    // point. The profile must run from low y to high y, or the triangles face inwards.
    uint32_t base = uint32_t(m.vertices.size());
    for (size_t r = 0; r < profile.size(); ++r)
        for (int s = 0; s <= segments; ++s) {
            // s includes segments, so the last column repeats the first one's position with u = 1
            // instead of 0. Without it the texture would run backwards across the final segment.
            float a = 2 * kPi * float(s) / float(segments);
            float ca = std::cos(a), sa = std::sin(a);
            m.vertices.push_back({profile[r].x * ca, profile[r].y, profile[r].x * sa});
            m.normals.push_back(glm::normalize(glm::vec3(profileNormals[r].x * ca, profileNormals[r].y, profileNormals[r].x * sa)));
            m.uv.push_back({float(s) / float(segments), float(r) / float(profile.size() - 1)});
        }
    uint32_t row = uint32_t(segments + 1);
    for (uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            uint32_t i0 = base + r * row + s, i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
            m.triangles.insert(m.triangles.end(), {i0, i2, i1, i1, i2, i3});
        }
}

void Disc(Mesh& m, float radius, float y, float ny, int segments) {
    uint32_t centre = uint32_t(m.vertices.size());
    m.vertices.push_back({0, y, 0});
    m.normals.push_back({0, ny, 0});
    m.uv.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * float(s) / float(segments);
        m.vertices.push_back({radius * std::cos(a), y, radius * std::sin(a)});
        m.normals.push_back({0, ny, 0});
        m.uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    // The rim runs counter-clockwise seen from below, so a disc facing up takes its triangles reversed.
    for (uint32_t s = 0; s < uint32_t(segments); ++s)
        if (ny > 0)
            m.triangles.insert(m.triangles.end(), {centre, centre + 2 + s, centre + 1 + s});
        else
            m.triangles.insert(m.triangles.end(), {centre, centre + 1 + s, centre + 2 + s});
}
}  // namespace

std::shared_ptr<Mesh> Box(const glm::vec3& size) {
    auto m = std::make_shared<Mesh>();
    glm::vec3 h = size * 0.5f;
    AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {0, 0, 1});
    AddQuad(*m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {0, 0, -1});
    AddQuad(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {1, 0, 0});
    AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {-1, 0, 0});
    AddQuad(*m, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {0, 1, 0});
    AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {0, -1, 0});
    Finish(*m, "Cube");
    return m;
}

std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions) {
    auto m = std::make_shared<Mesh>();
    int n = subdivisions < 1 ? 1 : subdivisions;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float u = float(x) / float(n), v = float(z) / float(n);
            m->vertices.push_back({(u - 0.5f) * width, 0, (v - 0.5f) * depth});
            m->normals.push_back({0, 1, 0});
            m->uv.push_back({u, v});
        }
    uint32_t row = uint32_t(n + 1);
    for (uint32_t z = 0; z < uint32_t(n); ++z)
        for (uint32_t x = 0; x < uint32_t(n); ++x) {
            uint32_t i0 = z * row + x, i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
            m->triangles.insert(m->triangles.end(), {i0, i2, i1, i1, i2, i3});
        }
    Finish(*m, "Plane");
    return m;
}

std::shared_ptr<Mesh> Quad() {
    auto m = std::make_shared<Mesh>();
    AddQuad(*m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    Finish(*m, "Quad");
    return m;
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    std::vector<glm::vec2> profile, normals;
    rings = rings < 2 ? 2 : rings;
    for (int r = 0; r <= rings; ++r) {
        // Goes from the bottom pole to the top, the order Revolve needs. Each pole is a full ring
        // of vertices at about zero radius, so every column keeps its own u there.
        float a = -kPi / 2 + kPi * float(r) / float(rings);
        glm::vec2 n{std::cos(a), std::sin(a)};
        profile.push_back(n * radius);
        normals.push_back(n);
    }
    Revolve(*m, profile, normals, segments < 3 ? 3 : segments);
    Finish(*m, "Sphere");
    return m;
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int capRings) {
    auto m = std::make_shared<Mesh>();
    // The defaults give 1 - 0.5 = 0.5. When height is below twice the radius this is 0, and the
    // shape becomes a sphere of that radius.
    float half = std::max(0.0f, height * 0.5f - radius);  // half length of the straight part
    std::vector<glm::vec2> profile, normals;
    capRings = capRings < 1 ? 1 : capRings;
    for (int r = 0; r <= capRings; ++r) {
        float a = -kPi / 2 + (kPi / 2) * float(r) / float(capRings);
        glm::vec2 n{std::cos(a), std::sin(a)};
        profile.push_back(n * radius + glm::vec2(0, -half));
        normals.push_back(n);
    }
    // The equator ring is emitted a second time, now at +half. The row that Revolve spans between
    // the two copies is the straight side, so it needs no code of its own.
    for (int r = 0; r <= capRings; ++r) {
        float a = (kPi / 2) * float(r) / float(capRings);
        glm::vec2 n{std::cos(a), std::sin(a)};
        profile.push_back(n * radius + glm::vec2(0, half));
        normals.push_back(n);
    }
    Revolve(*m, profile, normals, segments < 3 ? 3 : segments);
    Finish(*m, "Capsule");
    return m;
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    // Clamped before use because side and caps must have the same segment count for their rims to
    // meet.
    segments = segments < 3 ? 3 : segments;
    float h = height * 0.5f;
    Revolve(*m, {{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, segments);
    Disc(*m, radius, h, 1, segments);
    Disc(*m, radius, -h, -1, segments);
    Finish(*m, "Cylinder");
    return m;
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    segments = segments < 3 ? 3 : segments;
    float h = height * 0.5f;
    // Perpendicular to the slope, which runs along (-radius, height): radius 0.5 and height 1 give
    // (1, 0.5), about (0.89, 0.45) once normalised.
    glm::vec2 n = glm::normalize(glm::vec2(height, radius));  // side normal in (radial, y)
    Revolve(*m, {{radius, -h}, {0.0001f, h}}, {n, n}, segments);
    Disc(*m, radius, -h, -1, segments);
    Finish(*m, "Cone");
    return m;
}

std::shared_ptr<Mesh> Named(const std::string& name) {
    // Built once per process, on first use by any thread, and shared by every engine: never edit one.
    static const std::map<std::string, std::shared_ptr<Mesh>> all = {
        {"Cube", Box()},       {"Plane", Plane()},       {"Quad", Quad()}, {"Sphere", Sphere()},
        {"Capsule", Capsule()}, {"Cylinder", Cylinder()}, {"Cone", Cone()}};
    auto it = all.find(name);
    return it == all.end() ? nullptr : it->second;
}
}  // namespace Primitives

}  // namespace engine
