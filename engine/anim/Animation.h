#pragma once

namespace engine {

class Engine;

class Animation {
public:
    // Advances animators and particle systems once per frame, after LateUpdate (scaled time).
    static void Install(Engine& engine);
    static void Step(float dt);
};

// Registers the animation component types and the built-in clips and controller assets.
void RegisterAnimTypes();

}  // namespace engine
