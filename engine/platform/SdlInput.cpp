/*
 * Turns SDL mouse and touch events into queued pointer events, in drawable pixels with y pointing
 * up. Finger ids are mapped to small pointer numbers that last from the first event of a touch to
 * its release; other event types are ignored.
 */
#include "engine/platform/SdlInput.h"

#include <map>

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

namespace {
// SDL finger ids are arbitrary 64-bit values; pointers get small ids from 1 in arrival order.
int FingerPointer(SDL_FingerID id, bool release) {
    static std::map<SDL_FingerID, int> ids;
    auto it = ids.find(id);
    int pointer;
    if (it != ids.end()) {
        pointer = it->second;
    } else {
        // Finds the smallest free number: with 1 and 3 in use, a new finger gets 2.
        pointer = 1;
        for (bool taken = true; taken; ++pointer) {
            taken = false;
            for (auto& [f, p] : ids) taken |= p == pointer;
            if (!taken) break;
        }
        ids[id] = pointer;
    }
    // Erased only after the number is read, so the Up event carries the same pointer as its Down.
    if (release) ids.erase(id);
    return pointer;
}
}  // namespace

void SdlInputHandle(const SDL_Event& ev, int ww, int wh, int dw, int dh) {
    float sx = ww > 0 ? float(dw) / float(ww) : 1, sy = wh > 0 ? float(dh) / float(wh) : 1;
    // With a 540x960 window and a 1080x1920 drawable, a click at (100, 200) becomes (200, 1520).
    auto mouse = [&](int x, int y) { return glm::vec2(float(x) * sx, float(dh) - float(y) * sy); };
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report a touch as a mouse event; dropping that copy keeps one finger
            // from acting as two pointers.
            if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) return;
            Input::Queue({ev.type == SDL_MOUSEBUTTONDOWN ? PointerEventType::Down : PointerEventType::Up,
                          mouse(ev.button.x, ev.button.y), 0});
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
            Input::Queue({PointerEventType::Move, mouse(ev.motion.x, ev.motion.y), 0});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are fractions of the window, so they scale by the drawable size
            // alone.
            glm::vec2 p{ev.tfinger.x * float(dw), float(dh) - ev.tfinger.y * float(dh)};
            PointerEventType t = ev.type == SDL_FINGERDOWN ? PointerEventType::Down
                                 : ev.type == SDL_FINGERUP ? PointerEventType::Up
                                                           : PointerEventType::Move;
            Input::Queue({t, p, FingerPointer(ev.tfinger.fingerId, ev.type == SDL_FINGERUP)});
            break;
        }
        default: break;
    }
}

}  // namespace engine
