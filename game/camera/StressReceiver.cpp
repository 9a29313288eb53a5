/*
 * Turns trauma into a noisy offset that is swapped for a new one each frame and taken off at the
 * end. Shake routines may overlap: they share the trauma and the last applied offsets, so each
 * replaces what the previous one applied instead of adding to it.
 */
#include "game/camera/StressReceiver.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/noise.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {
constexpr float kTimeFactor = 25;
}  // namespace

// The lane selects a separate track through the 2D noise, so the axes move independently. Time is
// scaled as a double and narrowed only afterwards.
float StressReceiver::Noise(int lane, double time) {
    float n = glm::perlin(glm::vec2(float(lane), float(time * kTimeFactor)));
    return std::clamp(0.5f * (n + 1), 0.0f, 1.0f);
}

void StressReceiver::InduceStress(float Stress) {
    _trauma = std::clamp(_trauma + Stress, 0.0f, 1.0f);
    StartRoutine(ApplyShake());
}

engine::Routine StressReceiver::ApplyShake() {
    for (;;) {
        // No trauma is no shake, whatever the exponent (0 ^ 0 would shake for ever).
        float shake = _trauma > 0 ? std::pow(_trauma, TraumaExponent) : 0.0f;
        if (!(shake > 0)) break;
        glm::vec3 previousPosition = _lastPosition, previousRotation = _lastRotation;
        double t = engine::Time::time;
        // Maps the noise from 0..1 back to -1..1 so the shake swings both ways; lanes 0 to 2 move,
        // 3 to 5 turn.
        auto lane = [t](int k) { return 2 * Noise(k, t) - 1; };
        // With trauma 0.5 and exponent 2 the shake is 0.25, so an axis maximum of 0.75 gives at
        // most 0.1875.
        _lastPosition = glm::vec3(MaximumTranslationShake.x * lane(0), MaximumTranslationShake.y * lane(1),
                                  MaximumTranslationShake.z * lane(2)) * shake;
        _lastRotation = glm::vec3(MaximumAngularShake.x * lane(3), MaximumAngularShake.y * lane(4),
                                  MaximumAngularShake.z * lane(5)) * shake;
        engine::Transform& tr = transform();
        tr.SetLocalPosition(tr.localPosition() + _lastPosition - previousPosition);
        tr.SetLocalEulerAngles(tr.localEulerAngles() + _lastRotation - previousRotation);
        _trauma = std::clamp(_trauma - float(engine::Time::deltaTime), 0.0f, 1.0f);
        co_await engine::WaitForEndOfFrame();
    }
    RemoveOffsets();
}

void StressReceiver::RemoveOffsets() {
    // The offsets are zeroed after removal, so a second call, from another ending routine or from
    // OnDisable, changes nothing.
    if (_lastPosition == glm::vec3(0) && _lastRotation == glm::vec3(0)) return;
    engine::Transform& tr = transform();
    tr.SetLocalPosition(tr.localPosition() - _lastPosition);
    tr.SetLocalEulerAngles(tr.localEulerAngles() - _lastRotation);
    _lastPosition = _lastRotation = glm::vec3(0);
}

void StressReceiver::OnDisable() { RemoveOffsets(); }
