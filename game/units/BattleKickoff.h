#pragma once
#include "engine/core/Component.h"

// Starts and ends a battle on its own, for sandboxes that have no match timer: raises
// BattleStarted `delay` seconds after its first frame and TimerEndedDlg `battleSeconds` later
// (never when battleSeconds is 0 or less).
class BattleKickoff : public engine::Component {
public:
    float delay = 1;
    float battleSeconds = 0;

    void Start() override;

private:
    engine::Routine Run();
};
