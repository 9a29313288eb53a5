/*
 * Loads the settings once per engine and hands out the cached result. The first Get starts from
 * default values, lays the shipped file over them and then the one in the persistent data
 * directory, so a key in the second file wins. Read does the parsing and checking on text alone,
 * and Reload empties the cache so that the next Get reads both files again.
 */
#include "game/services/GameSettings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"

namespace {

// An empty optional means "not loaded yet", which differs from loaded with every value left at its
// default.
struct LoadedSettings : engine::EngineState {
    std::optional<GameSettings> settings;
};
std::optional<GameSettings>& Loaded() { return engine::State<LoadedSettings>().settings; }

// Only the required file is reported when it cannot be read; an absent override is normal.
void Apply(const std::string& path, GameSettings& s, bool required) {
    std::string text, error;
    if (!engine::ReadFile(path, text, GameSettings::maxFileBytes)) {
        if (required) engine::Log::Error("settings file " + path + " cannot be read");
        return;
    }
    // A refused text keeps the values before it; a refused key only that key's.
    GameSettings::Read(text, s, error);
    // Tests the message rather than Read's result, because a refused adAppKey sets an error while
    // Read still returns true.
    if (!error.empty()) engine::Log::Warning("settings file " + path + " " + error + "; ignored");
}

}  // namespace

const GameSettings& GameSettings::Get() {
    auto& s = Loaded();
    if (!s) {
        // Filled before the files are read, so a failed load leaves defaults in the cache and is
        // not retried on each Get.
        s.emplace();
        Apply(engine::Application::dataPath() + "/Resources/settings.json", *s, true);
        Apply(engine::Application::persistentDataPath() + "/settings.json", *s, false);
    }
    return *s;
}

bool GameSettings::Read(const std::string& text, GameSettings& into, std::string& error) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Only the place: the parser's message quotes the text around it, which may hold the key.
        error = "is not valid JSON (at byte " + std::to_string(e.byte) + ")";
        return false;
    } catch (const nlohmann::json::exception&) {
        error = "is not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "is not a JSON object";
        return false;
    }
    // A missing key or a value that is not a string leaves the earlier value in place.
    auto take = [&](const char* key, std::string& value) {
        if (j.contains(key) && j[key].is_string()) value = j[key].get<std::string>();
    };
    take("termsOfUseUrl", into.termsOfUseUrl);
    take("privacyPolicyUrl", into.privacyPolicyUrl);
    take("secondPrivacyPolicyUrl", into.secondPrivacyPolicyUrl);
    if (j.contains("adAppKey")) {
        // Stays empty when the value is not a string. A number such as 123 thus fails the length
        // check below and is reported, not silently skipped.
        std::string key;
        take("adAppKey", key);
        if (IsValidAdAppKey(key))
            into.adAppKey = key;
        else  // the value itself stays out of the message
            error = "has an adAppKey that is not 9 lower-case hexadecimal characters";
    }
    return true;
}

// Destroys the cached object, so a reference obtained from Get must not be used after this.
void GameSettings::Reload() { Loaded().reset(); }

bool GameSettings::IsValidAdAppKey(std::string_view key) {
    if (key.size() != 9) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
