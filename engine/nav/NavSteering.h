#pragma once
// Internal: the rules both motion qualities share, so a crowd agent and a corridor follower brake and
// measure their way alike.
#include <algorithm>
#include <cmath>

#include <DetourNavMeshQuery.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A crawl at least while short of the stopping point, so an agent always gets there.
inline constexpr float kCrawlSpeed = 0.5f;

// With autoBraking, no faster than lets the agent halt stoppingDistance short of its path's end at
// its acceleration.
inline float BrakingSpeed(float speed, float acceleration, float stoppingDistance, bool autoBraking, float remaining) {
    if (!autoBraking || !std::isfinite(remaining)) return speed;
    const float left = std::max(0.0f, remaining - stoppingDistance);
    return std::min(speed, std::max(kCrawlSpeed, std::sqrt(2 * acceleration * left)));
}

// Length of the straightened path from `from` through the corners to `end`, the path's real end
// (only the first few corners are looked up, so they may stop short of it).
inline float AlongCorners(const glm::vec3& from, const float* corners, const unsigned char* flags, int n, const float* end) {
    float d = 0;
    glm::vec3 prev = from;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 c(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
        d += glm::length(c - prev);
        prev = c;
    }
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) d += glm::length(glm::vec3(end[0], end[1], end[2]) - prev);
    return d;
}

}  // namespace engine
