#pragma once
#include <cstddef>

namespace engine {

class Engine;

// Where mixed sound goes, supplied by the platform layer (SDL's audio device in a window).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Mono samples the device can take now without running ahead of what it plays.
    virtual size_t FramesWanted() = 0;
    virtual void Write(const float* samples, size_t frames) = 0;
};

// The mixer: every frame it sums the playing sources (and their one-shots) at their volumes into
// the output. Without an output (headless, no device) nothing is heard, but playheads still move
// with the frame's real time, so a sound ends when it would have.
class Audio {
public:
    static constexpr int kSampleRate = 44100;

    static void Install(Engine& engine);
    // The platform sets its output for as long as it lives (null: none).
    static void SetOutput(AudioOutput* output);
    static bool hasOutput();

    // Master mute: sources keep playing unheard.
    static void SetMuted(bool muted);
    static bool muted();

    // Mixes `frames` samples of everything playing into out (overwritten), moving the playheads.
    // The frame hook calls it; tests call it directly. out may be null to move playheads only.
    static void Mix(float* out, size_t frames);
    // Frames mixed per second of real time when there is no output to ask.
    static size_t FramesForSeconds(double seconds);
};

// Registers AudioSource for scene files.
void RegisterAudioTypes();

}  // namespace engine
