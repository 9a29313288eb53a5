/*
 * Gets a run past its menus by tapping them as a player would. On each update Find looks for the
 * consent panel, then the leaderboard, then the result screen, and returns where to tap together
 * with a number for the menu's state. Update waits until that state has lasted tapDelay, then
 * queues a press and, on the next update, its release. A state that outlives tapsBeforeStuck taps
 * ends the run with an error.
 */
#include "app/MenuAutopilot.h"

#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/leaderboard/FakeLeaderboardManager.h"
#include "game/services/TosPopup.h"
#include "game/ui/VictoryScreen.h"

namespace {

// Packs what identifies a menu's state into one number: menu from bit 60 up, flag in bit 59, the
// object's generation from bit 32 and its index at the bottom. Menu 3 with the flag set starts
// with hex 38. The generation tells a new object from an earlier one at the same index.
uint64_t StateOf(int menu, const engine::Object& o, bool flag = false) {
    engine::ObjectId id = o.id();
    return uint64_t(menu) << 60 ^ uint64_t(flag) << 59 ^ uint64_t(id.generation) << 32 ^ id.index;
}

// The consent panel's button that records the acceptance, found by what it calls.
engine::Button* ConfirmButton(TosPopup& popup) {
    for (engine::Button* b : popup.sceneObject().GetComponentsInChildren<engine::Button>(false))
        for (const engine::SceneCall& call : b->onClick.calls)
            if (call.method == "PoliciesReviewed" && call.target.get() == &popup) return b;
    return nullptr;
}

// Gives null for a missing or hidden object alike, which lets Find fall back to a larger area or
// report no target.
engine::RectTransform* RectOf(engine::SceneObject* o) {
    return o && o->activeInHierarchy() ? o->GetComponent<engine::RectTransform>() : nullptr;
}

// The first active T under a live root canvas: a walk of the UI alone, not of the arena's crowds.
template <class T>
T* OnCanvas() {
    for (engine::Canvas* c : engine::Canvas::Live())
        if (c->isRootCanvas())
            if (T* t = c->sceneObject().GetComponentInChildren<T>(false)) return t;
    return nullptr;
}

}  // namespace

glm::vec2 MenuAutopilot::TapPoint(engine::RectTransform& rect) {
    engine::UiSystem::UpdateLayout();  // where a drawn frame shows it; headless frames lay out only when asked
    glm::vec3 c[4];
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre: (100, 50) and
    // (300, 150) give (200, 100).
    rect.GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// Searches again only if objects or their active states have changed and kLookAgain has passed
// since the last search. A change that comes too early is not lost: the stored versions stay old,
// so a later call still sees the difference. A search that found nothing is remembered in the same
// way.
template <class T>
T* MenuAutopilot::Found<T>::Get(double now) {
    const bool changed =
        structure != engine::SceneObject::structureVersion || active != engine::SceneObject::activeVersion;
    if (changed && now - lookedAt >= kLookAgain) {
        lookedAt = now;
        structure = engine::SceneObject::structureVersion;
        active = engine::SceneObject::activeVersion;
        ref = onCanvas ? OnCanvas<T>() : engine::FindObjectOfType<T>();
    }
    return ref.get();
}

MenuAutopilot::Target MenuAutopilot::Find() {
    Target t;
    const double now = engine::Time::unscaledTime;
    // While a scene load is pending there is no target, so no tap goes to a scene about to be
    // replaced.
    if (engine::Engine::Get().scenes().loadPending()) return t;
    // The consent panel comes first and blocks the rest: while it is found but its button cannot
    // be used, the result is no target, not a menu behind it.
    if (auto* popup = popup_.Get(now)) {
        engine::Button* confirm = ConfirmButton(*popup);
        engine::RectTransform* rect = confirm && confirm->IsInteractable() ? RectOf(&confirm->sceneObject()) : nullptr;
        if (!rect) return t;
        return {Menu::Consent, StateOf(1, *popup), TapPoint(*rect), "the consent panel's confirm button"};
    }
    auto* screen = screen_.Get(now);
    if (!screen || !screen->acceptsTaps()) return t;
    FakeLeaderboardManager* board = screen->leaderboardManager ? screen->leaderboardManager.get() : board_.Get(now);
    if (board && board->IsLeaderboardVisible() && board->leaderboardUi) {
        LeaderboardUiContainer& list = *board->leaderboardUi;
        // Prefers the list's own close area and falls back to the whole list when that is missing
        // or hidden.
        engine::RectTransform* rect = RectOf(list.tapToClose.get());
        if (!rect) rect = RectOf(&list.sceneObject());
        if (!rect) return t;
        return {Menu::Leaderboard, StateOf(2, list), TapPoint(*rect), "the leaderboard"};
    }
    engine::RectTransform* rect = RectOf(screen->tapToContinue.get());
    if (!rect) rect = RectOf(&screen->sceneObject());
    if (!rect) return t;
    // changeSceneNext is part of the state, so a tap that only flips it counts as progress
    // although the screen object is the same.
    return {Menu::Result, StateOf(3, *screen, screen->changeSceneNext), TapPoint(*rect), "the result screen"};
}

void MenuAutopilot::Update() {
    // A tap is a press and, one frame later, a release at the same place.
    if (upPending_) {
        // Released at the stored press point, even if the layout has moved the target since.
        engine::Input::Queue({engine::PointerEventType::Up, pressed_, 0});
        upPending_ = false;
        return;
    }
    Target t = Find();
    double now = engine::Time::unscaledTime;
    // A new state restarts both the delay and the tap count, so a menu is not tapped on the update
    // that first sees it.
    if (t.menu == Menu::None || t.state != state_) {
        state_ = t.state;
        since_ = now;
        taps_ = 0;
        return;
    }
    // since_ is also set at each tap, so the same delay separates repeated taps. It runs on
    // unscaled time and does not depend on the game's time scale.
    if (now - since_ < tapDelay) return;
    // With a limit of 5, five taps go out, and when a sixth is due with the state unchanged the
    // run quits with status 1.
    if (taps_ >= tapsBeforeStuck) {
        engine::Log::Error("autopilot: " + std::to_string(taps_) + " taps on " + t.what + " at (" +
                           std::to_string(int(t.point.x)) + ", " + std::to_string(int(t.point.y)) +
                           ") changed nothing; a player cannot get past this screen");
        engine::Application::Quit(1);
        // Keeps the error from being logged again on the next update if the quit does not take
        // effect at once.
        taps_ = 0;
        return;
    }
    char when[32];
    std::snprintf(when, sizeof when, "%.2f", double(engine::Time::time));
    engine::Log::Info(std::string("autopilot: tap on ") + t.what + " at (" + std::to_string(int(t.point.x)) + ", " +
                      std::to_string(int(t.point.y)) + "), game time " + when + " s");
    engine::Input::Queue({engine::PointerEventType::Down, t.point, 0});
    pressed_ = t.point;
    upPending_ = true;
    since_ = now;
    ++taps_;
}
