#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Context.h"

namespace engine {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};       // screen pixels, origin bottom-left
    glm::vec2 deltaPosition{0};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerEventType { Down, Move, Up, Cancel };

// A raw pointer event from a source (SDL, scripted), applied at the input phase of the next Step.
struct PointerEvent {
    PointerEventType type;
    glm::vec2 position;  // screen pixels, origin bottom-left
    int fingerId = 0;
};

// Keyboard keys by their place on the keyboard (a US layout names them), so WASD stays where the
// arrows are on any layout.
enum class KeyCode : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Return, KeypadEnter, Space, Escape,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// Pointer, touch and key state for the current frame. Mouse button 0 doubles as touch 0.
class Input {
public:
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);

    // Held now; pressed this frame; released this frame.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Sources queue events; the input phase applies them.
    static void Queue(const PointerEvent& e);
    static void QueueKey(KeyCode key, bool pressed);
    // Releases every held key at the next input phase (the window lost the keyboard).
    static void ReleaseAllKeys();
    // Applies queued events: touches that ended last frame are dropped, phases advance.
    static void ProcessFrame();
    // Events applied during the last ProcessFrame, in order (the UI event system reads them).
    static const std::vector<PointerEvent>& frameEvents();
    static void Reset();

    // Registers ProcessFrame in the engine's input phase.
    static void Install(Engine& engine);
};

struct ScreenState : EngineState {
    int width = 540;
    int height = 960;
};

// Screen size in pixels (the window's drawable size, or the headless size), per engine.
struct Screen {
    static constexpr PerEngine<&ScreenState::width> width{};
    static constexpr PerEngine<&ScreenState::height> height{};
    // Headless runs lay out at this one size whatever size was asked for, so that a match depends
    // on its seed and build only.
    static constexpr int headlessWidth = 540;
    static constexpr int headlessHeight = 960;
};

}  // namespace engine
