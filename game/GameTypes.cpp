/*
 * Fills the type registry by running the per-folder registration functions one after another, at
 * most once to completion per process, so repeated calls are harmless.
 */
#include "game/GameTypes.h"

#include <mutex>

#include "game/camera/CameraTypes.h"
#include "game/data/DataTypes.h"
#include "game/decor/DecorTypes.h"
#include "game/hud/HudTypes.h"
#include "game/input/InputTypes.h"
#include "game/leaderboard/LeaderboardTypes.h"
#include "game/match/MatchTypes.h"
#include "game/services/ServiceTypes.h"
#include "game/sound/SoundTypes.h"
#include "game/tools/ToolTypes.h"
#include "game/ui/UiTypes.h"
#include "game/units/UnitTypes.h"

void RegisterGameTypes() {
    // Concurrent callers wait here until the list is done. If a registration throws, the flag
    // stays unset and the next call starts again from the first one.
    static std::once_flag once;
    // Each folder registers its own types, in the folders' order.
    std::call_once(once, [] {
        RegisterDataTypes();
        RegisterInputTypes();
        RegisterCameraTypes();
        RegisterUnitTypes();
        RegisterDecorTypes();
        RegisterSoundTypes();
        RegisterMatchTypes();
        RegisterLeaderboardTypes();
        RegisterUiTypes();
        RegisterHudTypes();
        RegisterServiceTypes();
        RegisterToolTypes();
    });
}
