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
    std::string text, error;
    if (!engine::ReadFile(path, text, GameSettings::maxFileBytes)) {
        if (required) engine::Log::Error("settings file " + path + " cannot be read");
        return;
    }
    if (!GameSettings::Read(text, s, error)) engine::Log::Warning("settings file " + path + " " + error + "; ignored");
}

}  // namespace

const GameSettings& GameSettings::Get() {
    auto& s = Loaded();
    if (!s) {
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
    } catch (const nlohmann::json::exception& e) {
        error = std::string("is not valid JSON (") + e.what() + ")";
        return false;
    }
    if (!j.is_object()) {
        error = "is not a JSON object";
        return false;
    }
    auto take = [&](const char* key, std::string& value) {
        if (j.contains(key) && j[key].is_string()) value = j[key].get<std::string>();
    };
    take("termsOfUseUrl", into.termsOfUseUrl);
    take("privacyPolicyUrl", into.privacyPolicyUrl);
    take("secondPrivacyPolicyUrl", into.secondPrivacyPolicyUrl);
    return true;
}

void GameSettings::Reload() { Loaded().reset(); }
