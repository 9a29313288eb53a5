#pragma once
#include <utility>
#include <vector>

#include "engine/io/FieldCodec.h"

// Activity profile of a simulated competitor; stored as its integer value.
enum class FakeUserProfile : int {
    eCompetitiveHardCore = 0,
    eMediumCore = 1,
    eCasual = 2,
    eDropout = 3,
};
