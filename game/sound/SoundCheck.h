#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The sound sandbox: plays each of its sources once, in order, naming it on screen, then fades the
// battle loop in, holds it and fades it out, as a match does. For listening and for recordings.
class SoundCheck : public engine::Component {
public:
    std::vector<engine::Ref<engine::AudioSource>> sounds;
    engine::Ref<engine::AudioSource> battleLoop;
    engine::Ref<engine::Text> label;
    float gap = 0.5f;        // seconds of silence after each sound
    float loopVolume = 0.3f;
    float loopFadeIn = 1.5f;
    float loopHold = 3;
    float loopFadeOut = 1.2f;
    bool quitWhenDone = false;

    void Start() override;

private:
    engine::Routine PlayAll();
    void Show(const std::string& what);
};
