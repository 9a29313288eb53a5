#pragma once
// The frame's draw list: 3D instances grouped into batches, then UI quads. Renderer components,
// engine/anim's figures and the UI fill it in the render phase; a RenderBackend draws it.
//
// Batching: instances with the same mesh, texture and blend mode share one batch, which the GL
// backend draws with one instanced call, so draw calls do not grow with identical objects.
// Per-instance colour and emission come from the material (or the Submit arguments), so material
// instances that only differ in colour still share a batch.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace engine {

class Mesh;
class Material;
class Texture;

struct RenderInstance {
    glm::mat4 model{1};
    glm::vec4 color{1};
    glm::vec4 emission{0};
};

struct RenderBatch {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;  // null: white
    bool transparent = false;
    bool unlit = false;
    bool decal = false;
    std::vector<RenderInstance> instances;
};

struct UiVertex {
    glm::vec2 position;  // screen pixels, origin bottom-left
    glm::vec2 uv;
    glm::vec4 color;
};

// A run of UI triangles with one texture and one clip rectangle.
struct UiDrawCmd {
    const Texture* texture = nullptr;  // null: white
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clipped = false;
    glm::vec4 clip{0};  // x, y, w, h in screen pixels when clipped
};

// What one frame sees from: camera, light and target size.
struct RenderView {
    bool hasCamera = false;
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::vec3 position{0};
    Color clearColor{0.19f, 0.3f, 0.47f, 1};
    glm::vec3 lightDirection{0, -1, 0};  // towards which the light shines
    Color lightColor{0, 0, 0, 1};
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    // Hemisphere ambient (faces turned up get skyColor, turned down groundColor; both `ambient`
    // without an Atmosphere), the rim on grazing edges (black: none), and fog with the gradient
    // background it fades into (fogEnd 0: no fog, and clearColor fills the background).
    Color skyColor{0.4f, 0.4f, 0.4f, 1};
    Color groundColor{0.4f, 0.4f, 0.4f, 1};
    Color rimColor{0, 0, 0, 1};
    Color fogColor{0, 0, 0, 1};
    float fogStart = 0, fogEnd = 0;
    int width = 0, height = 0;
};

class RenderList {
public:
    RenderView view;

    // Empties the list for a new frame, keeping its storage.
    void Clear();

    // One instance of mesh drawn with material (its colour and emission) at the world matrix.
    void Submit(const Mesh& mesh, const Material& material, const glm::mat4& model);
    // As above with an explicit colour and emission (a tint that needs no material instance).
    void Submit(const Mesh& mesh, const Material& material, const glm::mat4& model, const Color& color,
                const Color& emission);

    // One UI quad; corners in screen pixels, in order bottom-left, top-left, top-right, bottom-right.
    // uvRect is x, y, w, h with y down. clip (x, y, w, h in pixels) may be null.
    void SubmitUiQuad(const Texture* texture, const glm::vec2 corners[4], const glm::vec4& uvRect, const Color& color,
                      const glm::vec4* clip);

    // Batches in use this frame: [0, batchCount()).
    int batchCount() const { return int(used_); }
    const RenderBatch& batch(int i) const { return batches_[size_t(i)]; }
    size_t instanceCount() const;
    const std::vector<UiVertex>& uiVertices() const { return uiVertices_; }
    const std::vector<uint32_t>& uiIndices() const { return uiIndices_; }
    const std::vector<UiDrawCmd>& uiCommands() const { return uiCmds_; }
    // Draw calls a backend issues for this list: one per batch plus one per UI command.
    int drawCalls() const { return int(used_ + uiCmds_.size()); }

private:
    struct Key {
        const Mesh* mesh;
        const Texture* texture;
        uint8_t flags;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.mesh) * 31 + std::hash<const void*>()(k.texture) * 7 + k.flags;
        }
    };
    // Keys stay in the index across frames (so a steady frame allocates nothing); an entry counts
    // only when its frame stamp is the current one.
    struct Slot {
        size_t batch = 0;
        uint64_t frame = 0;
    };
    std::vector<RenderBatch> batches_;
    size_t used_ = 0;
    uint64_t frame_ = 1;
    std::unordered_map<Key, Slot, KeyHash> index_;
    std::vector<UiVertex> uiVertices_;
    std::vector<uint32_t> uiIndices_;
    std::vector<UiDrawCmd> uiCmds_;
};

}  // namespace engine
