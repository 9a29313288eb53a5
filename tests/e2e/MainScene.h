#pragma once
// A headless start on the main scene for whole-match tests: data in dir, consent already given,
// input and templates fresh, the level fixed.
#include "TestDir.h"
#include "app/Options.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"
#include "engine/io/SceneLoader.h"

inline Options MainSceneOptions(const TestDir& dir, int level) {
    engine::Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
    engine::Application::SetPersistentDataPath(dir.path());
    engine::Prefs::Reload();
    engine::Prefs::SetInt("tos", 1);
    engine::Input::Reset();
    engine::ClearTemplateCache();
    Options options;
    options.headless = true;
    options.dataDir = dir.path();
    options.scene = "Scene_Vorrel";
    options.level = level;
    return options;
}
