#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/StickRig.h"

namespace engine {

struct PoseKey {
    float time = 0;
    StickPose pose;
};

// Keyframed stick-figure poses, blended linearly between keys.
class AnimationClip {
public:
    std::string name;
    float length = 1;  // seconds
    bool loop = true;
    std::vector<PoseKey> keys;  // sorted by time, within [0, length]

    // The pose at t seconds (wrapped when looping, held at the end otherwise).
    StickPose Sample(float t) const;
};

// The built-in clips, also reachable by name through Assets<AnimationClip>:
// Idle, Idle_Breathe, Idle_LookAround, Running, Attack, Death, Dance, Dance_Wave, Dance_Jump.
namespace StickClips {
// Makes them loadable by name through Assets. Built once per process and shared by every engine:
// never edit one.
void RegisterAll();
// A built-in clip by name, or null.
std::shared_ptr<const AnimationClip> Get(const std::string& name);
// Clip names of the variants of a state ("Idle" or "Dance"); the plain name comes first.
std::vector<std::string> Variants(const std::string& state);
}  // namespace StickClips

}  // namespace engine
