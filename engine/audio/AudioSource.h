#pragma once
#include <cstddef>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// A sound emitter. What it plays is mixed each frame at its current volume, so a volume tween is
// heard as it runs; the master mute silences every source. Disabling it stops it.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;  // shared, never written through
    float volume = 1;  // 0..1, read every mix
    bool loop = false;
    bool playOnAwake = false;

    // Plays the clip from its start (again, when it is already playing).
    void Play();
    void Stop();
    // Plays another sound over this one, at volume × volumeScale, until it ends; the source's
    // later volume changes apply to it too. Stop ends these as well.
    void PlayOneShot(std::shared_ptr<const AudioClip> sound, float volumeScale = 1);
    bool isPlaying() const;
    // Seconds into the clip (0 when stopped).
    double time() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Internal, for the mixer: the clip's playhead in samples.
    size_t playhead = 0;
    bool playing = false;
    float mixedGain = -1;  // the gain the last mix ended on (-1: none yet)
};

}  // namespace engine
