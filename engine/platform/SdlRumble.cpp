/*
 * Keeps at most one rumbling game controller open and plays the Rumble backend's effects on it.
 * The constructor starts SDL's controller subsystem and looks for a pad, Handle replaces it as
 * pads come and go, and Play does nothing while none is attached. If the subsystem fails to start,
 * started_ stays false and the object is never installed.
 */
#include "engine/platform/SdlRumble.h"

#include <string>

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
SDL_GameController* Pad(void* p) { return static_cast<SDL_GameController*>(p); }
}  // namespace

SdlRumble::SdlRumble() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info(std::string("haptics: no game controller support: ") + SDL_GetError());
        return;
    }
    started_ = true;
    OpenFirst();
    Rumble::SetBackend(this);
}

// The backend is withdrawn before the pad closes, and the pad closes while its subsystem is still
// up.
SdlRumble::~SdlRumble() {
    if (!started_) return;
    Rumble::SetBackend(nullptr);
    Close();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Stops at the first pad with rumble; a pad without it is closed again at once.
void SdlRumble::OpenFirst() {
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) continue;
        if (SDL_GameControllerHasRumble(pad)) {
            controller_ = pad;
            Log::Info(std::string("haptics: rumble on controller ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
        } else {
            SDL_GameControllerClose(pad);
        }
    }
}

void SdlRumble::Close() {
    if (controller_) SDL_GameControllerClose(Pad(controller_));
    controller_ = nullptr;
}

void SdlRumble::Handle(const SDL_Event& ev) {
    if (!started_) return;
    if (ev.type == SDL_CONTROLLERDEVICEADDED && !controller_) {
        OpenFirst();
    } else if (ev.type == SDL_CONTROLLERDEVICEREMOVED && controller_) {
        SDL_Joystick* joy = SDL_GameControllerGetJoystick(Pad(controller_));
        // A removal event carries an instance id, not a device index, so unplugging another pad
        // leaves this one open.
        if (joy && SDL_JoystickInstanceID(joy) == ev.cdevice.which) {
            Close();
            OpenFirst();  // another pad may still be there
        }
    }
}

bool SdlRumble::CanRumble() const { return controller_ && SDL_GameControllerGetAttached(Pad(controller_)); }

void SdlRumble::Play(float lowFrequency, float highFrequency, int milliseconds) {
    if (!CanRumble()) return;
    // Strengths run from 0 to 1 and map to SDL's 16-bit range: 0.5 becomes 32767.
    SDL_GameControllerRumble(Pad(controller_), Uint16(lowFrequency * 0xFFFF), Uint16(highFrequency * 0xFFFF), Uint32(milliseconds));
}

}  // namespace engine
