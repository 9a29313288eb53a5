/*
 * Blends poses and converts joint angles into the ten segments of the figure by forward
 * kinematics. Each bone's rotation is its parent's times its own, so a turn of the hips carries
 * the whole body while a turn of the spine moves only the head and arms.
 */
#include "engine/anim/StickRig.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

glm::quat Rot(const glm::vec3& deg) { return glm::quat(glm::radians(deg)); }

}  // namespace

// Angles are blended as plain numbers, with no shortest way round: halfway from 350 to 10 degrees
// is 180.
StickPose StickPose::Lerp(const StickPose& a, const StickPose& b, float t) {
    StickPose p;
    p.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * t;
    for (int i = 0; i < kBoneCount; ++i) p.angles[i] = a.angles[i] + (b.angles[i] - a.angles[i]) * t;
    return p;
}

void StickRig::ComputeSegments(const StickPose& pose, StickSegment out[kSegments]) const {
    const glm::vec3 up(0, 1, 0), down(0, -1, 0);
    glm::quat hips = Rot(pose[Bone::Hips]);
    glm::vec3 hipsPos = glm::vec3(0, hipHeight, 0) + pose.hipsOffset;
    glm::quat spine = hips * Rot(pose[Bone::Spine]);
    glm::vec3 neck = hipsPos + spine * (up * spineLength);
    glm::quat head = spine * Rot(pose[Bone::Head]);
    out[0] = {hipsPos, neck, bodyRadius};
    // The centre sits 0.208 above the neck by default, leaving a gap of 0.048 below the sphere.
    glm::vec3 headCentre = neck + head * (up * (headRadius * 1.3f));
    out[1] = {headCentre, headCentre, headRadius};

    // Fills slot and slot + 1, so the calls with 2, 4, 6 and 8 complete the array after the spine
    // and head. The lower bone starts at the joint and inherits the upper bone's turn.
    auto limb = [&](int slot, const glm::quat& parent, const glm::vec3& root, Bone upper, Bone lower, float l1, float l2) {
        glm::quat q1 = parent * Rot(pose[upper]);
        glm::vec3 joint = root + q1 * (down * l1);
        glm::quat q2 = q1 * Rot(pose[lower]);
        glm::vec3 end = joint + q2 * (down * l2);
        out[slot] = {root, joint, limbRadius};
        out[slot + 1] = {joint, end, limbRadius};
    };
    glm::vec3 shoulderL = neck + spine * glm::vec3(-shoulderWidth, -0.04f, 0);
    glm::vec3 shoulderR = neck + spine * glm::vec3(shoulderWidth, -0.04f, 0);
    limb(2, spine, shoulderL, Bone::UpperArmL, Bone::LowerArmL, upperArm, lowerArm);
    limb(4, spine, shoulderR, Bone::UpperArmR, Bone::LowerArmR, upperArm, lowerArm);
    // Legs hang from the hips, not the spine. At rest they end at 0.95 - 0.47 - 0.47 = 0.01 above
    // the ground.
    limb(6, hips, hipsPos + hips * glm::vec3(-hipWidth, 0, 0), Bone::UpperLegL, Bone::LowerLegL, upperLeg, lowerLeg);
    limb(8, hips, hipsPos + hips * glm::vec3(hipWidth, 0, 0), Bone::UpperLegR, Bone::LowerLegR, upperLeg, lowerLeg);
}

}  // namespace engine
