/*
 * Connects the leaderboard classes to scene files by name: a record and asset loader for the name
 * pool, then the row, the list container and the manager. The strings are the keys scene files
 * use, so renaming one breaks the scenes that mention it, while renaming a C++ member only needs
 * its pointer changed here.
 */
#include "game/leaderboard/LeaderboardTypes.h"

#include "engine/io/Assets.h"
#include "engine/io/Registry.h"
#include "game/leaderboard/FakeLeaderboardManager.h"
#include "game/leaderboard/FakeNames.h"
#include "game/leaderboard/LeaderboardEntry.h"
#include "game/leaderboard/LeaderboardUiContainer.h"

using engine::RegisterComponent;

void RegisterLeaderboardTypes() {
    // "names": "names" loads assets/Resources/names.json; an inline {"firstNamesJson": ...} works too.
    engine::RegisterRecord<FakeNames>("FakeNames").Field("firstNamesJson", &FakeNames::firstNamesJson);
    // Lets a names field given as a plain string be resolved by loading that resource.
    engine::Assets::SetLoader<FakeNames>(&FakeNames::LoadResource);
    // The player mark is left out because it is set at run time through SetSelfUser.
    RegisterComponent<LeaderboardEntry>("LeaderboardEntry")
        .Field("positionRef", &LeaderboardEntry::positionRef)
        .Field("nameRef", &LeaderboardEntry::nameRef)
        .Field("scoreRef", &LeaderboardEntry::scoreRef)
        .Field("avatarRef", &LeaderboardEntry::avatarRef)
        .Field("backgroundRef", &LeaderboardEntry::backgroundRef)
        .Field("selfColor", &LeaderboardEntry::selfColor);
    // Only the wiring is registered; the live rows, the player's entry and the pinned copy's
    // routine are built while running.
    RegisterComponent<LeaderboardUiContainer>("LeaderboardUiContainer")
        .Field("leaderboardEntryPrefab", &LeaderboardUiContainer::leaderboardEntryPrefab)
        .Field("fakePlayerLeaderboardEntry", &LeaderboardUiContainer::fakePlayerLeaderboardEntry)
        .Field("topLimit", &LeaderboardUiContainer::topLimit)
        .Field("bottomLimit", &LeaderboardUiContainer::bottomLimit)
        .Field("leaderboardContainer", &LeaderboardUiContainer::leaderboardContainer)
        .Field("scrollRectRef", &LeaderboardUiContainer::scrollRectRef)
        .Field("tapToClose", &LeaderboardUiContainer::tapToClose);
    // Registering HideLeaderboard lets a scene file name it as a callback.
    RegisterComponent<FakeLeaderboardManager>("FakeLeaderboardManager")
        .Field("names", &FakeLeaderboardManager::names)
        .Field("testLeaderboards", &FakeLeaderboardManager::testLeaderboards)
        .Field("leaderboardUi", &FakeLeaderboardManager::leaderboardUi)
        .Method("HideLeaderboard", &FakeLeaderboardManager::HideLeaderboard);
}
