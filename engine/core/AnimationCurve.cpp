/*
 * Evaluates a curve through time-sorted keys, holding the end values outside their range. The keys
 * sit in a shared vector that is replaced rather than changed. A null keys_ stands for an empty
 * curve, so a vector that exists has at least one key and Evaluate may read its front and back.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    if (!keys.empty()) keys_ = std::make_shared<const std::vector<Keyframe>>(std::move(keys));
}

const std::vector<Keyframe>& AnimationCurve::keys() const {
    static const std::vector<Keyframe> none;
    return keys_ ? *keys_ : none;
}

void AnimationCurve::AddKey(const Keyframe& k) {
    // Copy on write: other copies keep the keys they had.
    auto next = std::make_shared<std::vector<Keyframe>>(keys());
    // upper_bound puts the key after those of equal time, matching the constructor's stable sort.
    auto it = std::upper_bound(next->begin(), next->end(), k.time, [](float t, const Keyframe& x) { return t < x.time; });
    next->insert(it, k);
    keys_ = std::move(next);
}

float AnimationCurve::Evaluate(float t) const {
    if (!keys_) return 0;
    const std::vector<Keyframe>& keys = *keys_;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // t lies strictly between the end times here, so a later key exists and so does one before it.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;  // stepped key
    float u = (t - a.time) / dt, u2 = u * u, u3 = u2 * u;
    // Cubic Hermite weights. Tangents are slopes per unit of time, hence the dt factors.
    // EaseInOut(0, 0, 2, 10) at t = 0.5 has u = 0.25 and h01 = 0.15625, giving 1.5625.
    float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero; with slope 0 the curve steps from v0 to v1 just after t0.
    float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) { return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}}); }

}  // namespace engine
