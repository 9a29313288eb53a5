#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine {

// Bursts of coloured quads in world space. Play() emits burstCount particles at the object's
// position, flying out in random directions; each dies lifetime seconds (scaled time) later.
// A ParticleSystemRenderer on the same object draws them with its material. A run that draws no
// frames (headless) emits nothing.
class ParticleSystem : public Component {
public:
    int burstCount = 24;
    float lifetime = 0.8f;
    float startSpeed = 5;
    float startSize = 0.25f;
    float gravity = 9.81f;
    float upwardBias = 0.5f;  // added to the random direction's y, so bursts fountain upwards
    Color startColor{1, 1, 1, 1};
    bool playOnAwake = false;

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float size;
    };

    void Play();
    void Stop() { particles_.clear(); }
    // Particles alive.
    int particleCount() const { return int(particles_.size()); }
    bool isPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reserve() override;
    ~ParticleSystem() override;

private:
    friend class AnimationSystem;
    float NextUnit();
    std::vector<Particle> particles_;
    uint32_t rng_ = 0;  // own random stream: effects must not shift the game's shared sequence
    int systemIndex_ = -1;
};

// Draws the particles of the ParticleSystem on the same object as camera-facing quads, tinted by
// the material's colour times the system's startColor, fading out over each particle's life.
class ParticleSystemRenderer : public Renderer {
public:
    void Collect(RenderList& list) override;

private:
    Ref<ParticleSystem> system_;
};

}  // namespace engine
