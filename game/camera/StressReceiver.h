#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// Shakes its object (the camera, typically) by a trauma value: stress raises the trauma, which falls
// by 1 per second of game time; while it lasts the object is displaced and turned by smooth noise.
// Only the change of the offset is applied each frame, so other motion of the object stays and
// nothing is left once the shake ends.
class StressReceiver : public engine::Component {
public:
    float TraumaExponent = 1;                                // shake = trauma ^ exponent
    glm::vec3 MaximumAngularShake{5, 5, 5};                  // degrees per axis at full shake
    glm::vec3 MaximumTranslationShake{0.75f, 0.75f, 0.75f};  // local units per axis at full shake

    // trauma = clamp(trauma + Stress, 0, 1), and one more shake routine.
    void InduceStress(float Stress);
    float trauma() const { return _trauma; }
    // The offsets applied now (zero when calm).
    glm::vec3 lastPosition() const { return _lastPosition; }
    glm::vec3 lastRotation() const { return _lastRotation; }

    // The noise of one lane at a game time, in 0..1.
    static float Noise(int lane, double time);

    // An object switched off mid-shake (its routines stop) takes its offsets back.
    void OnDisable() override;

private:
    engine::Routine ApplyShake();
    void RemoveOffsets();

    float _trauma = 0;
    glm::vec3 _lastPosition{0};
    glm::vec3 _lastRotation{0};
};
