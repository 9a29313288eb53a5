#pragma once
// The audio device through SDL. Only engine/platform includes SDL.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

// Opens the default output device (mono, 32-bit float) and installs itself as the mixer's output
// while alive. Without a device it logs one line and the game stays silent.
class SdlAudio : public AudioOutput {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    size_t FramesWanted() override;
    void Write(const float* samples, size_t frames) override;

private:
    static void Pull(void* self, uint8_t* stream, int len);

    uint32_t device_ = 0;  // SDL_AudioDeviceID; 0: none
    bool started_ = false;
    // Written by the frame loop, read by the device's thread; both under the device's lock.
    std::vector<float> ring_;
    size_t head_ = 0, count_ = 0;
};

}  // namespace engine
