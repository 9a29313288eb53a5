#include "game/match/Level.h"

#include "game/core/GlobalCallbacks.h"
// Cycle: the level hands the canvas and camera to the off-screen markers (level <-> HUD).
#include "game/hud/ArrowRenderer.h"

void Level::Init(engine::Canvas* canvas, engine::Camera* camera) {
    if (!player) return;
    if (auto* arrows = player->GetComponent<ArrowRenderer>()) arrows->Init(canvas, camera);
}

void Level::OnEnable() { StartRoutine(WaitAndNotify()); }

engine::Routine Level::WaitAndNotify() {
    co_await engine::WaitForEndOfFrame();
    GlobalCallbacks::LevelLoadedDlg.NotifyAction(this);
}
