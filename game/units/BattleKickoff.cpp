/*
 * Runs the battle's two signals as one routine begun on the first frame, so TimerEndedDlg can only
 * follow BattleStarted.
 */
#include "game/units/BattleKickoff.h"

#include "game/core/GlobalCallbacks.h"

void BattleKickoff::Start() { StartRoutine(Run()); }

engine::Routine BattleKickoff::Run() {
    co_await engine::WaitForSeconds(delay);
    GlobalCallbacks::BattleStarted.NotifyAction();
    if (battleSeconds <= 0) co_return;
    co_await engine::WaitForSeconds(battleSeconds);
    GlobalCallbacks::TimerEndedDlg.NotifyAction();
}
