#include "engine/platform/SdlAudio.h"

#include <string>

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
// How far ahead of the device the mixer keeps the queue: enough to cover a slow frame, short
// enough that a sound follows its event closely.
constexpr double kQueueSeconds = 0.07;
}  // namespace

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("audio: no sound (") + SDL_GetError() + ")");
        return;
    }
    started_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = Audio::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the frame loop: no audio thread of ours
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Info(std::string("audio: no output device, no sound (") + SDL_GetError() + ")");
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
    Audio::SetOutput(this);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("audio: ") + (driver ? driver : "?") + " device, " + std::to_string(have.freq) + " Hz mono");
}

SdlAudio::~SdlAudio() {
    if (device_) {
        Audio::SetOutput(nullptr);
        SDL_CloseAudioDevice(device_);
    }
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

size_t SdlAudio::FramesWanted() {
    size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
    size_t target = size_t(kQueueSeconds * Audio::kSampleRate);
    return queued < target ? target - queued : 0;
}

void SdlAudio::Write(const float* samples, size_t frames) {
    if (SDL_QueueAudio(device_, samples, Uint32(frames * sizeof(float))) != 0)
        Log::Warning(std::string("audio: the device refuses sound: ") + SDL_GetError());
}

}  // namespace engine
