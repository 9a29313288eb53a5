#pragma once
#include <glm/vec2.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/render/Material.h"
#include "game/units/AnimatorDriver.h"

namespace ZevurEzad::Units {

// The only thing that talks to a unit's animator: five states with random clip variants, joystick
// following for the player's leader, and the death particles.
class AnimationController : public AnimatorDriver {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> deathParticles;
    bool areEventsRegistered = false;

    void SetIdle() { SetState(AnimationState::Idle); }
    void SetDance() { SetState(AnimationState::Dance); }
    // Plays the death particles in the material's colour; the animation state stays.
    void SetDeath(const engine::Material* material);
    // Makes the death effect's own material now (SetDeath tints it), not when the unit dies.
    void ReserveDeath();
    // Takes effect the next time the state is activated.
    void ReplaceClipsAtRuntime(AnimationState state, const ClipList& newClips);
    // Registers (true) or removes (false) the joystick handlers; at most one registration.
    void EnableJoystickEvents(bool enable);

    void OnJoystickMovementCB(glm::vec2 direction);
    void OnJoystickMovementCanceledCB();

    void OnDestroy() override { EnableJoystickEvents(false); }
};

}  // namespace ZevurEzad::Units
