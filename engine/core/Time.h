#pragma once
#include <cstdint>

#include "engine/core/Context.h"

namespace engine {

// The frame's clocks, set by Engine::Step at the start of every frame; each engine has its own.
struct Time {
    static constexpr PerEngine<&TimeState::deltaTime> deltaTime{};                  // dt x timeScale
    static constexpr PerEngine<&TimeState::unscaledDeltaTime> unscaledDeltaTime{};  // dt as stepped
    static constexpr PerEngine<&TimeState::time> time{};                            // sum of deltaTime
    // Sum of unscaledDeltaTime (the real-time clock of routines).
    static constexpr PerEngine<&TimeState::unscaledTime> unscaledTime{};
    static constexpr PerEngine<&TimeState::timeScale> timeScale{};
    static constexpr PerEngine<&TimeState::fixedDeltaTime> fixedDeltaTime{};
    static constexpr PerEngine<&TimeState::frameCount> frameCount{};
};

}  // namespace engine
