/*
 * Adds to the shared driver what a unit needs at run time: joystick events mapped to Running and
 * Idle, clip lists that can be swapped, and tinted death particles. The joystick handlers go
 * through SetState, so a stream of movement events starts the run only once.
 */
#include "game/units/AnimationController.h"

#include "game/core/GlobalCallbacks.h"

namespace ZevurEzad::Units {

void AnimationController::SetDeath(const engine::Material* material) {
    for (auto& ref : deathParticles) {
        engine::ParticleSystem* ps = ref.get();
        if (!ps) continue;
        ps->sceneObject().SetActive(true);
        // Tinted before Play, so the effect starts in the given colour. A null material leaves the
        // colour as it is.
        if (auto* r = ps->GetComponent<engine::ParticleSystemRenderer>(); r && material) r->material()->color = material->color;
        ps->Play();
    }
}

void AnimationController::ReserveDeath() {
    // The call to material() is made only for its effect; the result is dropped.
    for (auto& ref : deathParticles)
        if (engine::ParticleSystem* ps = ref.get())
            if (auto* r = ps->GetComponent<engine::ParticleSystemRenderer>()) r->material();
}

void AnimationController::ReplaceClipsAtRuntime(AnimationState state, const ClipList& newClips) {
    animationOverridesDict[size_t(state)] = newClips;
}

void AnimationController::EnableJoystickEvents(bool enable) {
    // Blocks a second registration and lets OnDestroy pass false even when nothing was registered.
    if (enable == areEventsRegistered) return;
    if (enable) {
        GlobalCallbacks::JoystickMovementDlg.Register({this, &AnimationController::OnJoystickMovementCB});
        GlobalCallbacks::JoystickMovementCanceledDlg.Register({this, &AnimationController::OnJoystickMovementCanceledCB});
    } else {
        GlobalCallbacks::JoystickMovementDlg.Unregister({this, &AnimationController::OnJoystickMovementCB});
        GlobalCallbacks::JoystickMovementCanceledDlg.Unregister({this, &AnimationController::OnJoystickMovementCanceledCB});
    }
    areEventsRegistered = enable;
}

void AnimationController::OnJoystickMovementCB(glm::vec2) { SetState(AnimationState::Running); }
void AnimationController::OnJoystickMovementCanceledCB() { SetState(AnimationState::Idle); }

}  // namespace ZevurEzad::Units
