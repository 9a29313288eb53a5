#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// What the game sees of a key over frames, for the events queued before each frame.
TEST(Keys, PressesAndReleasesShowForOneFrameAndHeldKeysStayHeld) {
    struct Event {
        KeyCode key;
        bool pressed;
    };
    struct Frame {
        std::vector<Event> events;
        bool held, down, up;
    };
    const Frame frames[] = {
        {{{KeyCode::W, true}}, true, true, false},
        {{}, true, false, false},                                    // still held, no new press
        {{{KeyCode::W, true}}, true, false, false},                  // a second press of a held key
        {{{KeyCode::W, false}}, false, false, true},
        {{{KeyCode::W, true}, {KeyCode::W, false}}, false, true, true},  // a quick tap inside one frame
        {{}, false, false, false},
    };
    Engine eng;
    Input::Install(eng);
    int n = 0;
    for (const Frame& f : frames) {
        for (const Event& e : f.events) Input::QueueKey(e.key, e.pressed);
        eng.Step(1.0f / 60);
        EXPECT_EQ(Input::GetKey(KeyCode::W), f.held) << "frame " << n;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::W), f.down) << "frame " << n;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::W), f.up) << "frame " << n;
        EXPECT_FALSE(Input::GetKey(KeyCode::S));
        ++n;
    }
    // A window that loses the keyboard gets no releases: every held key lets go at once.
    Input::QueueKey(KeyCode::LeftArrow, true);
    Input::QueueKey(KeyCode::Space, true);
    eng.Step(1.0f / 60);
    Input::ReleaseAllKeys();
    eng.Step(1.0f / 60);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W)) << "only held keys are released";
    Input::QueueKey(KeyCode::None, true);  // ignored, as is Count
    Input::QueueKey(KeyCode::Count, true);
    eng.Step(1.0f / 60);
}

}  // namespace
