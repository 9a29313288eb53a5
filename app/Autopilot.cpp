#include "app/Autopilot.h"

#include "app/MenuAutopilot.h"

#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "engine/io/Registry.h"
#include "game/input/VirtualJoystick.h"
#include "game/units/SnakePlayer.h"
#include "game/units/SnakeRegular.h"

using ZevurEzad::Units::IdleCharacter;
using ZevurEzad::Units::SnakeRegular;

namespace {
constexpr float kArrived = 4;  // a roaming point this close counts as reached
constexpr size_t kSeenRoom = 64;  // more waiting stickmen than a level shows at once: no growth in the battle
}

// Lifts at the last queued position. Without a press it queues nothing, so Update can call it on
// every idle frame.
void Autopilot::Release() {
    if (pressed_) engine::Input::Queue({engine::PointerEventType::Up, lastFinger_, 0});
    pressed_ = false;
}

void Autopilot::NewMatch() {
    skill_ = engine::Random::Range(minSkill, maxSkill);
    idleLeft_ = 0;
    seen_.reserve(kSeenRoom);
}

glm::vec3 Autopilot::ChooseTarget(const glm::vec3& from) {
    float radius = seekRadius * (0.4f + 0.6f * skill_);  // a weaker player notices less of the arena
    float best = radius * radius;
    const IdleCharacter* nearest = nullptr;
    auto& seen = seen_;
    seen.clear();
    for (IdleCharacter* marker : IdleCharacter::All()) {
        auto* s = marker->GetComponent<SnakeRegular>();
        if (!s || !s->IsStilIdle()) continue;
        glm::vec3 d = marker->transform().position() - from;
        float d2 = d.x * d.x + d.z * d.z;
        if (d2 >= radius * radius) continue;
        seen.push_back(marker);
        if (d2 < best) {
            best = d2;
            nearest = marker;
        }
    }
    // The best choice with the player's skill, else any stickman in sight.
    if (!seen.empty() && engine::Random::value() > skill_) nearest = seen[size_t(engine::Random::Range(0, int(seen.size())))];
    if (nearest) return nearest->transform().position();
    glm::vec3 toRoam = roamPoint_ - from;
    if (roamLeft_ <= 0 || glm::length(glm::vec2(toRoam.x, toRoam.z)) < kArrived) {
        // Drawn one by one, z first: the arguments of one call are evaluated in no set order.
        float dz = engine::Random::Range(-roamRadius, roamRadius);
        float dx = engine::Random::Range(-roamRadius, roamRadius);
        roamPoint_ = from + glm::vec3(dx, 0, dz);
        roamLeft_ = roamTimeout;
    }
    return roamPoint_;
}

void Autopilot::Update() {
    roamLeft_ -= engine::Time::deltaTime;
    thinkLeft_ -= engine::Time::deltaTime;
    // Looked up again only when the scene changed under them.
    if (!player_) player_ = engine::FindObjectOfType<SnakePlayer>();
    VirtualJoystick* stick = joystick_ ? joystick_.get() : engine::FindObjectOfType<VirtualJoystick>();
    SnakePlayer* player = player_.get();
    if (stick != joystick_.get()) {
        // A new scene: the old press belongs to a joystick that is gone.
        pressed_ = false;
        joystick_ = stick;
        NewMatch();
    }
    if (!player || !stick || !stick->isActiveAndEnabled()) {
        Release();
        return;
    }
    if (idleLeft_ > 0) {
        idleLeft_ -= engine::Time::deltaTime;
        Release();
        return;
    }
    glm::vec3 from = player->transform().position();
    if (thinkLeft_ <= 0) {
        thinkLeft_ = thinkInterval;
        // Now and then a weaker player looks away and lifts the finger.
        if (engine::Random::value() < (1 - skill_) * 0.15f) {
            idleLeft_ = engine::Random::Range(0.5f, 2.0f);
            Release();
            return;
        }
        target_ = ChooseTarget(from);
    }
    glm::vec2 dir(target_.x - from.x, target_.z - from.z);
    float len = glm::length(dir);
    dir = len > 1e-3f ? dir / len : glm::vec2(1, 0);

    if (!pressed_) {
        pressPoint_ = {engine::Screen::width * 0.5f, engine::Screen::height * 0.22f};
        if (stick->bgImg) {
            engine::UiSystem::UpdateLayout();  // where a drawn frame shows it; headless frames lay out only when asked
            pressPoint_ = glm::vec2(stick->bgImg->transform().position());
        }
        engine::Input::Queue({engine::PointerEventType::Down, pressPoint_, 0});
        lastFinger_ = pressPoint_;
        pressed_ = true;
        return;
    }
    glm::vec2 finger = pressPoint_ + dir * dragPixels;
    if (glm::length(finger - lastFinger_) > 0.5f) {
        engine::Input::Queue({engine::PointerEventType::Move, finger, 0});
        lastFinger_ = finger;
    }
}

void RegisterAutopilotType() {
    engine::RegisterComponent<Autopilot>("Autopilot")
        .Field("dragPixels", &Autopilot::dragPixels)
        .Field("seekRadius", &Autopilot::seekRadius)
        .Field("thinkInterval", &Autopilot::thinkInterval)
        .Field("roamRadius", &Autopilot::roamRadius)
        .Field("roamTimeout", &Autopilot::roamTimeout)
        .Field("minSkill", &Autopilot::minSkill)
        .Field("maxSkill", &Autopilot::maxSkill);
    engine::RegisterComponent<MenuAutopilot>("MenuAutopilot")
        .Field("tapDelay", &MenuAutopilot::tapDelay)
        .Field("tapsBeforeStuck", &MenuAutopilot::tapsBeforeStuck);
}

void InstallAutopilot(engine::Engine&, float skill) {
    engine::SceneObject* o = engine::SceneObject::Create("Autopilot");
    engine::DontDestroyOnLoad(*o);
    auto* pilot = o->AddComponent<Autopilot>();
    // The draw still happens, over a range of one value, so a fixed skill leaves the seed's
    // sequence of draws as it was.
    if (skill >= 0) pilot->minSkill = pilot->maxSkill = skill;
    o->AddComponent<MenuAutopilot>();
}
