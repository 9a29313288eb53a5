/*
 * Flags a row as the player's, even when it has no background to tint.
 */
#include "game/leaderboard/LeaderboardEntry.h"

void LeaderboardEntry::SetSelfUser() {
    if (backgroundRef) backgroundRef->color = selfColor;
    _isPlayer = true;
}
