#include "game/core/TimeUtils.h"

#include "engine/core/Time.h"

namespace {

// Below this the division would blow tiny steps up; a near-frozen game freezes the tweens too.
constexpr float kMinTimeScale = 0.01f;

float Unscale(float scaledStep) {
    float scale = engine::Time::timeScale;
    return scale < kMinTimeScale ? 0.0f : scaledStep / scale;
}

}  // namespace

float TimeUtils::UnscaledDeltaTime() { return Unscale(engine::Time::deltaTime); }

float TimeUtils::FixedUnscaledDeltaTime() { return Unscale(engine::Time::fixedDeltaTime); }
