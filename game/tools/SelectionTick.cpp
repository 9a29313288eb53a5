/*
 * Keeps one process-wide count, reachable only through these two functions.
 */
#include "game/tools/SelectionTick.h"

namespace SelectionTick {
namespace {
int64_t ticks = 0;
}  // namespace

void Selection() { ++ticks; }
int64_t count() { return ticks; }

}  // namespace SelectionTick
