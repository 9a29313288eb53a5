/*
 * Passes the pause state straight to the panel, if one is set.
 */
#include "game/ui/PauseOverlay.h"

void PauseOverlay::OnApplicationPause(bool paused) {
    if (panel) panel->SetActive(paused);
}
