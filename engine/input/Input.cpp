/*
 * Turns queued pointer events into the mouse and touch state that callers read. Queue only stores
 * an event; ProcessFrame, hooked into the engine's input phase by Install, moves the queue into
 * applied and works through it in order, and the getters report that result until the next call.
 * All of it sits in one static State, which Reset replaces whole, waiting events included.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {
namespace {

struct State {
    std::vector<PointerEvent> queue, applied;
    std::vector<Touch> touches;
    bool button = false, down = false, up = false;
    glm::vec2 mouse{0};
};

State& S() {
    static State s;
    return s;
}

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
    // An index out of range gives a default Touch, whose phase is Began, so check touchCount()
    // first.
    return index >= 0 && index < int(t.size()) ? t[size_t(index)] : Touch{};
}

void Input::Queue(const PointerEvent& e) { S().queue.push_back(e); }
const std::vector<PointerEvent>& Input::frameEvents() { return S().applied; }

void Input::ProcessFrame() {
    State& s = S();
    s.down = s.up = false;
    // Touches that ended last frame go; the rest are stationary until an event moves them.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                    s.touches.end());
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    s.applied.swap(s.queue);
    // After the swap, queue holds the previous frame's events; clearing them keeps them from being
    // applied again.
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
                    // Adds up over the frame: moves from 10 to 13 and on to 15 leave a delta of 5.
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    // A touch that began this frame keeps Began when it moves, so readers do not
                    // miss the start.
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
                break;
            case PointerEventType::Up:
            case PointerEventType::Cancel:
                if (t) {
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    t->phase = e.type == PointerEventType::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                // A press and release in one frame leave button false but both down and up true.
                // Without a press before it, a release does not set up.
                if (e.fingerId == 0 && s.button) {
                    s.button = false;
                    s.up = true;
                }
                break;
        }
        if (e.fingerId == 0) s.mouse = e.position;
    }
}

void Input::Reset() { S() = State{}; }

void Input::Install(Engine& engine) {
    engine.AddHook(Phase::Input, [](float) { ProcessFrame(); });
}

}  // namespace engine
