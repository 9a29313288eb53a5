/*
 * Turns SDL mouse, finger and key events into the pointer and key events that Input queues.
 * SdlInputHandle chooses by event type and converts positions to drawable pixels with y pointing
 * up. A finger also passes through FingerPointer, whose map lasts between events so that a touch
 * keeps one number from press to release.
 */
#include "engine/platform/SdlInput.h"

#include <map>

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

namespace {
// SDL finger ids are arbitrary 64-bit values; pointers get small ids from 1 in arrival order.
struct Fingers : EngineState {
    std::map<SDL_FingerID, int> ids;
};

// A finger already in the map keeps its number; a new one takes the lowest free number from 1.
// With 1 and 3 held, 1 is taken, 2 is not, and the break leaves before the increment, so the
// result is 2. The erase comes after the number is read, so the Up event carries the same number
// as its Down.
int FingerPointer(SDL_FingerID id, bool release) {
    std::map<SDL_FingerID, int>& ids = State<Fingers>().ids;
    auto it = ids.find(id);
    int pointer;
    if (it != ids.end()) {
        pointer = it->second;
    } else {
        pointer = 1;
        for (bool taken = true; taken; ++pointer) {
            taken = false;
            for (auto& [f, p] : ids) taken |= p == pointer;
            if (!taken) break;
        }
        ids[id] = pointer;
    }
    if (release) ids.erase(id);
    return pointer;
}

KeyCode KeyOf(SDL_Scancode code) {
    // The offset works because letters, like the F keys below, run in sequence in both enums:
    // SDL_SCANCODE_C is A + 2 and becomes KeyCode::A + 2.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return KeyCode(int(KeyCode::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return KeyCode(int(KeyCode::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        default: return KeyCode::None;
    }
}
}  // namespace

KeyCode SdlKey(const SDL_Event& ev) {
    if (ev.type != SDL_KEYDOWN && ev.type != SDL_KEYUP) return KeyCode::None;
    return KeyOf(ev.key.keysym.scancode);
}

void SdlInputHandle(const SDL_Event& ev, int ww, int wh, int dw, int dh) {
    // A 540-wide window with a 1080-wide drawable gives 2; a zero window size gives 1 instead of a
    // division by zero.
    float sx = ww > 0 ? float(dw) / float(ww) : 1, sy = wh > 0 ? float(dh) / float(wh) : 1;
    auto mouse = [&](int x, int y) { return glm::vec2(float(x) * sx, float(dh) - float(y) * sy); };
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse events under this id; dropping them keeps one
            // touch from counting as two pointers.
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
            // SDL gives finger positions as fractions of the window, so they scale by the drawable
            // size itself.
            glm::vec2 p{ev.tfinger.x * float(dw), float(dh) - ev.tfinger.y * float(dh)};
            PointerEventType t = ev.type == SDL_FINGERDOWN ? PointerEventType::Down
                                 : ev.type == SDL_FINGERUP ? PointerEventType::Up
                                                           : PointerEventType::Move;
            Input::Queue({t, p, FingerPointer(ev.tfinger.fingerId, ev.type == SDL_FINGERUP)});
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Held keys repeat; only the press and the release count.
            if (!ev.key.repeat) Input::QueueKey(SdlKey(ev), ev.type == SDL_KEYDOWN);
            break;
        default: break;
    }
}

}  // namespace engine
