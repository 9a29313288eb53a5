#pragma once

// Frame steps that ignore the time scale, so fades keep their real-time length in slow motion.
class TimeUtils {
public:
    TimeUtils() = delete;

    // The frame's scaled step divided by the time scale; 0 when the time scale is below 0.01.
    static float UnscaledDeltaTime();
    // The same for the fixed (physics) step.
    static float FixedUnscaledDeltaTime();
};
