#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;  // shared: edits show on every filter holding it
};

// Draws the MeshFilter's mesh on the same object with its material.
class MeshRenderer : public Renderer {
public:
    void Collect(RenderList& list) override;

private:
    Ref<MeshFilter> filter_;
};

}  // namespace engine
