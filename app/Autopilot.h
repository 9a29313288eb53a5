#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
}
class VirtualJoystick;
namespace ZevurEzad::Units {
class IdleCharacter;
}
class SnakePlayer;

// Plays the player's leader the way a finger would: it presses on the joystick and drags towards
// the nearest waiting stickman, or towards a roaming point when none is near. Everything it does
// goes through queued pointer events, so the joystick, the mover and the animation see real input.
// Like a person it has a skill, drawn anew for every match: a weaker player sees less of the
// arena, picks targets less well and now and then lifts the finger.
class Autopilot : public engine::Component {
public:
    float dragPixels = 90;       // how far the finger leans from its press point
    float seekRadius = 90;       // world units around the leader searched for stickmen
    float thinkInterval = 0.25f; // seconds between two choices of target
    float roamRadius = 60;       // roaming points are drawn this far around the leader
    float roamTimeout = 3;       // seconds before a roaming point is given up
    float minSkill = 0.05f;      // skill range in [0, 1] drawn per match
    float maxSkill = 1;

    void Update() override;

private:
    void Release();
    void NewMatch();
    glm::vec3 ChooseTarget(const glm::vec3& from);

    engine::Ref<VirtualJoystick> joystick_;
    engine::Ref<SnakePlayer> player_;
    std::vector<const ZevurEzad::Units::IdleCharacter*> seen_;  // reused by every choice
    bool pressed_ = false;
    glm::vec2 pressPoint_{0};
    glm::vec2 lastFinger_{0};
    glm::vec3 target_{0};
    glm::vec3 roamPoint_{0};
    float roamLeft_ = 0;
    float thinkLeft_ = 0;
    float skill_ = 1;
    float idleLeft_ = 0;  // finger lifted for this long
};

// Registers the Autopilot and MenuAutopilot components for scene files.
void RegisterAutopilotType();
// Adds a persistent object carrying the autopilot and the menu autopilot; they then play every
// match and every menu of the run. A skill in [0, 1] fixes the autopilot's skill for every match;
// a negative one keeps the draw per match.
void InstallAutopilot(engine::Engine& engine, float skill = -1);
