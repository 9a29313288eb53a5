#pragma once
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

// Arrows at the screen border towards off-screen AI leaders, dots for waiting stickmen.
class ArrowRenderer : public engine::Component {
public:
    // Hands over the HUD canvas the markers live on and the camera they are projected with.
    void Init(engine::Canvas* mainCanvas, engine::Camera* mainCamera) {
        canvas = mainCanvas;
        camera = mainCamera;
    }
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Camera> camera;
};
