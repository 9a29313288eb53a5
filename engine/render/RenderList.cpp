/*
 * Sorts a frame's submissions into reused batches and UI commands. Submit looks up its batch by
 * mesh, texture and blend flags in a map whose entries count only when stamped with the current
 * frame; Clear advances that stamp, so it has to run between frames. Batches and commands hold raw
 * pointers, so submitted meshes and textures must stay alive until the list is drawn.
 */
#include "engine/render/RenderList.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

void RenderList::Clear() {
    // Runs before used_ is reset, as does the size check below: with 10 batches in use, the index
    // is dropped above 104 keys.
    for (size_t i = 0; i < used_; ++i) batches_[i].instances.clear();
    // Keys of meshes that are gone would pile up; drop them all once they far outnumber the batches.
    if (index_.size() > 4 * used_ + 64) index_.clear();
    used_ = 0;
    ++frame_;
    uiVertices_.clear();
    uiIndices_.clear();
    uiCmds_.clear();
}

void RenderList::Submit(const Mesh& mesh, const Material& material, const glm::mat4& model) {
    Submit(mesh, material, model, material.color, material.emissionColor);
}

void RenderList::Submit(const Mesh& mesh, const Material& material, const glm::mat4& model, const Color& color,
                        const Color& emission) {
    const Texture* tex = material.mainTexture.get();
    if (tex == Texture::White().get()) tex = nullptr;
    Key key{&mesh, tex, uint8_t((material.transparent ? 1 : 0) | (material.unlit ? 2 : 0) | (material.decal ? 4 : 0))};
    Slot& slot = index_[key];
    // A new key's slot has frame 0, which cannot match because frame_ starts at 1. The batch may
    // be recycled from an earlier frame, so its mesh, texture and flags are all set again.
    if (slot.frame != frame_) {
        slot = {used_, frame_};
        if (used_ == batches_.size()) batches_.emplace_back();
        RenderBatch& b = batches_[used_++];
        b.mesh = &mesh;
        b.texture = tex;
        b.transparent = material.transparent;
        b.unlit = material.unlit;
        b.decal = material.decal && material.transparent;
    }
    batches_[slot.batch].instances.push_back({model, color.vec(), emission.vec()});
}

void RenderList::SubmitUiQuad(const Texture* texture, const glm::vec2 corners[4], const glm::vec4& uvRect,
                              const Color& color, const glm::vec4* clip) {
    if (texture == Texture::White().get()) texture = nullptr;
    bool clipped = clip != nullptr;
    glm::vec4 rect = clip ? *clip : glm::vec4(0);
    // Only the last command can grow, which keeps quads in submission order: textures A, B, A make
    // three commands, while A, A, B make two.
    if (uiCmds_.empty() || uiCmds_.back().texture != texture || uiCmds_.back().clipped != clipped ||
        (clipped && uiCmds_.back().clip != rect))
        uiCmds_.push_back({texture, uint32_t(uiIndices_.size()), 0, clipped, rect});
    uint32_t base = uint32_t(uiVertices_.size());
    glm::vec4 c = color.vec();
    // uv y runs down the texture while the corners run up the screen.
    uiVertices_.push_back({corners[0], {uvRect.x, uvRect.y + uvRect.w}, c});
    uiVertices_.push_back({corners[1], {uvRect.x, uvRect.y}, c});
    uiVertices_.push_back({corners[2], {uvRect.x + uvRect.z, uvRect.y}, c});
    uiVertices_.push_back({corners[3], {uvRect.x + uvRect.z, uvRect.y + uvRect.w}, c});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) uiIndices_.push_back(base + i);
    uiCmds_.back().indexCount += 6;
}

size_t RenderList::instanceCount() const {
    size_t n = 0;
    for (size_t i = 0; i < used_; ++i) n += batches_[i].instances.size();
    return n;
}

}  // namespace engine
