#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/leaderboard/LeaderboardEntry.h"

class FakeNames;

// The leaderboard's scroll list: one row per simulated player plus the player, by score, and a
// pinned copy of the player's row at the band's edge while that row is scrolled out of sight.
class LeaderboardUiContainer : public engine::Component {
public:
    // One row to be shown.
    struct PlayerEntry {
        std::string avatar;  // empty for simulated players
        std::string name;
        int64_t score = 0;
        bool isPlayer = false;
    };

    engine::TemplateRef leaderboardEntryPrefab;  // a row; its root carries a LeaderboardEntry
    engine::Ref<LeaderboardEntry> fakePlayerLeaderboardEntry;  // the pinned copy, outside the content
    engine::Ref<engine::RectTransform> topLimit;     // edges of the visible band (world space)
    engine::Ref<engine::RectTransform> bottomLimit;
    engine::Ref<engine::SceneObject> leaderboardContainer;  // the scrolled content; its layout stacks the rows
    engine::Ref<engine::ScrollRect> scrollRectRef;
    engine::Ref<engine::SceneObject> tapToClose;  // the hint where a tap closes the list

    engine::Ref<LeaderboardEntry> playerLeaderboardEntryReference;  // the player's row of the last rebuild
    std::vector<engine::Ref<LeaderboardEntry>> activeLeaderboard;   // rows of the last rebuild
    std::optional<PlayerEntry> playerEntry;                         // set on first UpdatePlayerEntry
    engine::RoutineHandle fakeEntryRoutine;

    // Stores the player's row values (creating the record on first use).
    void UpdatePlayerEntry(const std::string& avatar, const std::string& name, int64_t score);
    // Destroys the old rows and builds one per stored simulated player plus the player, by score.
    void RefreshLeaderboardVisuals(const FakeNames& names);
    // Scrolls to the top and restarts the pinned-row routine.
    void SetLeaderboardTop();
    // Each frame: hides the pinned copy while the player's row is inside the band, else shows it at
    // the edge the row has left by.
    engine::Routine UpdateFakeEntry();

private:
    void PlaceFakeEntry();
};
