#pragma once
// The stick figure: eleven bones, a pose of joint angles, and the capsules that draw it.
#include <array>

#include <glm/vec3.hpp>

namespace engine {

enum class Bone : int {
    Hips, Spine, Head, UpperArmL, LowerArmL, UpperArmR, LowerArmR, UpperLegL, LowerLegL, UpperLegR, LowerLegR, Count
};
constexpr int kBoneCount = int(Bone::Count);

// Joint angles in degrees (x pitch forward, y yaw, z roll) relative to the parent bone, plus a
// hips offset. The rest pose (all zero) stands upright with arms and legs hanging.
struct StickPose {
    glm::vec3 hipsOffset{0};
    std::array<glm::vec3, kBoneCount> angles{};

    glm::vec3& operator[](Bone b) { return angles[size_t(b)]; }
    const glm::vec3& operator[](Bone b) const { return angles[size_t(b)]; }
    // Channel-wise blend, t in [0, 1].
    static StickPose Lerp(const StickPose& a, const StickPose& b, float t);
};

// One drawn part in the figure's local space: a capsule from a to b (a sphere when a == b).
struct StickSegment {
    glm::vec3 a, b;
    float radius;
};

// Proportions, in metres of a figure about 1.9 tall standing on y = 0: chunky limbs and a big
// round head, so a figure a few pixels tall on a phone still reads as a body.
struct StickRig {
    float hipHeight = 0.95f;
    float hipWidth = 0.12f;
    float spineLength = 0.5f;
    float shoulderWidth = 0.2f;
    float headRadius = 0.2f;
    float upperArm = 0.3f, lowerArm = 0.3f;
    float upperLeg = 0.44f, lowerLeg = 0.44f;
    float limbRadius = 0.085f;
    float bodyRadius = 0.12f;

    // Segments: spine, head, then the two arms and the two legs (upper, lower).
    static constexpr int kSegments = 10;
    void ComputeSegments(const StickPose& pose, StickSegment out[kSegments]) const;
};

}  // namespace engine
