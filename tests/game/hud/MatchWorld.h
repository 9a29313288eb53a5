#pragma once
// A match without an arena: leaders made in code (no navigation), the HUD's own templates from
// assets/, and recorders on the match channels. Leaders are real SnakeLeader components.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Modules.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Application.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "game/GameTypes.h"
#include "game/core/GlobalCallbacks.h"
#include "game/hud/ScoringPanel.h"
#include "game/match/Level.h"
#include "game/units/AnimationController.h"
#include "game/units/SnakeLeader.h"
#include "game/units/SnakePlayer.h"

namespace match_test {

using namespace engine;
using ZevurEzad::Units::AnimationController;
using ZevurEzad::Units::SnakeAllegiance;
using ZevurEzad::Units::SnakeLeader;
using ZevurEzad::Units::UnitAnimationState;

// Each call makes a new allegiance with its own material. The tests look sides up by pointer, so
// two sides with equal names still count as different.
inline std::shared_ptr<SnakeAllegiance> MakeSide(bool isPlayer, const std::string& name, Color c) {
    auto s = std::make_shared<SnakeAllegiance>();
    s->isPlayer = isPlayer;
    s->name = name;
    s->material = std::make_shared<Material>();
    s->material->color = c;
    return s;
}

class MatchWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 0.05f;

    MatchWorld() {
        Log::muteStderr = true;
        Random::InitState(3);
        InstallEngineModules(eng);
        RegisterGameTypes();
        Application::SetDataPath(std::string(VORREL_SOURCE_DIR) + "/assets");
    }
    ~MatchWorld() override { Log::muteStderr = false; }

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) eng.Step(kDt);
    }
    // Adding 0.5 rounds to the nearest frame: 1.2 s gives int(24.5) = 24 steps, even if the
    // division lands just under 24. Less than half a step, 0.025 s, runs no frame.
    void StepSeconds(float s) { Step(int(s / kDt + 0.5f)); }

    // A leader with a real side, an animator (so Win shows as a dance) and hit points (so Die shows).
    SnakeLeader* MakeLeader(std::shared_ptr<SnakeAllegiance> side, glm::vec3 at = {0, 0, 0}) {
        // Created inactive and switched on at the end, so the components are activated with their
        // fields already filled in.
        SceneObject* o = SceneObject::Create(SceneObjectDef{.name = side->isPlayer ? "Player" : "Ai " + side->name, .active = false});
        o->transform().SetPosition(at);
        auto* anim = o->AddComponent<AnimationController>();
        anim->animator = o->AddComponent<Animator>();
        if (side->isPlayer) o->AddComponent<SnakePlayer>();
        auto* leader = o->AddComponent<SnakeLeader>();
        // The move leaves side null, so its name and isPlayer flag have to be read above this
        // line.
        leader->allegiance = std::move(side);
        leader->currentHp = 100;
        o->SetActive(true);
        return leader;
    }
    static bool Dances(Ref<SnakeLeader> l) {
        return l && l->animationController && l->animationController->currentState == UnitAnimationState::Dance;
    }
    // Dead leaders remove themselves 5 s later; gone counts as dead.
    static bool Died(Ref<SnakeLeader> l) { return !l || l->currentHp == 0; }

    // A level naming the player and the AI leaders; it announces itself at the end of this frame.
    Level* MakeLevel(SnakeLeader* player, const std::vector<SnakeLeader*>& ai, int seconds) {
        SceneObject* o = SceneObject::Create(SceneObjectDef{.name = "Level", .active = false});
        auto* level = o->AddComponent<Level>();
        level->player = player ? player->GetComponent<SnakePlayer>() : nullptr;
        for (auto* l : ai) level->enemyLeaders.push_back(l);
        level->timeLimitInSeconds = seconds;
        o->SetActive(true);
        return level;
    }

    // The text is a sibling of the panel, not a child, so the panel's child count stays equal to
    // its number of rows.
    ScoringPanel* MakePanel() {
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        SceneObject* o = SceneObject::Create(SceneObjectDef{.name = "Panel", .parent = &canvas->transform(), .active = false});
        o->AddComponent<RectTransform>();
        auto* panel = o->AddComponent<ScoringPanel>();
        panel->stickProgressTemplate = {LoadTemplate("HudStickRow")};
        SceneObject* text = SceneObject::Create("Eliminated", &canvas->transform());
        text->AddComponent<RectTransform>();
        panel->eliminatedText = text->AddComponent<Text>();
        o->SetActive(true);
        return panel;
    }
    // Sends one notice per link with no frame in between. A live side starts at 1, so Link(side,
    // 4) brings it to 5.
    void Link(const std::shared_ptr<SnakeAllegiance>& side, int times = 1) {
        for (int i = 0; i < times; ++i) GlobalCallbacks::StickmanLinkedDlg.NotifyAction(side.get());
    }

    Engine eng;
};

}  // namespace match_test
