#pragma once
// A headless start on the main scene for whole-match tests: data in dir, consent already given,
// the level fixed. Call it with the match's engine made (paths and settings are the engine's).
#include "TestDir.h"
#include "app/Options.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"

inline Options MainSceneOptions(const TestDir& dir, int level) {
    engine::Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
    engine::Application::SetPersistentDataPath(dir.path());
    engine::Prefs::SetInt("tos", 1);
    Options options;
    options.headless = true;
    options.dataDir = dir.path();
    options.scene = "Scene_Vorrel";
    options.level = level;
    return options;
}
