#pragma once
// Drives the nav sandbox scene: spawns stick figures that walk to random points on the active nav
// mesh, idle or dance a while on arrival (with a particle burst), then walk on.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Material;
class NavMeshAgent;
class ParticleSystem;
}  // namespace engine

namespace demos {

using engine::Animator;
using engine::Material;
using engine::NavMeshAgent;
using engine::ParticleSystem;
using engine::Ref;

class NavSandbox : public engine::Component {
public:
    int agentCount = 500;
    float areaHalfSize = 28;  // random points are drawn in this square around the object
    float speed = 5;
    float minRest = 0.5f, maxRest = 2.5f;
    float lightFraction = 0;  // share of agents moved by the light mover instead of the crowd
    std::shared_ptr<Material> material;  // the figures' shared material; tinted per figure

    void Start() override;
    void Update() override;

private:
    struct Walker {
        Ref<NavMeshAgent> agent;
        Ref<Animator> animator;
        Ref<ParticleSystem> burst;
        float restLeft = 0;
        bool walking = false;
    };
    bool PickTarget(Walker& w);
    std::vector<Walker> walkers_;
};

}  // namespace demos
