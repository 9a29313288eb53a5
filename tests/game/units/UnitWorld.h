/*
 * Gives each test a fresh engine and scene, in which time moves only when the test calls Step() or
 * StepSeconds(). Leader() and Stickman() return units that are already active, with their
 * references wired, while WaitingStickman() also advances the whole world until the drop is over.
 */
#pragma once
// A small arena for unit tests: a 120 x 120 nav-mesh floor, the engine modules, and builders for
// leaders and stickmen made in code (objects are built inactive so references are set before Awake).
#include <gtest/gtest.h>

#include "engine/Modules.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StickFigureRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "game/GameTypes.h"
#include "game/core/GlobalCallbacks.h"
#include "game/units/AnimationController.h"
#include "game/units/NavMeshController.h"
#include "game/units/SnakeLeader.h"
#include "game/units/SnakePlayer.h"
#include "game/units/SnakeRegular.h"
#include "game/units/TailNavMeshController.h"

namespace unit_test {

using namespace engine;
using namespace ZevurEzad::Units;

// Each call makes a new material, so two sides never share one, and a test can tell by pointer
// which side's material a body wears.
inline std::shared_ptr<SnakeAllegiance> Side(bool isPlayer, Color c) {
    auto s = std::make_shared<SnakeAllegiance>();
    s->isPlayer = isPlayer;
    s->material = std::make_shared<Material>();
    s->material->color = c;
    return s;
}

class UnitWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 100;

    // The fixed seed repeats the same random sequence in every test. Modules and game types are
    // set up before the first object is created.
    UnitWorld() {
        Log::muteStderr = true;
        Random::InitState(7);
        InstallEngineModules(eng);
        RegisterGameTypes();
        SceneObject* level = SceneObject::Create("Level");
        level->AddComponent<NavMeshSurface>();
        auto* floor = SceneObject::Create("Floor", &level->transform())->AddComponent<NavMeshFloor>();
        // Half a unit down with a height of 1 puts the walkable top at y = 0, reaching 60 units
        // from the origin along x and z.
        floor->center = {0, -0.5f, 0};
        floor->size = {120, 1, 120};
    }
    ~UnitWorld() override { Log::muteStderr = false; }

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) eng.Step(kDt);
    }
    // Rounds to the nearest frame: 0.65 s gives 65 steps even if the float division lands just
    // below 65, where plain truncation would lose one.
    void StepSeconds(float s) { Step(int(s / kDt + 0.5f)); }

    // Animator and body on a child "Model", controller on the unit.
    static AnimationController* Animate(SceneObject* unit, StickFigureRenderer** body) {
        // The figure sits on a child so it can move without the unit, and it gets a material of
        // its own, so recolouring one unit leaves the others alone.
        SceneObject* model = SceneObject::Create("Model", &unit->transform());
        auto* animator = model->AddComponent<Animator>();
        *body = model->AddComponent<StickFigureRenderer>();
        (*body)->sharedMaterial = std::make_shared<Material>();
        auto* anim = unit->AddComponent<AnimationController>();
        anim->animator = animator;
        return anim;
    }

    SnakeLeader* Leader(glm::vec3 at, std::shared_ptr<SnakeAllegiance> side) {
        SceneObject* o = SceneObject::Create(SceneObjectDef{.name = "Leader", .active = false});
        o->transform().SetPosition(at);
        auto* agent = o->AddComponent<NavMeshAgent>();
        agent->acceleration = 200;
        agent->stoppingDistance = 0.5f;
        auto* body = o->AddComponent<SphereCollider>();
        body->isTrigger = true;
        body->radius = 1;
        o->AddComponent<NavMeshController>();
        StickFigureRenderer* figure = nullptr;
        Animate(o, &figure);
        // Read isPlayer here, before side is moved into the leader below; afterwards the pointer
        // is empty.
        if (side->isPlayer) o->AddComponent<SnakePlayer>();
        auto* leader = o->AddComponent<SnakeLeader>();
        leader->allegiance = std::move(side);
        leader->renderer = figure;
        o->SetActive(true);
        return leader;
    }

    SnakeRegular* Stickman(glm::vec3 at, int nColors = 3) {
        SceneObject* o = SceneObject::Create(SceneObjectDef{.name = "Stickman", .active = false});
        o->transform().SetPosition(at);
        auto* agent = o->AddComponent<NavMeshAgent>();
        agent->quality = NavMotionQuality::Light;
        auto* mover = o->AddComponent<TailNavMeshController>();
        // The mover and the collider both start disabled. The collider comes on once the entry
        // drop has finished, and until then the stickman is not ready to be picked up.
        mover->SetEnabled(false);
        auto* body = o->AddComponent<SphereCollider>();
        body->isTrigger = true;
        body->radius = 0.5f;
        body->SetEnabled(false);
        o->AddComponent<IdleCharacter>();
        StickFigureRenderer* figure = nullptr;
        Animate(o, &figure);
        figure->sharedMaterial->color = Color(0.9f, 0.9f, 0.9f);
        auto* s = o->AddComponent<SnakeRegular>();
        s->renderer = figure;
        // The drop moves this child, so the unit itself stays at the requested position while the
        // figure falls.
        s->root = &figure->sceneObject();
        s->collider = body;
        // Falls evenly from 1 to 0, so a drop from 7 units is at 3.5 halfway through.
        s->fallCurve = AnimationCurve::Linear(0, 1, 1, 0);
        s->parameters.neutralColors.assign(size_t(nColors), Color::black());
        s->parameters.waitingAgeSpeed = 2;  // 10.5 s of waiting, so tests can line several up
        o->SetActive(true);
        return s;
    }

    // A stickman that has finished its drop (collider on, ageing).
    SnakeRegular* WaitingStickman(glm::vec3 at) {
        // The 0.65 s passes for everything in the scene: with three calls in a row, the first
        // stickman has aged 1.3 s longer than the last.
        SnakeRegular* s = Stickman(at);
        StepSeconds(0.65f);
        return s;
    }

    // Being a base-class member, it is built before a derived fixture's members and destroyed
    // after them.
    Engine eng;
};

}  // namespace unit_test
