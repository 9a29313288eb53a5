#include "game/sound/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/io/Application.h"
#include "engine/io/Assets.h"

namespace GameSounds {
namespace {

constexpr double kRate = engine::Audio::kSampleRate;
constexpr double kTau = 6.283185307179586;

enum class Wave { Sine, Triangle, Soft };  // Soft: a square's first three odd harmonics

double Oscillator(Wave w, double phase) {
    switch (w) {
        case Wave::Sine: return std::sin(phase);
        case Wave::Triangle: return 2 / 3.14159265358979 * std::asin(std::sin(phase));
        case Wave::Soft: return (std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5) * 0.85;
    }
    return 0;
}

// One note: a pitch gliding exponentially from f0 to f1, a short attack, an exponential decay with
// time constant `decay`, and a fade over the last 4 ms so it never ends on a click.
struct Note {
    double at = 0, length = 0.1;
    double f0 = 440, f1 = 440;
    double amp = 0.3;
    Wave wave = Wave::Sine;
    double attack = 0.004, decay = 1e9;
};

// What a recipe writes into: the samples, or when only measuring, how many there will be (the
// same count, with no sample computed).
class Clip {
public:
    Clip(double seconds, bool wraps, bool measure)
        : size_(size_t(seconds * kRate)), wraps_(wraps), measure_(measure) {
        if (!measure_) samples_.assign(size_, 0.0f);
    }

    // Notes past the end of a looping clip wrap round to its start, so the loop has no seam.
    void Add(const Note& n) {
        const size_t start = size_t(n.at * kRate), count = size_t(n.length * kRate);
        if (Measured(start, count)) return;
        const double release = 0.004;
        double phase = 0;
        for (size_t i = 0; i < count; ++i) {
            double t = double(i) / kRate;
            double f = n.f0 * std::pow(n.f1 / n.f0, t / n.length);
            phase += kTau * f / kRate;
            double env = std::min(1.0, t / n.attack) * std::exp(-t / n.decay) * std::min(1.0, (n.length - t) / release);
            Put(start + i, n.amp * env * Oscillator(n.wave, phase));
        }
    }
    // A burst of noise, high-passed when `bright` (differences of white noise): hats and clicks.
    void Noise(double at, double length, double amp, double decay, bool bright) {
        const size_t start = size_t(at * kRate), count = size_t(length * kRate);
        if (Measured(start, count)) return;
        double last = 0;
        for (size_t i = 0; i < count; ++i) {
            double t = double(i) / kRate, white = NextNoise();
            double v = bright ? (white - last) * 0.5 : white;
            last = white;
            Put(start + i, amp * v * std::exp(-t / decay) * std::min(1.0, (length - t) / 0.002));
        }
    }
    size_t size() const { return measure_ ? size_ : samples_.size(); }
    std::vector<float> Take() { return std::move(samples_); }

private:
    // When measuring, grows the count as Put would grow the samples and says so.
    bool Measured(size_t start, size_t count) {
        if (!measure_) return false;
        if (!wraps_ && count > 0) size_ = std::max(size_, start + count);
        return true;
    }
    // A clip that does not loop grows to hold its last note's tail.
    void Put(size_t i, double v) {
        if (wraps_) i %= samples_.size();
        else if (i >= samples_.size()) samples_.resize(i + 1, 0.0f);
        samples_[i] += float(v);
    }
    // A fixed generator of our own: the game's shared random source is not touched, so sounds
    // never change a seed's match.
    double NextNoise() {
        noise_ = noise_ * 6364136223846793005ull + 1442695040888963407ull;
        return double(noise_ >> 11) / double(1ull << 53) * 2 - 1;
    }

    std::vector<float> samples_;
    size_t size_;  // while measuring
    bool wraps_;
    bool measure_;
    uint64_t noise_ = 0x9E3779B97F4A7C15ull;
};

// A two-step rising pop: a stickman joins the player's snake.
Clip Link(bool measure) {
    Clip c(0.16, false, measure);
    c.Add({.at = 0, .length = 0.07, .f0 = 880, .f1 = 990, .amp = 0.32, .wave = Wave::Triangle, .decay = 0.05});
    c.Add({.at = 0.05, .length = 0.11, .f0 = 1320, .f1 = 1480, .amp = 0.28, .wave = Wave::Triangle, .decay = 0.06});
    return c;
}

// A falling growl over a thump: a snake is out.
Clip Eliminated(bool measure) {
    Clip c(0.75, false, measure);
    c.Add({.at = 0, .length = 0.7, .f0 = 420, .f1 = 90, .amp = 0.34, .wave = Wave::Soft, .decay = 0.35});
    c.Add({.at = 0, .length = 0.25, .f0 = 120, .f1 = 45, .amp = 0.5, .wave = Wave::Sine, .decay = 0.09});
    c.Noise(0, 0.2, 0.18, 0.05, false);
    return c;
}

// "3", "2", "1": a short mid beep each.
Clip Countdown(bool measure) {
    Clip c(0.2, false, measure);
    c.Add({.at = 0, .length = 0.2, .f0 = 660, .f1 = 660, .amp = 0.3, .wave = Wave::Sine, .decay = 0.12});
    c.Add({.at = 0, .length = 0.2, .f0 = 1320, .f1 = 1320, .amp = 0.08, .wave = Wave::Sine, .decay = 0.06});
    return c;
}

// The battle starts: the countdown's beep an octave up, held longer.
Clip Go(bool measure) {
    Clip c(0.45, false, measure);
    c.Add({.at = 0, .length = 0.45, .f0 = 1320, .f1 = 1320, .amp = 0.3, .wave = Wave::Sine, .decay = 0.25});
    c.Add({.at = 0, .length = 0.45, .f0 = 990, .f1 = 990, .amp = 0.16, .wave = Wave::Triangle, .decay = 0.25});
    return c;
}

// A dry wooden tick for each of a segment's last three seconds.
Clip Tick(bool measure) {
    Clip c(0.06, false, measure);
    c.Add({.at = 0, .length = 0.06, .f0 = 1900, .f1 = 1500, .amp = 0.4, .wave = Wave::Sine, .decay = 0.012});
    c.Noise(0, 0.015, 0.25, 0.004, true);
    return c;
}

// A rising major arpeggio that rings out.
Clip Win(bool measure) {
    Clip c(1.3, false, measure);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) {
        double length = i == 3 ? 0.9 : 0.3;
        c.Add({.at = 0.11 * i, .length = length, .f0 = notes[i], .f1 = notes[i], .amp = 0.24, .wave = Wave::Triangle,
               .decay = i == 3 ? 0.4 : 0.15});
    }
    return c;
}

// A slow falling line ending low and flat.
Clip Lose(bool measure) {
    Clip c(1.5, false, measure);
    const double notes[] = {392.0, 349.23, 311.13, 246.94};
    for (int i = 0; i < 4; ++i) {
        double length = i == 3 ? 0.85 : 0.3;
        c.Add({.at = 0.22 * i, .length = length, .f0 = notes[i], .f1 = i == 3 ? notes[i] * 0.97 : notes[i], .amp = 0.26,
               .wave = Wave::Soft, .decay = i == 3 ? 0.45 : 0.18});
    }
    return c;
}

// Two bars at 120 beats a minute: a soft kick on each beat, a plucked bass line, a quiet hat on
// the off-beats. Meant to sit low under everything else; it loops without a seam.
Clip BattleLoop(bool measure) {
    const double beat = 0.5;
    Clip c(8 * beat, true, measure);
    const double bass[] = {82.41, 82.41, 98.0, 110.0, 82.41, 82.41, 123.47, 110.0};
    for (int i = 0; i < 8; ++i) {
        double t = i * beat;
        c.Add({.at = t, .length = 0.16, .f0 = 130, .f1 = 48, .amp = 0.55, .wave = Wave::Sine, .decay = 0.07});
        c.Add({.at = t, .length = 0.42, .f0 = bass[i], .f1 = bass[i], .amp = 0.3, .wave = Wave::Soft, .decay = 0.16});
        c.Add({.at = t + beat / 2, .length = 0.2, .f0 = bass[i] * 2, .f1 = bass[i] * 2, .amp = 0.12, .wave = Wave::Triangle,
               .decay = 0.08});
        c.Noise(t + beat / 2, 0.05, 0.22, 0.015, true);
    }
    return c;
}

struct Recipe {
    const char* name;
    Clip (*make)(bool measure);
};
constexpr Recipe kRecipes[] = {{"Link", Link}, {"Eliminated", Eliminated}, {"Countdown", Countdown}, {"Go", Go},
                               {"Tick", Tick},  {"Win", Win},               {"Lose", Lose},           {"BattleLoop", BattleLoop}};

}  // namespace

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Recipe& r : kRecipes) n.push_back(r.name);
        return n;
    }();
    return names;
}

std::shared_ptr<engine::AudioClip> Make(const std::string& name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) {
            auto make = r.make;
            auto clip = std::make_shared<engine::AudioClip>(name, make(true).size(), [make] { return make(false).Take(); });
            // A window may be heard from its first frame: its sounds are made now, while the scene
            // loads, not in the frame that first plays them.
            if (!engine::Application::isHeadless) clip->samples();
            return clip;
        }
    return nullptr;
}

void Register() { engine::Assets::SetLoader<engine::AudioClip>(Make); }

}  // namespace GameSounds
