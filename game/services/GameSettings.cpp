/*
 * Loads the settings on the first Get and caches them in a static optional until Reload empties
 * it. The two files are applied in order to one object, so a key in the persistent file replaces
 * the same key from the data directory.
 */
#include "game/services/GameSettings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Application.h"

namespace {

std::optional<GameSettings>& Loaded() {
    static std::optional<GameSettings> s;
    return s;
}

void Apply(const std::string& path, GameSettings& s, bool required) {
    std::string text;
    if (!engine::ReadFile(path, text)) {
        if (required) engine::Log::Error("settings file " + path + " cannot be read");
        return;
    }
    try {
        auto j = nlohmann::json::parse(text);
        // A missing key or a value that is not a string leaves what the earlier file set.
        auto take = [&](const char* key, std::string& into) {
            if (j.contains(key) && j[key].is_string()) into = j[key].get<std::string>();
        };
        take("termsOfUseUrl", s.termsOfUseUrl);
        take("privacyPolicyUrl", s.privacyPolicyUrl);
        take("secondPrivacyPolicyUrl", s.secondPrivacyPolicyUrl);
    } catch (const std::exception& e) {
        engine::Log::Warning("settings file " + path + " is not valid JSON (" + e.what() + "); ignored");
    }
}

}  // namespace

const GameSettings& GameSettings::Get() {
    auto& s = Loaded();
    if (!s) {
        // Created before reading, so failed reads still yield an object, and no retry happens
        // until Reload.
        s.emplace();
        Apply(engine::Application::dataPath() + "/Resources/settings.json", *s, true);
        Apply(engine::Application::persistentDataPath() + "/settings.json", *s, false);
    }
    return *s;
}

// Destroys the cached object: a reference kept from Get must not be used afterwards.
void GameSettings::Reload() { Loaded().reset(); }
