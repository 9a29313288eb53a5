#pragma once
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/units/AiOptions.h"
#include "game/units/SnakeCharacter.h"

class CameraOffsetManager;

namespace ZevurEzad::Units {

class IdleCharacter;
class NavMeshController;

// The head of a snake: takes its side, moves by joystick or AI from battle start, links every
// waiting stickman it touches, dies with its chain when eliminated and dances when it survives.
class SnakeLeader : public SnakeCharacter {
public:
    float intervalToSendPosition = 0.2f;
    AiOptions aiOptions;
    engine::Ref<engine::SpriteRenderer> marker;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Image> flag;
    int baseSmartPercent = 0;
    engine::Ref<CameraOffsetManager> cameraOffsetManager;
    engine::Ref<NavMeshController> navController;
    std::vector<glm::vec3> tailTrail;  // handed to the first stickman linked (ReserveForMatch)
    std::vector<engine::Ref<IdleCharacter>> aiSelected;  // AiRunner's nearby waiting stickmen

    bool IsPlayer() const { return allegiance && allegiance->isPlayer; }
    void Die() { DieRecursively(); }
    void Win() { WinRecursively(); }
    void RefreshAllegiance();
    // Storage for a match of `seconds`, made when the level loads: the trail of the chain's end
    // (the first stickman linked stays the end and keeps every point, at most one per interval),
    // the AI's list of nearby stickmen and the death effect's material.
    void ReserveForMatch(float seconds);
    void OnBattleStarted();
    void OnTimerEnded();

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void DisableEverything() override;

private:
    engine::Routine SendNextPosition();
    engine::Routine AiRunner();
    engine::Routine SmartRunner();
    engine::Routine WaitAndDisappear();
};

}  // namespace ZevurEzad::Units
