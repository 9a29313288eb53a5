/*
 * Turns queued pointer and key events into input state that holds still for a frame. Sources add
 * events through Queue and QueueKey; ProcessFrame, hooked into the input phase by Install, clears
 * last frame's edges, applies the keys and then the pointer events in arrival order, and the
 * getters read the result. Finger 0 also drives the mouse position and button 0.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <bitset>

#include "engine/core/Engine.h"

namespace engine {
namespace {

struct KeyEvent {
    KeyCode key;
    bool pressed;
};

struct Pointers : EngineState {
    std::vector<PointerEvent> queue, applied;
    std::vector<Touch> touches;
    bool button = false, down = false, up = false;
    glm::vec2 mouse{0};
    std::vector<KeyEvent> keyQueue;
    std::bitset<size_t(KeyCode::Count)> keys, keysDown, keysUp;
};

Pointers& S() { return State<Pointers>(); }

// The pointer goes stale once touches grows or shrinks, so ProcessFrame looks it up anew for each
// event.
Touch* FindTouch(int finger) {
    for (auto& t : S().touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

}  // namespace

bool Input::GetMouseButton(int button) { return button == 0 && S().button; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
glm::vec2 Input::mousePosition() { return S().mouse; }
int Input::touchCount() { return int(S().touches.size()); }
Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    // An index out of range gives a default Touch, which looks like finger 0 beginning; check
    // touchCount first.
    return index >= 0 && index < int(t.size()) ? t[size_t(index)] : Touch{};
}

bool Input::GetKey(KeyCode key) { return S().keys[size_t(key)]; }
bool Input::GetKeyDown(KeyCode key) { return S().keysDown[size_t(key)]; }
bool Input::GetKeyUp(KeyCode key) { return S().keysUp[size_t(key)]; }

void Input::Queue(const PointerEvent& e) { S().queue.push_back(e); }

void Input::QueueKey(KeyCode key, bool pressed) {
    // None and Count are not keys, and Count would index past the end of the bitsets.
    if (key != KeyCode::None && key != KeyCode::Count) S().keyQueue.push_back({key, pressed});
}

void Input::ReleaseAllKeys() {
    // Keys that are not held pass through ProcessFrame without raising keysUp, so queueing a
    // release for each one is harmless.
    for (size_t k = 1; k < size_t(KeyCode::Count); ++k) QueueKey(KeyCode(k), false);
}
const std::vector<PointerEvent>& Input::frameEvents() { return S().applied; }

void Input::ProcessFrame() {
    Pointers& s = S();
    s.down = s.up = false;
    // A press and its release in one frame still count as pressed that frame.
    s.keysDown.reset();
    s.keysUp.reset();
    for (const KeyEvent& k : s.keyQueue) {
        size_t i = size_t(k.key);
        // Only a change of state raises an edge, so repeated presses of a held key do not count as
        // new ones.
        if (k.pressed && !s.keys[i]) s.keysDown[i] = true;
        if (!k.pressed && s.keys[i]) s.keysUp[i] = true;
        s.keys[i] = k.pressed;
    }
    s.keyQueue.clear();
    // Touches that ended last frame go; the rest are stationary until an event moves them.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                    s.touches.end());
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    // The swap keeps this frame's events for frameEvents and hands the old buffer back to the
    // queue for reuse.
    s.applied.swap(s.queue);
    s.queue.clear();
    for (const PointerEvent& e : s.applied) {
        Touch* t = FindTouch(e.fingerId);
        switch (e.type) {
            case PointerEventType::Down:
                if (!t) {
                    s.touches.push_back({e.fingerId, e.position, {0, 0}, TouchPhase::Began});
                } else {
                    t->position = e.position;
                    t->phase = TouchPhase::Began;
                }
                if (e.fingerId == 0) s.button = s.down = true;
                break;
            case PointerEventType::Move:
                if (t) {
                    // Moves within a frame add up: from x 10 to 13 to 18 gives a delta of 8.
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    // A touch that began this frame stays Began, or readers would miss its start.
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
                break;
            case PointerEventType::Up:
            case PointerEventType::Cancel:
                if (t) {
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    // The ended touch stays listed until the next ProcessFrame, so readers get one
                    // frame to see it.
                    t->phase = e.type == PointerEventType::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                // A release without a held button raises no up edge.
                if (e.fingerId == 0 && s.button) {
                    s.button = false;
                    s.up = true;
                }
                break;
        }
        if (e.fingerId == 0) s.mouse = e.position;
    }
}

void Input::Reset() {
    Pointers& s = S();
    s.queue.clear();
    s.applied.clear();
    s.touches.clear();
    s.button = s.down = s.up = false;
    s.mouse = {0, 0};
}

void Input::Install(Engine& engine) {
    engine.AddHook(Phase::Input, [](float) { ProcessFrame(); });
}

}  // namespace engine
