/*
 * Takes an engine from bare construction to its first loaded scene. BootGame registers the types,
 * seeds the random numbers, applies the options to paths, screen and drawing, installs the modules
 * and the run's helpers, and then loads the scene. PlayMatch goes through it too, with an engine
 * of its own for each match.
 */
#include "app/Game.h"

#include <mutex>

#include "app/Autopilot.h"
#include "app/MatchReport.h"
#include "app/Placeholder.h"
#include "demos/DemoTypes.h"
#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/match/LevelLoader.h"
#include "game/sound/MuteToggle.h"
#include "game/units/UnitTypes.h"

void RegisterAllTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::RegisterEngineTypes();
        RegisterGameTypes();
        RegisterPlaceholderTypes();
        RegisterAutopilotType();
        demos::RegisterDemoTypes();
    });
}

bool BootGame(engine::Engine& engine, const Options& options, uint64_t seed,
              std::function<void(const MatchReportResult&)> onResult) {
    RegisterAllTypes();
    // Seeded before the modules and the scene are set up, so that draws made during the setup
    // already belong to the seed's sequence.
    engine::Random::InitState(seed);
    if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
    engine::Application::isHeadless = options.headless;
    if (options.headless) {
        engine::Screen::width = engine::Screen::headlessWidth;
        engine::Screen::height = engine::Screen::headlessHeight;
    }
    engine::RenderSystem::drawFrames = !options.headless;
    engine::InstallEngineModules(engine);
    ApplyUnitContactLayers();
    engine::UiSystem::SetWorkUnseen(options.headlessUi);
    MuteToggle::ApplySaved();  // the sound switch as the player left it
    if (options.headless || options.autoplay) InstallAutopilot(engine, options.skillGiven ? options.skill : -1);
    // A window shows "Paused" over every scene while the app is paused.
    if (!options.headless)
        if (engine::SceneObject* overlay = engine::Instantiate("PauseOverlay")) engine::DontDestroyOnLoad(*overlay);
    // A window run with the autopilot plays on until closed unless --matches says otherwise.
    int matches = options.headless || options.matchesGiven ? options.matches : 0;
    MatchReport::Install(engine, {.seed = seed, .matches = matches, .onResult = std::move(onResult)});
    // A negative level means none was asked for, and the loader's index is left alone. It has to
    // be set before the scene that holds the loader is built.
    if (options.level >= 0) LevelLoader::debugLevelIndex = options.level;

    std::string first = options.scene.empty() ? kFirstScene : options.scene;
    engine.scenes().LoadScene(first);
    // A step of zero seconds carries out the load without moving game time on; the failure check
    // below relies on the load having been tried.
    engine.Step(0);  // builds the first scene
    if (!engine.scenes().lastFailed().empty()) {
        engine::Log::Error("the scene " + engine::Log::Quote(first) + " could not be loaded");
        return false;
    }
    return true;
}
