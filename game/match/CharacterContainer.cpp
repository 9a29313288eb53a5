/*
 * Collects the leaders when a level announces itself, then runs a timed loop that places one copy
 * of the template per round near a randomly drawn leader. Control arrives through three global
 * channels: level loaded fills the list and reserves storage, battle started launches the routine,
 * and timer ended stops it. The level has to be announced before the battle starts, because the
 * leader list both sets the interval and supplies the anchors.
 */
#include "game/match/CharacterContainer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/Physics.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/Level.h"
#include "game/units/SnakeRegular.h"

using ZevurEzad::Units::SnakeLeader;
using ZevurEzad::Units::SnakeRegular;

namespace {
constexpr int kCandidates = 30;
constexpr float kNearSide = 15, kFarSide = 50;  // sideways distance behind / ahead of the anchor
constexpr float kSideSpan = 100;
constexpr float kClearRadius = 1;
}  // namespace

void CharacterContainer::OnEnable() {
    GlobalCallbacks::TimerEndedDlg.Register({this, &CharacterContainer::OnTimerEnded});
    // Re-enabling must not register these twice (they are only removed at battle start).
    GlobalCallbacks::BattleStarted.Unregister({this, &CharacterContainer::OnBattleStarted});
    GlobalCallbacks::BattleStarted.Register({this, &CharacterContainer::OnBattleStarted});
    GlobalCallbacks::LevelLoadedDlg.Unregister({this, &CharacterContainer::OnLevelLoaded});
    GlobalCallbacks::LevelLoadedDlg.Register({this, &CharacterContainer::OnLevelLoaded});
}

void CharacterContainer::OnDisable() {
    GlobalCallbacks::TimerEndedDlg.Unregister({this, &CharacterContainer::OnTimerEnded});
}

void CharacterContainer::OnLevelLoaded(Level* level) {
    if (!level) return;
    SnakeLeader* player = level->player ? level->player->GetComponent<SnakeLeader>() : nullptr;
    if (player) {
        // The double entry weights the draw in TrySpawn: with three enemies the list holds five
        // entries and the player is picked two times in five. Both entries also count in
        // SpawnInterval.
        snakeLeaders.push_back(player);
        snakeLeaders.push_back(player);
    } else {
        engine::Log::Warning("CharacterContainer: the level's player has no SnakeLeader");
    }
    snakeLeaders.insert(snakeLeaders.end(), level->enemyLeaders.begin(), level->enemyLeaders.end());
    // Storage for every stickman the match can spawn (one per interval until the time is up), made
    // now so that spawning in the battle allocates nothing.
    float interval = SpawnInterval();
    if (interval > 0) {
        // With a base interval of 2, four list entries and a 60 second limit, the interval is 1
        // and room is made for 62 copies; the extra 2 cover the truncation and a spawn at the very
        // end.
        const int most = int(float(level->timeLimitInSeconds) / interval) + 2;
        engine::Preload(template_, most);
        transform().ReserveChildren(transform().childCount() + most);  // they spawn under this
    }
    for (auto& leader : snakeLeaders)
        if (SnakeLeader* l = leader.get()) l->ReserveForMatch(float(level->timeLimitInSeconds));
    // The battle-start handlers leave that channel while it notifies them: room for its copy.
    GlobalCallbacks::BattleStarted.get().Reserve(GlobalCallbacks::BattleStarted.handlers().size());
}

float CharacterContainer::SpawnInterval() const {
    // With no leader at all the division would give an endless wait; keep the base interval.
    return snakeLeaders.empty() ? waitInterval : waitInterval / std::sqrt(float(snakeLeaders.size()));
}

void CharacterContainer::OnBattleStarted() {
    // Leaving both channels here means a repeated battle-start notice cannot launch a second
    // routine, and a later level announcement cannot add leaders mid-battle.
    GlobalCallbacks::BattleStarted.Unregister({this, &CharacterContainer::OnBattleStarted});
    GlobalCallbacks::LevelLoadedDlg.Unregister({this, &CharacterContainer::OnLevelLoaded});
    StartRoutine(SpawnCharacters());
}

void CharacterContainer::OnTimerEnded() { StopAllRoutines(); }

engine::Routine CharacterContainer::SpawnCharacters() {
    // The interval is fixed once per battle, so leaders lost later do not slow the spawning.
    // SpawnInterval divides waitInterval itself, so calling it again after this assignment would
    // shorten the wait further.
    waitInterval = SpawnInterval();
    while (true) {
        co_await engine::WaitForSeconds(waitInterval);
        // The catch sits inside the loop, so a failing attempt costs only its own round and the
        // next wait still follows.
        try {
            TrySpawn();
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("CharacterContainer: a spawn attempt failed: ") + e.what());
        }
    }
}

bool CharacterContainer::TrySpawn() {
    // References to destroyed leaders read as null; dropping them before the draw is what lets the
    // anchor be used without a check.
    std::erase_if(snakeLeaders, [](const engine::Ref<SnakeLeader>& l) { return !l; });
    if (snakeLeaders.empty()) return false;
    SnakeLeader* anchor = snakeLeaders[size_t(engine::Random::Range(0, int(snakeLeaders.size())))].get();
    glm::vec3 a = anchor->transform().position();

    // A missing corner leaves its side unbounded, so the rectangle test then passes on that side.
    glm::vec3 lo = spawnMin ? spawnMin->position() : glm::vec3(-INFINITY);
    glm::vec3 hi = spawnMax ? spawnMax->position() : glm::vec3(INFINITY);
    glm::vec3 spot{0};
    for (int i = 0; i < kCandidates; ++i) {
        float dz = engine::Random::Range(-maxZDiff, maxZDiff);
        float z = a.z + dz;
        // The sideways reach grows with the z offset: dz of -50 or less gives 15, 0 gives 32.5,
        // and 50 or more gives 50. The actual distance is then drawn between half of that and all
        // of it.
        float d = kNearSide + (kFarSide - kNearSide) * std::clamp((dz + kSideSpan / 2) / kSideSpan, 0.0f, 1.0f);
        float dx = engine::Random::Range(d * 0.5f, d);
        float x = engine::Random::Range(1, 3) == 1 ? a.x + dx : a.x - dx;
        spot = {x, 0, z};
        // Guarantees an end after 30 draws; this spot may lie outside the rectangle or on an
        // obstacle.
        if (i == kCandidates - 1) break;  // the last candidate is taken unchecked
        bool inside = lo.x <= x && x <= hi.x && lo.z <= z && z <= hi.z;
        if (inside && !engine::Physics::CheckSphere(spot, kClearRadius, avoidLayers)) break;
    }

    engine::SceneObject* made = engine::Instantiate(template_, spot, glm::quat(1, 0, 0, 0), &transform());
    if (!made) return false;
    GlobalCallbacks::StickmanSpawnedDlg.NotifyAction(made->GetComponent<SnakeRegular>());
    // Reached only after a successful spawn, so abandoned attempts leave the spread as it was.
    maxZDiff += 1;
    return true;
}
