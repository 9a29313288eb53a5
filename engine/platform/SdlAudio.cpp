#include "engine/platform/SdlAudio.h"

#include <string>

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
// How far ahead of the device the mixer keeps the queue: enough to cover a slow frame, short
// enough that a sound follows its event closely.
constexpr double kQueueSeconds = 0.07;
// The ring between the mixer and the device holds far more than the mixer keeps ahead.
constexpr double kRingSeconds = 0.5;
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
    // A callback of ours rather than SDL's queue: for its queue SDL starts the device thread
    // with a 64 KB stack, which the program's thread-local storage alone outgrows, and the
    // device then fails to open.
    want.callback = &SdlAudio::Pull;
    want.userdata = this;
    ring_.assign(size_t(kRingSeconds * Audio::kSampleRate), 0.0f);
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
    SDL_LockAudioDevice(device_);
    size_t queued = count_;
    SDL_UnlockAudioDevice(device_);
    size_t target = size_t(kQueueSeconds * Audio::kSampleRate);
    return queued < target ? target - queued : 0;
}

void SdlAudio::Write(const float* samples, size_t frames) {
    SDL_LockAudioDevice(device_);
    const size_t n = ring_.size();
    if (frames > n - count_) frames = n - count_;  // the mixer keeps far less ahead; never reached in play
    for (size_t i = 0; i < frames; ++i) ring_[(head_ + count_ + i) % n] = samples[i];
    count_ += frames;
    SDL_UnlockAudioDevice(device_);
}

// On the device's thread, with the device locked: what the mixer has written, then silence.
void SdlAudio::Pull(void* self, uint8_t* stream, int len) {
    auto* a = static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t want = size_t(len) / sizeof(float), n = a->ring_.size();
    const size_t take = want < a->count_ ? want : a->count_;
    for (size_t i = 0; i < take; ++i) out[i] = a->ring_[(a->head_ + i) % n];
    for (size_t i = take; i < want; ++i) out[i] = 0;
    a->head_ = (a->head_ + take) % n;
    a->count_ -= take;
}

}  // namespace engine
