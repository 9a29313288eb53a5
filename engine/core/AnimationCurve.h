#pragma once
#include <memory>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A float curve of Hermite segments between keys. Outside the keys it holds the end values; the
// value itself is never clamped. Copies share the keys until one is changed, so handing a curve to
// a routine by value allocates nothing.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float t) const;
    const std::vector<Keyframe>& keys() const;
    void AddKey(const Keyframe& k);
    int length() const { return int(keys().size()); }

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

private:
    std::shared_ptr<const std::vector<Keyframe>> keys_;  // sorted by time; null when there are none
};

}  // namespace engine
