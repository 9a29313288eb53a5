/*
 * Advances one simulated competitor from its own clock to a given time. The profile selects a row
 * of rules; a drawn daily pace turns the elapsed time into whole games, each game may add a point,
 * and the profile may then decay. An entry whose profile does not play is left untouched, clock
 * included.
 */
#include "game/leaderboard/FakeEntry.h"

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

constexpr float kDaySeconds = 86400.0f;

// a - b, saturated at the int64 range (damaged timestamps must not overflow).
int64_t Difference(int64_t a, int64_t b) {
    int64_t d;
    if (!__builtin_sub_overflow(a, b, &d)) return d;
    return a > b ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace

const FakeProfileRules& FakeProfileRules::Of(FakeUserProfile p) {
    static const FakeProfileRules table[] = {
        {true, 5, 9, 30, 604801, FakeUserProfile::eMediumCore},  // eCompetitiveHardCore
        {true, 3, 6, 50, 432001, FakeUserProfile::eCasual},      // eMediumCore
        {true, 1, 2, 70, 259201, FakeUserProfile::eDropout},     // eCasual
        {},                                                      // eDropout
    };
    int i = int(p);
    // A stored value outside the enum gets the last row, which never plays, instead of reading
    // past the table.
    return table[i >= 0 && i < 4 ? i : 3];
}

void FakeEntry::Simulate(int64_t currentTs) { Simulate(currentTs, [](int lo, int hi) { return engine::Random::Range(lo, hi); }); }

void FakeEntry::Simulate(int64_t currentTs, const Draw& draw) {
    const FakeProfileRules& rules = FakeProfileRules::Of(profile);
    if (!rules.plays) return;
    // Zero marks an entry never simulated. This is set before the gap check, so decay is timed
    // from here even if the clock is only reset below.
    if (firstPlayedTs == 0) firstPlayedTs = currentTs;

    // The upper bound of a draw is exclusive, so the + 1 lets maxGames itself come up.
    int g = draw(rules.minGames, rules.maxGames + 1);
    int64_t elapsed = Difference(currentTs, lastPlayedTs);
    if (elapsed > maxCatchUpSeconds || elapsed < -maxCatchUpSeconds) {
        engine::Log::Warning("Leaderboard entry " + std::to_string(id) + " was last simulated at " + std::to_string(lastPlayedTs) +
                             ", too far from now (" + std::to_string(currentTs) + "); its clock is reset without playing");
        lastPlayedTs = currentTs;
        return;
    }
    // 32-bit float steps, as the board was tuned with; the bound above keeps count within int32.
    int32_t count = int32_t(float(elapsed) / kDaySeconds * float(g));
    if (count > 0)
        engine::Log::Info("Played game for user: " + std::to_string(id));
    else
        engine::Log::Info("Elapsed: " + std::to_string(elapsed) + " for user: " + std::to_string(id));
    // With g = 7 and 43200 seconds elapsed, count is int(3.5) = 3 and the clock moves 37028
    // seconds, leaving 6172 for the next call. A negative elapsed time gives a negative count: no
    // game is played and the clock moves back.
    lastPlayedTs += int64_t(float(count) / float(g) * kDaySeconds);

    // Draws run from 1 to 99, so scoresAbove = 30 lets 69 of 99 values score.
    for (int32_t i = 0; i < count; ++i)
        if (draw(1, 100) > rules.scoresAbove && score < std::numeric_limits<int32_t>::max()) ++score;

    // Decay comes after the games, so this whole call is played under the old rules. firstPlayedTs
    // stays put, so later thresholds count from the same start.
    if (Difference(currentTs, firstPlayedTs) >= rules.decayAfter) profile = rules.next;
}
