/*
 * Builds the visible ranking and keeps the player's place in sight. UpdatePlayerEntry stores the
 * player's values, RefreshLeaderboardVisuals merges them with the saved competitors and recreates
 * the rows, and SetLeaderboardTop scrolls up and starts a per-frame routine. That routine shows a
 * pinned copy of the player's row at the edge of the list whenever the real row is outside the
 * band between the two limits. The refresh and the routine share playerLeaderboardEntryReference,
 * which points at the current real row.
 */
#include "game/leaderboard/LeaderboardUiContainer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/UiSystem.h"
#include "game/leaderboard/FakeNames.h"
#include "game/match/SaveManager.h"

namespace {

void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
    if (t) t->text = text;
}

std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text : std::string(); }

std::string WithoutQuotes(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
    return s;
}

}  // namespace

void LeaderboardUiContainer::UpdatePlayerEntry(const std::string& avatar, const std::string& name, int64_t score) {
    // The entry is created once and then overwritten, so later refreshes that pass no player
    // values still rank the player with the last ones.
    if (!playerEntry) {
        playerEntry = PlayerEntry{};  // not emplace(): clang sees the nested type as incomplete there
        playerEntry->isPlayer = true;
    }
    playerEntry->avatar = avatar;
    playerEntry->name = name;
    playerEntry->score = score;
}

void LeaderboardUiContainer::RefreshLeaderboardVisuals(const FakeNames& names) {
    // Destroyed at once, so the layout never stacks old and new rows together for a frame.
    for (auto& row : activeLeaderboard)
        if (row) engine::DestroyImmediate(&row->sceneObject());
    activeLeaderboard.clear();
    // The row it pointed to has just been destroyed; while this is null, PlaceFakeEntry leaves the
    // pinned copy alone.
    playerLeaderboardEntryReference = nullptr;

    std::vector<PlayerEntry> rows;
    const auto& pool = names.firstNameList();
    if (SaveManager::exists() && SaveManager::instance()->saveObject.lbData) {
        for (const FakeEntry& e : SaveManager::instance()->saveObject.lbData->players) {
            PlayerEntry r;
            r.score = e.score;
            // The sign is tested before the cast, since a negative id turned into size_t would
            // become a huge index.
            if (e.id >= 0 && size_t(e.id) < pool.size()) {
                r.name = FakeNames::DisplayName(pool[size_t(e.id)]);
            } else {
                engine::Log::Warning("Leaderboard entry id " + std::to_string(e.id) + " is not in the name pool of " +
                                     std::to_string(pool.size()) + " names");
                // Counts from one: id 24 shows as "Player 25".
                r.name = "Player " + std::to_string(e.id + 1);
            }
            rows.push_back(std::move(r));
        }
    }
    // Stored scores 9, 8, 8, 3 and a player score of 8 put the player at rank 4, below both equal
    // competitors.
    if (playerEntry) rows.push_back(*playerEntry);
    // Stable: ties keep the stored order with the player last, the same with every standard library.
    std::stable_sort(rows.begin(), rows.end(), [](const PlayerEntry& a, const PlayerEntry& b) { return a.score > b.score; });

    // Checked after the old rows are gone, so a missing container leaves an empty list, not a
    // stale one.
    if (!leaderboardContainer) {
        engine::Log::Error("LeaderboardUiContainer on " + sceneObject().name + " has no leaderboardContainer to hold the rows");
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        engine::SceneObject* obj = engine::Instantiate(leaderboardEntryPrefab, &leaderboardContainer->transform());
        LeaderboardEntry* row = obj ? obj->GetComponent<LeaderboardEntry>() : nullptr;
        if (!row) {
            engine::Log::Error("The leaderboard row template " + leaderboardEntryPrefab.name() + " has no LeaderboardEntry on its root");
            // Removes the unusable instance so it does not stay in the list; the remaining rows
            // would fail the same way, so building stops.
            if (obj) engine::DestroyImmediate(obj);
            return;
        }
        SetText(row->positionRef, std::to_string(i + 1));
        // Competitor names already come without quotes from DisplayName; this mainly matters for
        // the player's own name.
        SetText(row->nameRef, WithoutQuotes(rows[i].name));
        SetText(row->scoreRef, std::to_string(rows[i].score));
        activeLeaderboard.push_back(row);
        if (rows[i].isPlayer) {
            row->SetSelfUser();
            if (fakePlayerLeaderboardEntry) {
                fakePlayerLeaderboardEntry->SetSelfUser();  // the copy looks like the row it stands for
                SetText(fakePlayerLeaderboardEntry->positionRef, TextOf(row->positionRef));
                SetText(fakePlayerLeaderboardEntry->nameRef, TextOf(row->nameRef));
                SetText(fakePlayerLeaderboardEntry->scoreRef, TextOf(row->scoreRef));
            }
            playerLeaderboardEntryReference = row;
        }
    }
}

void LeaderboardUiContainer::SetLeaderboardTop() {
    // Lay the new rows out now so the first pinned-row check sees where they really are.
    engine::UiSystem::UpdateLayout();
    if (scrollRectRef) {
        // Clears leftover scrolling speed, which could otherwise carry the list away from the top
        // again.
        scrollRectRef->velocity = {0, 0};
        scrollRectRef->SetVerticalNormalizedPosition(1);
    }
    // The second pass applies the new scroll position before the routine first reads the row's
    // place.
    engine::UiSystem::UpdateLayout();
    // Stops the earlier routine so that reopening the board never leaves two of them placing the
    // same copy.
    if (fakeEntryRoutine) StopRoutine(fakeEntryRoutine);
    fakeEntryRoutine = StartRoutine(UpdateFakeEntry());
}

engine::Routine LeaderboardUiContainer::UpdateFakeEntry() {
    // Starts hidden, because PlaceFakeEntry returns without touching the copy when there is no
    // player row.
    if (fakePlayerLeaderboardEntry) fakePlayerLeaderboardEntry->sceneObject().SetActive(false);
    while (true) {
        PlaceFakeEntry();
        co_await engine::WaitForEndOfFrame();
    }
}

void LeaderboardUiContainer::PlaceFakeEntry() {
    if (!playerLeaderboardEntryReference || !fakePlayerLeaderboardEntry || !topLimit || !bottomLimit) return;
    float y = playerLeaderboardEntryReference->transform().position().y;
    float top = topLimit->transform().position().y;
    float bottom = bottomLimit->transform().position().y;
    engine::SceneObject& pinned = fakePlayerLeaderboardEntry->sceneObject();
    // Both bounds are strict, so a row exactly on a limit counts as outside. With limits at 900
    // and 200, a row at 500 hides the copy, one at 900 or above pins it to the top, and one at 200
    // or below pins it to the bottom.
    if (bottom < y && y < top) {
        if (pinned.activeSelf()) pinned.SetActive(false);
        return;
    }
    if (!pinned.activeSelf()) pinned.SetActive(true);
    // Following the edge every frame also moves the copy across when the row jumps the whole band.
    engine::Transform& edge = (y >= top ? topLimit : bottomLimit)->transform();
    pinned.transform().SetPosition(edge.position());
}
