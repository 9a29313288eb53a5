#pragma once
// Internal: the live animators and particle systems, advanced once per frame after LateUpdate.
#include <vector>

#include "engine/core/Context.h"

namespace engine {

class Animator;
class ParticleSystem;

// One per engine.
class AnimationSystem : public EngineState {
public:
    static AnimationSystem& Get() { return State<AnimationSystem>(); }
    void Add(Animator& a);
    void Remove(Animator& a);
    void Add(ParticleSystem& p);
    void Remove(ParticleSystem& p);
    void Step(float dt);
    // A preloaded copy's animator or particle system: its list makes room for it.
    void ReserveOneMoreAnimator();
    void ReserveOneMoreParticles();

private:
    // Swap-remove lists; each item keeps its slot.
    template <class T>
    static void Insert(std::vector<T*>& list, T& item);
    template <class T>
    static void Erase(std::vector<T*>& list, T& item);
    std::vector<Animator*> animators_;
    std::vector<ParticleSystem*> particles_;
    size_t animatorRoom_ = 0, particleRoom_ = 0;
};

}  // namespace engine
