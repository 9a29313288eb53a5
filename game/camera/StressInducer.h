#pragma once
#include "engine/core/Component.h"

// A source of camera shake at its object's position (an explosion, a heavy landing): Induce adds
// stress to every live StressReceiver within range, full at the source and falling off with the
// square of the distance to none at the range's edge.
class StressInducer : public engine::Component {
public:
    float maximumStress = 0.6f;  // stress at distance 0
    float range = 40;            // world units; receivers at or beyond it get nothing

    // The stress a receiver at that distance gets.
    float StressAt(float distance) const;
    void Induce();
};
