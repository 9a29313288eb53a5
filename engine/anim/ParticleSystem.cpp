/*
 * Emits, moves and draws bursts of short-lived particles. Play appends to the system's list,
 * Simulate ages and moves what is there and drops the expired, and the renderer reads the same
 * list to submit one quad per particle. Awake has to seed the random stream before Play draws from
 * it.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
// Each system's own sequence seeds from the engine's count of systems made, so a match replays.
struct ParticleSeeds : EngineState {
    uint32_t last = 0x2545F491u;
};
}  // namespace

void ParticleSystem::Awake() {
    uint32_t& seed = State<ParticleSeeds>().last;
    seed = seed * 1664525u + 1013904223u;
    // The low bit is forced on because NextUnit's shifts and xors would keep a zero state at zero
    // for good.
    rng_ = seed | 1u;
    if (playOnAwake) Play();
}
void ParticleSystem::OnEnable() { AnimationSystem::Get().Add(*this); }
void ParticleSystem::OnDisable() { AnimationSystem::Get().Remove(*this); }
void ParticleSystem::Reserve() {
    AnimationSystem::Get().ReserveOneMoreParticles();
    State<ParticleSeeds>();  // made now, not at the first awake in play
}
ParticleSystem::~ParticleSystem() { AnimationSystem::Get().Remove(*this); }

// One xorshift step. The top 24 bits fit a float exactly, so the result lies in [0, 1) and never
// rounds up to 1.
float ParticleSystem::NextUnit() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
    // Nothing would show them: a run that draws no frames pays nothing for effects.
    if (!RenderSystem::drawFrames) return;
    glm::vec3 origin = transform().position();
    // Particles of an earlier burst stay alive beside the new ones. A negative burstCount is taken
    // as 0 here, since as a size_t it would become huge.
    particles_.reserve(particles_.size() + size_t(std::max(burstCount, 0)));  // one growth, not one per doubling
    for (int i = 0; i < burstCount; ++i) {
        glm::vec3 dir(NextUnit() * 2 - 1, NextUnit() * 2 - 1 + upwardBias, NextUnit() * 2 - 1);
        float len = glm::length(dir);
        // A direction too short to normalise becomes straight up, which avoids dividing by almost
        // zero.
        dir = len > 1e-4f ? dir / len : glm::vec3(0, 1, 0);
        // Between 60% and 100% of startSpeed, so 3 to 5 at the default of 5.
        float speed = startSpeed * (0.6f + 0.4f * NextUnit());
        particles_.push_back({origin, dir * speed, 0, startSize * (0.7f + 0.6f * NextUnit())});
    }
}

void ParticleSystem::Simulate(float dt) {
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= lifetime) {
            // The last particle fills the gap, so removal shifts nothing but the order is not
            // kept. i stays put because the particle moved in has not had its step yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
}

void ParticleSystemRenderer::Collect(RenderList& list) {
    if (!system_) system_ = GetComponent<ParticleSystem>();
    ParticleSystem* ps = system_.get();
    if (!ps || ps->particles().empty()) return;
    static const std::shared_ptr<Mesh> quad = Primitives::Named("Quad");
    if (!quad) return;
    // Face the camera: the quad's -z towards the viewer.
    glm::mat4 face(1);
    if (list.view.hasCamera) {
        glm::mat4 inv = glm::inverse(list.view.view);
        // Going through mat3 keeps the camera's rotation and drops its position, which would
        // otherwise be added to each particle's own.
        face = glm::mat4(glm::mat3(inv));
    }
    const Material& m = drawMaterial();
    Color base = m.color * ps->startColor;
    for (const auto& p : ps->particles()) {
        // Fades linearly: age 0.2 of a 0.8 lifetime leaves 0.75 of the alpha.
        float life = ps->lifetime > 0 ? 1 - p.age / ps->lifetime : 0;
        glm::mat4 model = glm::translate(glm::mat4(1), p.position) * face * glm::scale(glm::mat4(1), glm::vec3(p.size));
        list.Submit(*quad, m, model, base.WithAlpha(base.a * life), m.emissionColor);
    }
}

}  // namespace engine
