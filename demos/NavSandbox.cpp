/*
 * Start builds the walkers once, each with an agent, a trigger sphere, an animated figure and a
 * particle burst, and Update then takes each one through a cycle of resting and walking.
 * PickTarget supplies the destinations, and SetOnly keeps the animation in step with the phase.
 * Without an active nav mesh Start creates no walkers, which leaves Update nothing to do.
 */
#include "demos/NavSandbox.h"

#include "demos/DemoTypes.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/StickFigureRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Registry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"

namespace demos {
using namespace engine;

namespace {

// Clears the other parameters as well as setting one, because Animator stays in its current state
// while that state's parameter is true: with Idle left on, turning Run on would not start the run.
void SetOnly(Animator& a, const char* parameter) {
    for (const char* p : {"Idle", "Run", "Attack", "Death", "Dance"}) a.SetBool(p, std::string(p) == parameter);
}

// A point in the square of half size h around the origin, z drawn first. Drawn into locals:
// the arguments of one call are evaluated in no set order, and a seed must play the same everywhere.
glm::vec3 RandomOffset(float h) {
    float z = Random::Range(-h, h);
    float x = Random::Range(-h, h);
    return {x, 0, z};
}

}  // namespace

// Makes up to eight tries, since a random point may miss the mesh or be refused by the agent.
// False means no mesh or eight misses, and the caller has to wait and ask again.
bool NavSandbox::PickTarget(Walker& w) {
    NavMesh* mesh = Navigation::activeMesh();
    if (!mesh) return false;
    glm::vec3 centre = transform().position();
    for (int tries = 0; tries < 8; ++tries) {
        glm::vec3 p = centre + RandomOffset(areaHalfSize);
        glm::vec3 onMesh;
        if (mesh->SamplePosition(p, onMesh, 1.0f) && w.agent->SetDestination(onMesh)) return true;
    }
    return false;
}

void NavSandbox::Start() {
    if (!Navigation::activeMesh()) {
        Log::Error("NavSandbox on \"" + sceneObject().name + "\": the scene has no nav mesh");
        return;
    }
    if (!material) material = std::make_shared<Material>();
    auto sparks = std::make_shared<Material>();
    sparks->unlit = true;  // bursts read as light, whatever the sun
    // A negative count has to become 0 before the cast: size_t(-1) is a huge number that reserve
    // would throw on.
    walkers_.reserve(size_t(std::max(0, agentCount)));
    // The draws for a walker come in a fixed order: position, speed, mover, hue, first rest.
    // Adding or moving one changes what the later draws give under the same seed.
    for (int i = 0; i < agentCount; ++i) {
        SceneObject* unit = SceneObject::Create("Walker " + std::to_string(i));
        unit->transform().SetPosition(transform().position() + RandomOffset(areaHalfSize));
        auto* agent = unit->AddComponent<NavMeshAgent>();
        agent->speed = speed * Random::Range(0.8f, 1.2f);
        agent->acceleration = 20;
        agent->angularSpeed = 540;
        agent->radius = 0.4f;
        agent->stoppingDistance = 0.2f;
        agent->quality = Random::value() < lightFraction ? NavMotionQuality::Light : NavMotionQuality::Crowd;
        auto* body = unit->AddComponent<SphereCollider>();
        body->radius = 0.4f;
        body->center = {0, 0.9f, 0};
        body->isTrigger = true;
        SceneObject* model = SceneObject::Create("Model", &unit->transform());
        auto* animator = model->AddComponent<Animator>();
        auto* figure = model->AddComponent<StickFigureRenderer>();
        figure->sharedMaterial = material;
        figure->material()->color = Color::HSVToRGB(Random::value(), 0.65f, 0.95f);
        auto* burst = unit->AddComponent<ParticleSystem>();
        burst->burstCount = 12;
        burst->lifetime = 0.6f;
        burst->startColor = figure->material()->color;
        unit->AddComponent<ParticleSystemRenderer>()->sharedMaterial = sparks;
        // The first rest is drawn from 0, not minRest, so the first departures spread over maxRest
        // seconds.
        Walker w{agent, animator, burst, Random::Range(0.0f, maxRest), false};
        SetOnly(*animator, "Idle");
        walkers_.push_back(w);
    }
}

void NavSandbox::Update() {
    for (Walker& w : walkers_) {
        NavMeshAgent* agent = w.agent.get();
        Animator* animator = w.animator.get();
        if (!agent || !animator) continue;
        if (w.walking) {
            // The same test a movement controller uses.
            bool moving = agent->pathPending() || !(agent->remainingDistance() <= agent->stoppingDistance) ||
                          (agent->hasPath() && agent->velocity() != glm::vec3(0));
            // No path and none pending counts as arrived, whatever the remaining distance says;
            // otherwise such a walker could stay in the walking phase for good.
            if (!agent->hasPath() && !agent->pathPending()) moving = false;
            if (moving) continue;
            w.walking = false;
            w.restLeft = Random::Range(minRest, maxRest);
            SetOnly(*animator, Random::value() < 0.25f ? "Dance" : "Idle");
            if (w.burst) w.burst->Play();
            continue;
        }
        w.restLeft -= Time::deltaTime;
        if (w.restLeft > 0) continue;
        if (PickTarget(w)) {
            w.walking = true;
            SetOnly(*animator, "Run");
        } else {
            // Waiting before the next attempt keeps a walker with nowhere to go from sampling the
            // mesh every frame: at 0.5 seconds that is about 16 samples a second at most.
            w.restLeft = minRest;
        }
    }
}

void RegisterDemoTypes() {
    RegisterComponent<NavSandbox>("NavSandbox")
        .Field("agentCount", &NavSandbox::agentCount)
        .Field("areaHalfSize", &NavSandbox::areaHalfSize)
        .Field("speed", &NavSandbox::speed)
        .Field("minRest", &NavSandbox::minRest)
        .Field("maxRest", &NavSandbox::maxRest)
        .Field("lightFraction", &NavSandbox::lightFraction)
        .Field("material", &NavSandbox::material);
}

}  // namespace demos
