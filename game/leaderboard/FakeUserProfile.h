#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/io/FieldCodec.h"
#include "game/core/Utils.h"

// Activity profile of a simulated competitor; stored as its integer value.
enum class FakeUserProfile : int {
    eCompetitiveHardCore = 0,
    eMediumCore = 1,
    eCasual = 2,
    eDropout = 3,
};

template <>
struct EnumValues<FakeUserProfile> {
    static constexpr std::array values{FakeUserProfile::eCompetitiveHardCore, FakeUserProfile::eMediumCore,
                                       FakeUserProfile::eCasual, FakeUserProfile::eDropout};
};

// How a profile plays: games per simulated day, which draws of 1..99 score, and when it decays.
struct FakeProfileRules {
    bool plays = false;  // false: the entry never changes again
    int minGames = 0, maxGames = 0;  // per simulated day, inclusive
    int scoresAbove = 0;             // a game scores when its draw is above this
    int64_t decayAfter = 0;          // seconds since the first simulated play
    FakeUserProfile next = FakeUserProfile::eDropout;

    static const FakeProfileRules& Of(FakeUserProfile p);
};

template <>
struct engine::EnumNames<FakeUserProfile> {
    static const std::vector<std::pair<const char*, FakeUserProfile>>& list() {
        static const std::vector<std::pair<const char*, FakeUserProfile>> l{
            {"eCompetitiveHardCore", FakeUserProfile::eCompetitiveHardCore},
            {"eMediumCore", FakeUserProfile::eMediumCore},
            {"eCasual", FakeUserProfile::eCasual},
            {"eDropout", FakeUserProfile::eDropout},
        };
        return l;
    }
};
