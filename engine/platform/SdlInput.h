#pragma once
// SDL event source for Input: mouse button 0 is pointer 0, touch fingers are pointers 1 and up,
// keys by their scancode. Only engine/platform includes SDL.
#include "engine/input/Input.h"

union SDL_Event;

namespace engine {

// The key of a key event (KeyCode::None for other events and keys the game does not know).
KeyCode SdlKey(const SDL_Event& event);

// Queues the pointer events of one SDL event; window and drawable sizes convert SDL's window
// coordinates (origin top-left) to drawable pixels with the origin bottom-left.
void SdlInputHandle(const SDL_Event& event, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

}  // namespace engine
