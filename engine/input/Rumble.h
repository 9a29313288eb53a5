#pragma once

namespace engine {

// A device that can rumble (a game controller), supplied by the platform layer.
class RumbleBackend {
public:
    virtual ~RumbleBackend() = default;
    // True while a connected device can rumble.
    virtual bool CanRumble() const = 0;
    // Motor strengths in 0..1 for the given time; replaces a rumble that is still running.
    virtual void Play(float lowFrequency, float highFrequency, int milliseconds) = 0;
};

// Rumble of the connected game controller, if any. Without a backend (headless, no controller)
// every call does nothing and CanRumble is false.
class Rumble {
public:
    static bool CanRumble();
    static void Play(float lowFrequency, float highFrequency, int milliseconds);
    // The platform layer sets its backend for as long as it lives (null: none).
    static void SetBackend(RumbleBackend* backend);
};

}  // namespace engine
