#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/units/SnakeLeader.h"
#include "game/units/SnakePlayer.h"

// The root of a level template: who plays and for how long. Announces itself on LevelLoadedDlg at
// the end of the frame in which it was enabled.
class Level : public engine::Component {
public:
    engine::Ref<SnakePlayer> player;
    std::vector<engine::Ref<ZevurEzad::Units::SnakeLeader>> enemyLeaders;
    int timeLimitInSeconds = 60;

    // Gives the player's off-screen indicators (if any) the HUD canvas and camera.
    void Init(engine::Canvas* canvas, engine::Camera* camera);

    void OnEnable() override;

private:
    engine::Routine WaitAndNotify();
};
