#pragma once
// A headless game for fuzz programs that feed scene and template files: a copy of the assets
// folder made of links, where the program writes its input as one more file, and a fresh engine
// per input booted as the game boots.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/Game.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"
#include "engine/io/SceneLoader.h"
#include "game/core/GlobalCallbacks.h"
#include "game/services/GameSettings.h"

namespace fuzz {

namespace fs = std::filesystem;

// <tmp>/assets links every entry of the real assets (and of its scenes/ and templates/);
// <tmp>/data is the persistent data folder.
inline const fs::path& Root() {
    static const fs::path root = [] {
        fs::path r = fs::temp_directory_path() / ("vorrel-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(r);
        fs::path src = VORREL_SOURCE_DIR "/assets";
        for (const auto& e : fs::directory_iterator(src)) {
            std::string name = e.path().filename().string();
            if (name == "scenes" || name == "templates") {
                fs::create_directories(r / "assets" / name);
                for (const auto& f : fs::directory_iterator(e.path()))
                    fs::create_symlink(f.path(), r / "assets" / name / f.path().filename());
            } else {
                fs::create_directories(r / "assets");
                fs::create_symlink(e.path(), r / "assets" / name);
            }
        }
        std::ofstream(r / "assets/scenes/FuzzEmpty.json") << R"({"objects":[]})";
        fs::create_directories(r / "data");
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("vorrel-fuzz-" + std::to_string(::getpid()))); });
        return r;
    }();
    return root;
}

inline void WriteAsset(const std::string& rel, const uint8_t* data, size_t size) {
    std::ofstream(Root() / "assets" / rel, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Boots a fresh engine on the scene, runs a few frames with `during` after the boot, and leaves
// nothing behind for the next input.
template <class F>
void RunGame(const std::string& scene, F&& during) {
    engine::Log::muteStderr = true;
    Options options;
    options.headless = true;
    options.scene = scene;
    {
        // The data paths, prefs and caches are the engine's, so it comes first.
        engine::Engine eng;
        engine::Application::SetDataPath((Root() / "assets").string());
        engine::Application::SetPersistentDataPath((Root() / "data").string());
        engine::Prefs::Reload();
        engine::Prefs::SetInt("tos", 1);
        engine::Input::Reset();
        engine::ClearTemplateCache();
        GameSettings::Reload();
        if (BootGame(eng, options, 1)) {
            during();
            for (int f = 0; f < 3; ++f) eng.Step(1.0f / 60.0f);
        }
        GlobalCallbacks::UnregisterAll();
        engine::ClearTemplateCache();
    }
}

}  // namespace fuzz
