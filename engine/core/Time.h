#pragma once
#include <cstdint>

namespace engine {

// The frame's clocks, set by Engine::Step at the start of every frame.
struct Time {
    static inline float deltaTime = 0;          // dt x timeScale
    static inline float unscaledDeltaTime = 0;  // dt as stepped
    static inline double time = 0;              // sum of deltaTime
    static inline double unscaledTime = 0;      // sum of unscaledDeltaTime (the real-time clock of routines)
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 1.0f / 60.0f;
    static inline int64_t frameCount = 0;

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        time = unscaledTime = 0;
        timeScale = 1;
        frameCount = 0;
    }
};

}  // namespace engine
