/*
 * Submits the mesh of the MeshFilter found on the same object, keeping that reference and skipping
 * missing or empty meshes.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderList.h"

namespace engine {

void MeshRenderer::Collect(RenderList& list) {
    if (!filter_) filter_ = GetComponent<MeshFilter>();
    if (!filter_ || !filter_->mesh || filter_->mesh->vertices.empty()) return;
    list.Submit(*filter_->mesh, drawMaterial(), transform().localToWorldMatrix());
}

}  // namespace engine
