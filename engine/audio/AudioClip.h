#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A sound: mono samples in [-1, 1] at Audio::kSampleRate, never changed once made, so sources and
// engines may share it. Scene files name clips like other assets (Assets<AudioClip>). Its length is
// known when it is made; a made-up clip's samples may wait for their first read, so a run that is
// never heard (headless) never makes them.
class AudioClip {
public:
    std::string name;

    AudioClip() = default;
    AudioClip(std::string clipName, std::vector<float> samples);
    // `frames` samples made by `make` at the first read; make must give exactly that many.
    AudioClip(std::string clipName, size_t frames, std::function<std::vector<float>()> make);

    size_t frames() const { return frames_; }
    // Makes them first when they wait for it. Safe from several threads.
    const std::vector<float>& samples() const;
    double length() const;  // seconds

private:
    size_t frames_ = 0;
    mutable std::once_flag once_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::vector<float> samples_;
};

}  // namespace engine
