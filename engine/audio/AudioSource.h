#pragma once
#include "engine/core/Component.h"

namespace engine {

// A sound emitter; the game only drives its volume (there is no audio output yet).
class AudioSource : public Component {
public:
    float volume = 1;
    bool loop = false;
    bool isPlaying = false;
    void Play() { isPlaying = true; }
    void Stop() { isPlaying = false; }
};

}  // namespace engine
