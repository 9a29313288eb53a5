#pragma once
// Game-controller rumble through SDL. Only engine/platform includes SDL.
#include <memory>

#include "engine/input/Rumble.h"

union SDL_Event;

namespace engine {

// Opens the first connected game controller that can rumble and follows plugs and unplugs.
// Installs itself as the Rumble backend while alive.
class SdlRumble : public RumbleBackend {
public:
    SdlRumble();
    ~SdlRumble() override;
    SdlRumble(const SdlRumble&) = delete;
    SdlRumble& operator=(const SdlRumble&) = delete;

    // Controller added and removed events; everything else is ignored.
    void Handle(const SDL_Event& event);

    bool CanRumble() const override;
    void Play(float lowFrequency, float highFrequency, int milliseconds) override;

private:
    void OpenFirst();
    void Close();

    bool started_ = false;      // the controller subsystem is up
    void* controller_ = nullptr;  // SDL_GameController*
};

}  // namespace engine
