/*
 * Draws random values from the four-word state in the current engine's Context: InitState fills it
 * from a seed and NextUInt advances it. The other methods build on NextUInt, so results depend on
 * the order of calls.
 */
#include "engine/core/Random.h"

#include "engine/core/Context.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint64_t seed) {
    uint32_t* st = Current().random;
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    st[0] = uint32_t(a);
    st[1] = uint32_t(a >> 32);
    st[2] = uint32_t(b);
    st[3] = uint32_t(b >> 32);
    // An all-zero state would stay zero forever, since shifts, xors and rotations can't set a bit.
    if ((st[0] | st[1] | st[2] | st[3]) == 0) st[0] = 1;
}

uint32_t Random::NextUInt() {
    uint32_t* st = Current().random;
    uint32_t result = Rotl(st[1] * 5, 7) * 9;
    uint32_t t = st[1] << 9;
    st[2] ^= st[0];
    st[3] ^= st[1];
    st[1] ^= st[2];
    st[0] ^= st[3];
    st[2] ^= t;
    st[3] = Rotl(st[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // 64-bit arithmetic holds even the full int span. For Range(0, 10) a draw of 0x80000000 gives
    // 5.
    uint64_t span = uint64_t(int64_t(maxExclusive) - minInclusive);
    // Multiply-shift keeps the bias below 2^-32 per value without a rejection loop.
    uint64_t r = (uint64_t(NextUInt()) * span) >> 32;
    return int(int64_t(minInclusive) + int64_t(r));
}

// Keeps 24 bits, which a float holds exactly; dividing by 2^24 - 1 makes 1 reachable.
float Random::value() { return float(NextUInt() >> 8) / float((1u << 24) - 1); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

glm::vec2 Random::insideUnitCircle() {
    float a = Range(0.0f, 6.2831853f);
    // Area grows with the square of the radius, so without the root points would crowd the centre.
    float r = std::sqrt(value());
    return {r * std::cos(a), r * std::sin(a)};
}

glm::vec3 Random::onUnitSphere() {
    // Equal steps of z cover equal areas of the sphere, so the poles aren't favoured.
    float z = Range(-1.0f, 1.0f);
    float a = Range(0.0f, 6.2831853f);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

glm::vec3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

}  // namespace engine
