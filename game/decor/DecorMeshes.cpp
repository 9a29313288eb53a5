/*
 * Builds a fixed set of named low-poly meshes out of primitives and serves them by name. BuildAll
 * lists the parts of each mesh, Build places and merges them, and Facet turns the result into
 * flat-shaded triangles. All() runs this once, on its first call, and keeps the map for the rest
 * of the program; Names and Get both read that map. The first lookup therefore pays for building
 * the whole set, and later ones are plain map searches.
 */
#include "game/decor/DecorMeshes.h"

#include <cmath>
#include <map>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/io/Assets.h"

using engine::Mesh;
namespace P = engine::Primitives;

namespace DecorMeshes {
namespace {

// One primitive and its pose within the finished mesh. The scale acts along the primitive's own
// axes, before the rotation.
struct Part {
    std::shared_ptr<Mesh> mesh;
    glm::vec3 at{0};
    glm::vec3 scale{1};
    glm::vec3 euler{0};  // degrees
};

// Every triangle gets its own corners and its face normal: the flat-shaded low-poly look. The face
// normal takes the side the source's smooth normals point to, whatever the triangle's winding.
std::shared_ptr<Mesh> Facet(const Mesh& m, const std::string& name) {
    auto out = std::make_shared<Mesh>();
    out->name = name;
    // The source normals count only when there is one per vertex; otherwise the winding alone
    // decides the side.
    const bool smooth = m.normals.size() == m.vertices.size();
    // Adding to t instead of subtracting from the unsigned size keeps an empty list from wrapping
    // round, and a leftover of one or two indices is ignored.
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const uint32_t i = m.triangles[t], j = m.triangles[t + 1], k = m.triangles[t + 2];
        glm::vec3 a = m.vertices[i], b = m.vertices[j], c = m.vertices[k];
        glm::vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        // len is twice the triangle's area. A triangle with two corners in one place has no
        // direction to face, and n / len would divide by zero.
        if (len < 1e-9f) continue;
        // Only the normal turns; the corners still go out in their source order.
        if (smooth && glm::dot(n, m.normals[i] + m.normals[j] + m.normals[k]) < 0) n = -n;
        for (const glm::vec3& v : {a, b, c}) {
            // Taken before the push, so the index is that of the vertex about to be added: 0, 1, 2
            // for the first triangle kept.
            out->triangles.push_back(uint32_t(out->vertices.size()));
            out->vertices.push_back(v);
            out->normals.push_back(n / len);
        }
    }
    out->RecalculateBounds();
    return out;
}

std::shared_ptr<Mesh> Build(const std::string& name, const std::vector<Part>& parts) {
    std::vector<engine::CombineInstance> in;
    for (const Part& p : parts) {
        // Read from right to left: scale, rotate, move. Unrotated, with scale 2 and at (0, 1, 0),
        // the corner (0, 0.5, 0) lands on (0, 2, 0).
        glm::mat4 m = glm::translate(glm::mat4(1), p.at) * glm::mat4_cast(glm::quat(glm::radians(p.euler))) *
                      glm::scale(glm::mat4(1), p.scale);
        in.push_back({p.mesh, m});
    }
    return Facet(*engine::CombineMeshes(in), name);
}

// A unit sphere pushed in and out by a hash of each corner's place: a rock, a bush, a cloud puff.
// Corners at the same place move alike, so the seams stay closed; the same seed, the same shape.
std::shared_ptr<Mesh> Lump(uint32_t seed, float roughness = 0.18f) {
    auto m = P::Sphere(0.5f, 7, 5);
    for (auto& v : m->vertices) {
        // The hash works on whole thousandths, so copies of a seam corner that differ by rounding
        // noise get the same key: 0.25 and 0.2500001 both give 250.
        glm::ivec3 q = glm::ivec3(glm::round(v * 1000.0f));
        uint32_t h = seed * 0x9E3779B9u ^ uint32_t(q.x) * 0x85EBCA6Bu ^ uint32_t(q.y) * 0xC2B2AE35u ^ uint32_t(q.z) * 0x27D4EB2Fu;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        float f = float(h & 0xFFFF) / 65535.0f;  // 0..1
        // The factor runs from 1 - roughness to 1 + roughness, so 0.82 to 1.18 at the default. The
        // sphere's normals stay as they were, which is enough for Facet to choose a side.
        v *= 1 + roughness * (f - 0.5f) * 2;
    }
    return m;
}

// Adding a name twice would keep only the later mesh. The map's key order is also what makes
// Names() alphabetical.
std::map<std::string, std::shared_ptr<Mesh>> BuildAll() {
    std::map<std::string, std::shared_ptr<Mesh>> out;
    auto add = [&](const std::string& name, const std::vector<Part>& parts) { out[name] = Build(name, parts); };
    auto cyl = [](float r, float h, int seg = 7) { return P::Cylinder(r, h, seg); };
    auto cone = [](float r, float h, int seg = 7) { return P::Cone(r, h, seg); };
    auto box = [](glm::vec3 s) { return P::Box(s); };

    // A position gives the middle of a part: the trunk, 0.5 high at y 0.25, has its foot on the
    // ground. The cones overlap, and each is turned 25 degrees further than the one below, so
    // their edges do not line up.
    add("DecorPine", {{cyl(0.1f, 0.5f, 6), {0, 0.25f, 0}},
                      {cone(0.5f, 0.8f), {0, 0.75f, 0}},
                      {cone(0.4f, 0.7f), {0, 1.15f, 0}, {1, 1, 1}, {0, 25, 0}},
                      {cone(0.28f, 0.6f), {0, 1.5f, 0}, {1, 1, 1}, {0, 50, 0}}});
    // The lumps in this list use the seeds 1 to 20 without repeats, so changing one seed reshapes
    // that part alone.
    add("DecorOak", {{cyl(0.1f, 0.7f, 6), {0, 0.35f, 0}},
                     {Lump(1), {0, 1.0f, 0}, {1.0f, 0.8f, 1.0f}},
                     {Lump(2), {0.22f, 1.3f, 0.1f}, {0.65f, 0.55f, 0.65f}}});
    add("DecorBush", {{Lump(3), {0, 0.28f, 0}, {0.8f, 0.6f, 0.8f}},
                      {Lump(4), {0.3f, 0.22f, 0.12f}, {0.55f, 0.45f, 0.55f}},
                      {Lump(5), {-0.28f, 0.2f, -0.1f}, {0.5f, 0.42f, 0.5f}}});
    // A roughness of 0.3 moves corners by factors of 0.7 to 1.3, for a craggier outline than the
    // default.
    add("DecorRockA", {{Lump(6, 0.3f), {0, 0.25f, 0}, {1.0f, 0.7f, 0.9f}}});
    add("DecorRockB", {{Lump(7, 0.3f), {-0.12f, 0.28f, 0}, {0.85f, 0.75f, 0.8f}},
                       {Lump(8, 0.3f), {0.32f, 0.16f, 0.1f}, {0.5f, 0.4f, 0.5f}}});
    // Each arm's box starts inside the trunk and ends inside its upright cylinder, which hides the
    // joints: the first spans x 0.06 to 0.38, from within the trunk's radius of 0.15 to the
    // cylinder at 0.36.
    add("DecorCactus", {{cyl(0.15f, 1.4f, 8), {0, 0.7f, 0}},
                        {P::Sphere(0.15f, 8, 4), {0, 1.4f, 0}},
                        {box({0.32f, 0.13f, 0.13f}), {0.22f, 0.6f, 0}},
                        {cyl(0.1f, 0.5f, 6), {0.36f, 0.8f, 0}},
                        {box({0.28f, 0.12f, 0.12f}), {-0.2f, 0.9f, 0}},
                        {cyl(0.09f, 0.4f, 6), {-0.32f, 1.05f, 0}}});
    // The second crate rests on the first: 0.8 for the lower one plus half of 0.6 puts its middle
    // at 1.1. The top barrel below follows the same sum, 0.7 + 0.35 = 1.05.
    add("DecorCrates", {{box({0.8f, 0.8f, 0.8f}), {0, 0.4f, 0}},
                        {box({0.6f, 0.6f, 0.6f}), {0.05f, 1.1f, 0.05f}, {1, 1, 1}, {0, 20, 0}},
                        {box({0.5f, 0.5f, 0.5f}), {0.6f, 0.25f, -0.25f}, {1, 1, 1}, {0, -15, 0}}});
    add("DecorBarrels", {{cyl(0.25f, 0.7f, 10), {-0.2f, 0.35f, 0}},
                         {cyl(0.25f, 0.7f, 10), {0.32f, 0.35f, 0.1f}},
                         {cyl(0.25f, 0.7f, 10), {0.06f, 1.05f, 0.05f}}});
    add("DecorIceSpire", {{cone(0.35f, 1.8f, 6), {0, 0.9f, 0}},
                          {cone(0.22f, 1.1f, 5), {0.32f, 0.5f, 0.15f}, {1, 1, 1}, {8, 0, -12}},
                          {cone(0.18f, 0.9f, 5), {-0.26f, 0.42f, -0.1f}, {1, 1, 1}, {-6, 0, 10}}});
    add("DecorCrystal", {{P::Sphere(0.5f, 4, 2), {0, 0.7f, 0}, {0.55f, 1.4f, 0.55f}},
                         {P::Sphere(0.5f, 4, 2), {0.28f, 0.35f, 0.1f}, {0.3f, 0.7f, 0.3f}, {0, 0, -20}}});
    add("DecorHoodoo", {{Lump(9, 0.25f), {0, 0.35f, 0}, {0.6f, 0.75f, 0.6f}},
                        {Lump(10, 0.25f), {0.04f, 0.95f, 0}, {0.45f, 0.6f, 0.45f}},
                        {Lump(11, 0.2f), {0, 1.35f, 0.02f}, {0.6f, 0.25f, 0.6f}}});
    add("DecorPylon", {{box({0.3f, 2, 0.3f}), {0, 1, 0}},
                       {box({0.7f, 0.1f, 0.7f}), {0, 2.05f, 0}},
                       {box({0.5f, 0.1f, 0.5f}), {0, 0.05f, 0}}});
    // Centred on the origin and reaching from -1 to 1 in x and y, so it can turn about its hub.
    // The hub's cylinder is tipped 90 degrees to lie along z.
    add("DecorBlades", {{box({0.14f, 1, 0.04f}), {0, 0.5f, 0}},
                        {box({0.14f, 1, 0.04f}), {0, -0.5f, 0}},
                        {box({1, 0.14f, 0.04f}), {0.5f, 0, 0}},
                        {box({1, 0.14f, 0.04f}), {-0.5f, 0, 0}},
                        {cyl(0.1f, 0.12f, 8), {0, 0, 0}, {1, 1, 1}, {90, 0, 0}}});
    add("DecorBeacon", {{box({2, 0.15f, 0.15f}), {0, 0, 0}}, {P::Sphere(0.22f, 8, 5), {0, 0, 0}}});
    std::vector<Part> ring;
    for (int i = 0; i < 12; ++i) {
        // Twelve places 30 degrees apart on a circle of radius 0.5, starting at +z: i = 3 gives a
        // = 90 and the place (0.5, 0, 0).
        float a = float(i) * 30;
        glm::vec3 at{0.5f * std::sin(glm::radians(a)), 0, 0.5f * std::cos(glm::radians(a))};
        ring.push_back({box({0.27f, 0.06f, 0.06f}), at, {1, 1, 1}, {0, a + 90, 0}});
    }
    add("DecorRing", ring);
    add("DecorCloudA", {{Lump(12, 0.12f), {0, 0, 0}, {0.55f, 0.4f, 0.45f}},
                        {Lump(13, 0.12f), {0.33f, -0.05f, 0.02f}, {0.38f, 0.28f, 0.32f}},
                        {Lump(14, 0.12f), {-0.32f, -0.06f, -0.03f}, {0.36f, 0.27f, 0.3f}}});
    add("DecorCloudB", {{Lump(15, 0.12f), {-0.1f, 0, 0}, {0.5f, 0.35f, 0.4f}},
                        {Lump(16, 0.12f), {0.28f, 0.02f, 0.04f}, {0.45f, 0.33f, 0.36f}}});
    add("DecorCloudC", {{Lump(17, 0.12f), {0, 0.02f, 0}, {0.45f, 0.38f, 0.4f}},
                        {Lump(18, 0.12f), {0.35f, -0.04f, 0}, {0.32f, 0.25f, 0.3f}},
                        {Lump(19, 0.12f), {-0.36f, -0.05f, 0}, {0.3f, 0.24f, 0.28f}},
                        {Lump(20, 0.12f), {0.05f, -0.06f, 0.2f}, {0.3f, 0.22f, 0.26f}}});
    return out;
}

// A function-local static is initialised once even when several threads make the first call
// together.
const std::map<std::string, std::shared_ptr<Mesh>>& All() {
    static const std::map<std::string, std::shared_ptr<Mesh>> all = BuildAll();
    return all;
}

}  // namespace

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& [name, mesh] : All()) n.push_back(name);
        return n;
    }();
    return names;
}

// An unknown name gives null and leaves the map as it is.
std::shared_ptr<Mesh> Get(const std::string& name) {
    auto it = All().find(name);
    return it == All().end() ? nullptr : it->second;
}

// Hands over the function itself, not the meshes, so this call does not need the map to be built.
void Register() { engine::Assets::AddLoader<Mesh>("decor", &Get); }

}  // namespace DecorMeshes
