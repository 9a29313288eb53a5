/*
 * Binds the match components to the string names that scene files use for their types, fields and
 * methods. The strings are part of the scene format: a C++ member can be renamed freely while its
 * string stays, but changing a string breaks the scenes that mention it. Members that are filled
 * at run time are left out of the field lists.
 */
#include "game/match/MatchTypes.h"

#include "engine/io/Registry.h"
#include "game/match/CharacterContainer.h"
#include "game/match/Level.h"
#include "game/match/LevelLoader.h"
#include "game/match/SaveManager.h"
#include "game/match/SceneResetter.h"
#include "game/match/TimerCount.h"
// Cycle: the timer's fields name the ranking panel and the result screen it drives (timer <-> HUD).
#include "game/hud/ScoringPanel.h"
#include "game/ui/VictoryScreen.h"

using engine::RegisterComponent;

void RegisterMatchTypes() {
    // No fields are listed because the record comes from the save file, not from the scene.
    RegisterComponent<SaveManager>("SaveManager");
    RegisterComponent<Level>("Level")
        .Field("player", &Level::player)
        .Field("enemyLeaders", &Level::enemyLeaders)
        .Field("timeLimitInSeconds", &Level::timeLimitInSeconds);
    // The loaded reference and the debug index stay unregistered: LoadNext sets the first, and the
    // second belongs to the engine's state.
    RegisterComponent<LevelLoader>("LevelLoader")
        .Field("mainCanvas", &LevelLoader::mainCanvas)
        .Field("mainCamera", &LevelLoader::mainCamera)
        .Field("levels", &LevelLoader::levels)
        .Field("nIntroductionLevels", &LevelLoader::nIntroductionLevels);
    // Registering a method makes it reachable by name, so scene data can refer to it without C++
    // code that knows the type.
    RegisterComponent<SceneResetter>("SceneResetter").Method("ResetScene", &SceneResetter::ResetScene);
    RegisterComponent<ChangeSceneButton>("ChangeSceneButton")
        .Field("sceneName", &ChangeSceneButton::sceneName)
        .Method("OnButtonPressed", &ChangeSceneButton::OnButtonPressed);
    // The name "template" is a C++ keyword, hence the member's trailing underscore. The leader
    // list is absent because OnLevelLoaded fills it.
    RegisterComponent<CharacterContainer>("CharacterContainer")
        .Field("template", &CharacterContainer::template_)
        .Field("waitInterval", &CharacterContainer::waitInterval)
        .Field("spawnMax", &CharacterContainer::spawnMax)
        .Field("spawnMin", &CharacterContainer::spawnMin)
        .Field("maxZDiff", &CharacterContainer::maxZDiff)
        .Field("avoidLayers", &CharacterContainer::avoidLayers);
    RegisterComponent<TimerCount>("TimerCount")
        .Field("timerText", &TimerCount::timerText)
        .Field("auxTimerText", &TimerCount::auxTimerText)
        .Field("countdownText", &TimerCount::countdownText)
        .Field("overlay", &TimerCount::overlay)
        .Field("winOverlay", &TimerCount::winOverlay)
        .Field("standardTimer", &TimerCount::standardTimer)
        .Field("textScale", &TimerCount::textScale)
        .Field("victoryScreen", &TimerCount::victoryScreen)
        .Field("joystick", &TimerCount::joystick)
        .Field("scoringPanel", &TimerCount::scoringPanel)
        .Field("levelScaleCurve", &TimerCount::levelScaleCurve)
        .Field("countdownSound", &TimerCount::countdownSound)
        .Field("tickSound", &TimerCount::tickSound);
}
