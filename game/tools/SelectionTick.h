#pragma once
#include <cstdint>

// The selection tick of the haptics facade, called the same way, until the facade itself is in the
// game. A desktop has no haptic engine, so a tick only counts: that count is what tests can see.
namespace SelectionTick {

void Selection();
// Ticks asked for since the start of the run.
int64_t count();

}  // namespace SelectionTick
