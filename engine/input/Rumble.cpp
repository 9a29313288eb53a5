/*
 * Passes rumble requests to the engine's current backend, dropping those that cannot run or have
 * no positive duration.
 */
#include "engine/input/Rumble.h"

#include <algorithm>

#include "engine/core/Context.h"

namespace engine {
namespace {

struct Motors : EngineState {
    RumbleBackend* backend = nullptr;
};

Motors& S() { return State<Motors>(); }

}  // namespace

bool Rumble::CanRumble() { return S().backend && S().backend->CanRumble(); }

void Rumble::Play(float lowFrequency, float highFrequency, int milliseconds) {
    if (!CanRumble() || milliseconds <= 0) return;
    S().backend->Play(std::clamp(lowFrequency, 0.0f, 1.0f), std::clamp(highFrequency, 0.0f, 1.0f), milliseconds);
}

// Only the pointer is kept; the caller owns the backend and must pass null before destroying it.
void Rumble::SetBackend(RumbleBackend* backend) { S().backend = backend; }

}  // namespace engine
