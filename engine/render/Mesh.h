#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Axis-aligned box.
struct Bounds {
    glm::vec3 center{0};
    glm::vec3 extents{0};  // half size
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
};

// Triangle mesh built at run time. After editing the arrays call MarkChanged (RecalculateNormals
// and RecalculateBounds do it) so GPU copies refresh.
class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;   // one per vertex, or empty
    std::vector<glm::vec2> uv;        // one per vertex, or empty
    std::vector<uint32_t> triangles;  // three indices per triangle
    Bounds bounds;

    void Clear();
    // Area-weighted vertex normals from the triangles (shared vertices are smoothed).
    void RecalculateNormals();
    void RecalculateBounds();
    void MarkChanged() { ++version_; }
    // Checks indices against the vertex count; false (with a reason) when broken.
    bool Validate(std::string* reason = nullptr) const;

    uint64_t version() const { return version_; }
    // Never reused, unlike the address: GPU caches key on it.
    uint64_t uid() const { return uid_; }
    // Uids of meshes destroyed since the last call (the GL backend frees their buffers).
    static std::vector<uint64_t> TakeDestroyed();

private:
    uint64_t uid_;
    uint64_t version_ = 1;
};

// One source of CombineMeshes: a mesh placed by a matrix.
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 transform{1};
};

// Merges the meshes into one, each moved by its matrix (normals by the inverse transpose).
std::shared_ptr<Mesh> CombineMeshes(const std::vector<CombineInstance>& parts);

// Primitive builders; all centred on the origin, y up.
namespace Primitives {
std::shared_ptr<Mesh> Box(const glm::vec3& size = {1, 1, 1});
// Flat in xz, facing +y.
std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int subdivisions = 1);
// Flat in xy, facing -z (towards a default camera), 1x1: sprites and particles.
std::shared_ptr<Mesh> Quad();
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Total height includes both caps (as a capsule collider measures it).
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 16, int capRings = 6);
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 24);

// Shared unit meshes by name ("Cube", "Plane", "Quad", "Sphere", "Capsule", "Cylinder", "Cone"), or null.
std::shared_ptr<Mesh> Named(const std::string& name);
}  // namespace Primitives

}  // namespace engine
