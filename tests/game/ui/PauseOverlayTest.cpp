/*
 * Checks who receives a tap while the app is paused, by counting clicks on a button that fills the
 * screen. The same tap is sent twice, once paused and once resumed; the count must stay at 0 and
 * then reach 1. The second tap matters as much as the first, since it shows that the position does
 * hit the button and that the overlay was what stopped it.
 */
#include "MatchWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/PauseOverlay.h"

namespace match_test {
namespace {

// The shipped overlay over a full-screen button: shown while paused, on top of every other canvas,
// and it takes the taps that would reach the game below.
TEST_F(MatchWorld, PauseOverlayShowsPausedOnTopWhileTheAppIsPaused) {
    SceneObject* hud = SceneObject::Create("Hud");
    hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>();
    SceneObject* below = SceneObject::Create("Below", &hud->transform());
    auto* rt = below->AddComponent<RectTransform>();
    // Anchors at the two corners with no extra size stretch the button over its parent, so the tap
    // point at (270, 480) falls on it.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    below->AddComponent<Image>();
    int clicks = 0;
    below->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    SceneObject* o = Instantiate("PauseOverlay");
    ASSERT_NE(o, nullptr);
    auto* overlay = o->GetComponent<PauseOverlay>();
    ASSERT_TRUE(overlay && overlay->panel);
    EXPECT_GT(o->GetComponent<Canvas>()->sortingOrder, hud->GetComponent<Canvas>()->sortingOrder);
    auto tap = [&] {
        Input::Queue({PointerEventType::Down, {270, 480}, 0});
        Step();
        Input::Queue({PointerEventType::Up, {270, 480}, 0});
        Step();
    };
    EXPECT_FALSE(overlay->panel->activeSelf());
    eng.NotifyPause(true);
    EXPECT_TRUE(overlay->panel->activeInHierarchy());
    bool saysPaused = false;
    for (Text* t : overlay->panel->GetComponentsInChildren<Text>(false)) saysPaused |= t->text == "Paused";
    EXPECT_TRUE(saysPaused);
    tap();
    EXPECT_EQ(clicks, 0) << "the overlay covers the game";
    eng.NotifyPause(false);
    EXPECT_FALSE(overlay->panel->activeSelf());
    tap();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace match_test
