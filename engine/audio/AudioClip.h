#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound: mono samples in [-1, 1] at Audio::kSampleRate, never changed once made, so sources and
// engines may share it. Scene files name clips like other assets (Assets<AudioClip>).
struct AudioClip {
    std::string name;
    std::vector<float> samples;

    double length() const;  // seconds
};

}  // namespace engine
