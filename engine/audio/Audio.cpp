#include "engine/audio/Audio.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/LiveList.h"
#include "engine/io/Registry.h"

namespace engine {
namespace {

// A sound played over its source's clip until it ends.
struct OneShot {
    Ref<AudioSource> owner;
    std::shared_ptr<const AudioClip> clip;
    size_t playhead = 0;
    float volumeScale = 1;
    float mixedGain = -1;
};

// More sounds at once than a match plays: the first burst of them allocates nothing.
constexpr size_t kOneShotRoom = 64;

// The mixer of one engine.
struct Mixer : EngineState {
    Mixer() { oneShots.reserve(kOneShotRoom); }
    AudioOutput* output = nullptr;
    bool muted = false;
    std::vector<OneShot> oneShots;
    std::vector<float> scratch;
    double owedFrames = 0;  // fractions of a frame not yet mixed without an output
};

Mixer& S() { return State<Mixer>(); }

// A mix never takes more than this at once (a long stall is not made up for).
constexpr size_t kMaxFramesPerMix = Audio::kSampleRate / 4;

// Adds clip samples from playhead on into out (when given) at a gain that moves linearly from g0
// to g1 over the frames; returns the new playhead. Looping clips wrap; others stop at their end.
size_t AddClip(float* out, size_t frames, const AudioClip& clip, size_t playhead, bool loop, float g0, float g1) {
    const size_t n = clip.frames();
    if (n == 0) return playhead;
    if (!out) {
        // Nothing to write: where the loop below would leave the playhead, in one step.
        if (loop) return ((playhead >= n ? 0 : playhead) + frames) % n;
        return frames == 0 ? playhead : std::min(playhead + frames, n);
    }
    const float step = frames > 1 ? (g1 - g0) / float(frames) : 0;
    const std::vector<float>& samples = clip.samples();
    for (size_t i = 0; i < frames; ++i) {
        if (playhead >= n) {
            if (!loop) return n;
            playhead = 0;
        }
        out[i] += samples[playhead] * (g0 + step * float(i));
        ++playhead;
    }
    return loop && playhead >= n ? 0 : playhead;
}

// A gain change is spread over the frames of one mix, so a tween moving the volume every frame
// is heard as a smooth ramp, not as steps.
float RampFrom(float& mixedGain, float target) {
    float from = mixedGain < 0 ? target : mixedGain;
    mixedGain = target;
    return from;
}

}  // namespace

AudioClip::AudioClip(std::string clipName, std::vector<float> samples)
    : name(std::move(clipName)), frames_(samples.size()), samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string clipName, size_t frames, std::function<std::vector<float>()> make)
    : name(std::move(clipName)), frames_(frames), make_(std::move(make)) {}

const std::vector<float>& AudioClip::samples() const {
    std::call_once(once_, [this] {
        if (!make_) return;
        samples_ = make_();
        make_ = nullptr;
        // A maker that breaks its promise must not let the mixer read past the end.
        assert(samples_.size() == frames_ && "a clip's maker gave another length than it promised");
        samples_.resize(frames_, 0.0f);
    });
    return samples_;
}

double AudioClip::length() const { return double(frames_) / Audio::kSampleRate; }

void AudioSource::Play() {
    playhead = 0;
    mixedGain = -1;
    playing = clip != nullptr;
}

void AudioSource::Stop() {
    playing = false;
    playhead = 0;
    auto& shots = S().oneShots;
    std::erase_if(shots, [this](const OneShot& s) { return s.owner.get() == this; });
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> sound, float volumeScale) {
    if (!sound || !isActiveAndEnabled()) return;
    S().oneShots.push_back({.owner = this, .clip = std::move(sound), .volumeScale = volumeScale});
}

bool AudioSource::isPlaying() const {
    if (playing) return true;
    for (const OneShot& s : S().oneShots)
        if (s.owner.get() == this) return true;
    return false;
}

double AudioSource::time() const { return playing ? double(playhead) / Audio::kSampleRate : 0; }

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnEnable() { LiveList<AudioSource>::Add(this); }

void AudioSource::OnDisable() {
    Stop();
    LiveList<AudioSource>::Remove(this);
}

void Audio::Mix(float* out, size_t frames) {
    Mixer& s = S();
    if (out) std::fill(out, out + frames, 0.0f);
    const float master = s.muted ? 0.0f : 1.0f;
    for (AudioSource* src : LiveList<AudioSource>::All()) {
        if (!src->playing || !src->clip) continue;
        float g = std::clamp(src->volume, 0.0f, 1.0f) * master;
        float from = RampFrom(src->mixedGain, g);
        src->playhead = AddClip(out, frames, *src->clip, src->playhead, src->loop, from, g);
        if (!src->loop && src->playhead >= src->clip->frames()) src->Stop();
    }
    for (OneShot& shot : s.oneShots) {
        AudioSource* src = shot.owner.get();
        if (!src || !src->isActiveAndEnabled()) {
            shot.clip = nullptr;
            continue;
        }
        float g = std::clamp(src->volume * shot.volumeScale, 0.0f, 1.0f) * master;
        float from = RampFrom(shot.mixedGain, g);
        shot.playhead = AddClip(out, frames, *shot.clip, shot.playhead, false, from, g);
        if (shot.playhead >= shot.clip->frames()) shot.clip = nullptr;
    }
    std::erase_if(s.oneShots, [](const OneShot& shot) { return !shot.clip; });
    if (out)
        for (size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

size_t Audio::FramesForSeconds(double seconds) {
    Mixer& s = S();
    s.owedFrames += std::max(0.0, seconds) * kSampleRate;
    double whole = std::floor(s.owedFrames);
    s.owedFrames -= whole;
    return std::min(size_t(whole), kMaxFramesPerMix);
}

void Audio::Install(Engine& engine) {
    engine.AddHook(Phase::EndOfFrame, [](float dt) {
        Mixer& s = S();
        if (!s.output) {
            Mix(nullptr, FramesForSeconds(dt));
            return;
        }
        size_t frames = std::min(s.output->FramesWanted(), kMaxFramesPerMix);
        if (frames == 0) return;
        s.scratch.resize(std::max(s.scratch.size(), frames));
        Mix(s.scratch.data(), frames);
        s.output->Write(s.scratch.data(), frames);
    });
}

void Audio::SetOutput(AudioOutput* output) { S().output = output; }
bool Audio::hasOutput() { return S().output != nullptr; }
void Audio::SetMuted(bool muted) { S().muted = muted; }
bool Audio::muted() { return S().muted; }

void RegisterAudioTypes() {
    RegisterComponent<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
