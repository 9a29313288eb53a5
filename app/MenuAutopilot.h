#pragma once
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}
class FakeLeaderboardManager;
class TosPopup;
class VictoryScreen;

// Plays the menus the way a person does: once a screen takes taps it waits a moment, then taps
// where a person would (the consent panel's confirm button, the result screen's "Tap to continue",
// the leaderboard's "Tap to close") with queued pointer events, never by calling a handler. A
// screen that several taps leave as it was is one a person cannot get past: it is logged as an
// error and the run quits with exit status 1.
class MenuAutopilot : public engine::Component {
public:
    float tapDelay = 0.4f;      // real seconds between a screen taking taps and each tap
    int tapsBeforeStuck = 5;    // taps on one unchanged screen before it counts as stuck

    void Update() override;

    // Where a person taps to press what the rectangle shows: its centre, in screen pixels.
    static glm::vec2 TapPoint(engine::RectTransform& rect);

private:
    enum class Menu { None, Consent, Result, Leaderboard };
    struct Target {
        Menu menu = Menu::None;
        uint64_t state = 0;  // changes whenever a tap took effect
        glm::vec2 point{0};
        const char* what = "";
    };
    Target Find();
    // The first active component of the type, found again only once some object gained or lost
    // a component, changed parent or was switched on or off, and at most every `kLookAgain` real
    // seconds: a match spawns and links every few frames, and a scene walk costs more than a frame.
    // A person takes longer than that to notice a new screen.
    static constexpr double kLookAgain = 0.5;
    // onCanvas: look only under the live root canvases, where anything a person taps is drawn.
    template <class T>
    struct Found {
        explicit Found(bool onCanvas = false) : onCanvas(onCanvas) {}
        bool onCanvas;
        uint64_t structure = ~uint64_t(0), active = ~uint64_t(0);
        double lookedAt = -1e9;  // unscaled time of the last walk
        engine::Ref<T> ref;
        T* Get(double now);
    };

    Found<TosPopup> popup_{true};
    Found<VictoryScreen> screen_{true};
    Found<FakeLeaderboardManager> board_;  // not on a canvas itself (its list is)

    uint64_t state_ = 0;
    double since_ = -1;     // unscaled time the current state was first seen
    int taps_ = 0;          // taps since the state last changed
    bool upPending_ = false;
    glm::vec2 pressed_{0};
};
