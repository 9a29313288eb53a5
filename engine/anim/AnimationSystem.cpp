/*
 * Keeps the lists of enabled animators and particle systems, steps them from an engine hook, and
 * registers the animation types. Items join and leave through Insert and Erase, which share the
 * slot number stored in each item, and Step passes over both lists once per call.
 */
#include "engine/anim/AnimationSystem.h"

#include <cassert>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/StickFigureRenderer.h"
#include "engine/core/Capacity.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/io/Registry.h"

namespace engine {

// A slot of -1 means not listed, so adding an item twice has no effect.
template <class T>
void AnimationSystem::Insert(std::vector<T*>& list, T& item) {
    if (item.systemIndex_ >= 0) return;
    item.systemIndex_ = int(list.size());
    list.push_back(&item);
}

// Takes constant time by moving the last item into the gap: removing B from A, B, C, D leaves A,
// D, C. List order therefore changes, and nothing may depend on it.
template <class T>
void AnimationSystem::Erase(std::vector<T*>& list, T& item) {
    int i = item.systemIndex_;
    if (i < 0) return;
    assert(size_t(i) < list.size() && list[size_t(i)] == &item && "swap-remove of a listed item");
    list[size_t(i)] = list.back();
    list[size_t(i)]->systemIndex_ = i;
    list.pop_back();
    // Has to come after the moved item's slot is written: when the item is itself the last one,
    // that write has just given it slot i again.
    item.systemIndex_ = -1;
}

void AnimationSystem::Add(Animator& a) { Insert(animators_, a); }
void AnimationSystem::Remove(Animator& a) { Erase(animators_, a); }
void AnimationSystem::Add(ParticleSystem& p) { Insert(particles_, p); }
void AnimationSystem::Remove(ParticleSystem& p) { Erase(particles_, p); }

void AnimationSystem::ReserveOneMoreAnimator() {
    ReserveDoubling(animators_, OneMoreRoom(animatorRoom_, animators_.size()));
}
void AnimationSystem::ReserveOneMoreParticles() {
    ReserveDoubling(particles_, OneMoreRoom(particleRoom_, particles_.size()));
}

// Items must not be added or removed during these loops: a push_back may move the storage, and a
// swap-remove can skip the item it moves.
void AnimationSystem::Step(float dt) {
    for (Animator* a : animators_) a->Tick(dt);
    for (ParticleSystem* p : particles_)
        if (!p->particles_.empty()) p->Simulate(dt);
}

// The hook ignores its own argument and reads Time::deltaTime each time it runs.
void Animation::Install(Engine& engine) {
    // The camera-rig phase follows LateUpdate and precedes rendering.
    engine.AddHook(Phase::CameraRig, [](float) { Step(Time::deltaTime); });
}

void Animation::Step(float dt) { AnimationSystem::Get().Step(dt); }

void RegisterAnimTypes() {
    StickClips::RegisterAll();
    // Any name but StickFigure yields null.
    Assets::SetLoader<AnimatorController>([](const std::string& name) {
        return name == "StickFigure" ? AnimatorController::StickFigure() : nullptr;
    });
    // The override layer is not a field here; EnsureController fills it from controller when it is
    // empty.
    RegisterComponent<Animator>("Animator").Field("controller", &Animator::controller).Field("speed", &Animator::speed);
    RegisterComponent<StickFigureRenderer>("StickFigureRenderer")
        .Field("material", &Renderer::sharedMaterial)
        .Field("animator", &StickFigureRenderer::animator)
        .Field("scale", &StickFigureRenderer::scale);
    RegisterComponent<ParticleSystem>("ParticleSystem")
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("lifetime", &ParticleSystem::lifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("upwardBias", &ParticleSystem::upwardBias)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("playOnAwake", &ParticleSystem::playOnAwake);
    RegisterComponent<ParticleSystemRenderer>("ParticleSystemRenderer").Field("material", &Renderer::sharedMaterial);
}

}  // namespace engine
