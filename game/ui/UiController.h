#pragma once
#include "engine/core/Ref.h"
#include "game/core/SceneSingleton.h"
#include "game/ui/LevelProgressBar.h"
#include "game/ui/Popup.h"

// One per scene: when a level finishes, opens the win or the lose popup; closing it resets the
// level progress bar.
class UiController : public SceneSingleton<UiController> {
public:
    engine::Ref<Popup> winPopup;
    engine::Ref<Popup> losePopup;
    engine::Ref<LevelProgressBar> levelProgressBar;

    void LevelFinishedCB(bool win);
    void OnWinPopupClosed();
    void OnLosePopupClosed();

    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnAwake() override {}
};
