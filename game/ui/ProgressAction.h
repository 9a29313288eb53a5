#pragma once
#include "engine/core/Component.h"

// Test controls that drive the level events by hand, bound to buttons in a scene.

// Each press adds a random 1 to 15 % to the level progress (never beyond 1) and reports it; a
// finished level starts it again from 0.
class ProgressAction : public engine::Component {
public:
    float progress = 0;

    void OnProgressPressed();
    void ResetProgressCounter(bool win);

    void OnEnable() override;
    void OnDisable() override;
};

// Finishes the level as won: every listener reacts as to a real win (the save advances a level).
class ProgressWin : public engine::Component {
public:
    void OnWinPressed();
};

// Finishes the level as lost.
class ProgressLose : public engine::Component {
public:
    void OnLosePressed();
};
