#pragma once
// The render phase: builds the frame's RenderList from the main camera, the first live light, every
// live Renderer and the overlay sources (the UI), then hands it to the backend.
#include <functional>
#include <memory>

#include "engine/core/Context.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderList.h"

namespace engine {

class Engine;

struct RenderState : EngineState {
    bool drawFrames = true;
};

class RenderSystem {
public:
    // Registers the camera rig (Phase::CameraRig) and the frame build and draw (Phase::Render).
    // Starts with a NullRenderer; the platform layer swaps in the GL backend.
    static void Install(Engine& engine);
    static void SetBackend(std::unique_ptr<RenderBackend> backend);
    static RenderBackend& backend();

    // Sources drawn after the 3D world, in order of registration (the UI registers one).
    static int AddOverlaySource(std::function<void(RenderList&)> source);
    static void RemoveOverlaySource(int id);

    // Fills list with this frame's content (without drawing); what the render phase does.
    static void Build(RenderList& list);
    // The list of the last frame (valid until the next render phase).
    static const RenderList& lastList();
    static void RenderFrame();

    // False in headless runs that take no screenshot: nothing would show, so no frame is built.
    static constexpr PerEngine<&RenderState::drawFrames> drawFrames{};
};

// Registers the render and camera-rig component types with the scene-file registry.
void RegisterRenderTypes();

}  // namespace engine
