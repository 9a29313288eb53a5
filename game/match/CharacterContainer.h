#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"
#include "game/units/SnakeLeader.h"

class Level;

// Keeps the arena supplied with waiting stickmen during the battle: one per interval, beside a
// random leader (the player's twice as likely), inside the spawn rectangle and off obstacles.
// Spawned stickmen are its children.
class CharacterContainer : public engine::Component {
public:
    engine::TemplateRef template_;  // "template" in scene files
    float waitInterval = 2;         // replaced at battle start by the actual interval
    engine::Ref<engine::Transform> spawnMax;
    engine::Ref<engine::Transform> spawnMin;
    float maxZDiff = 50;  // grows by 1 per spawn
    uint32_t avoidLayers = 0;
    std::vector<engine::Ref<ZevurEzad::Units::SnakeLeader>> snakeLeaders;

    void OnLevelLoaded(Level* level);
    void OnBattleStarted();
    void OnTimerEnded();
    // One spawn attempt; false when it was abandoned (no leader left, a failing template).
    bool TrySpawn();

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine SpawnCharacters();
    // The time between spawns in the battle: shorter the more leaders there are.
    float SpawnInterval() const;
};
