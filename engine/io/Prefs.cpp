#include "engine/io/Prefs.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Application.h"

namespace engine {
namespace {

std::optional<nlohmann::ordered_json>& Loaded() {
    static std::optional<nlohmann::ordered_json> j;
    return j;
}

std::string Path() { return Application::persistentDataPath() + "/prefs.json"; }

nlohmann::ordered_json& Values() {
    auto& j = Loaded();
    if (j) return *j;
    j = nlohmann::ordered_json::object();
    std::string text;
    if (!ReadFile(Path(), text)) return *j;
    try {
        auto parsed = nlohmann::ordered_json::parse(text);
        if (!parsed.is_object()) throw std::runtime_error("not a JSON object");
        for (auto& [k, v] : parsed.items())
            if (v.is_number_integer() || v.is_string()) (*j)[k] = v;
    } catch (const std::exception& e) {
        // Keep the unreadable file for the player; start with empty settings.
        std::string aside = Path() + ".bad-" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
        std::rename(Path().c_str(), aside.c_str());
        Log::Warning("settings file " + Path() + " could not be read (" + e.what() + "); kept as " + aside);
    }
    return *j;
}

}  // namespace

int Prefs::GetInt(const std::string& key, int defaultValue) {
    auto& p = Values();
    auto it = p.find(key);
    return it != p.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) {
    Values()[key] = value;
    Save();
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto& p = Values();
    auto it = p.find(key);
    return it != p.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Values()[key] = value;
    Save();
}

bool Prefs::HasKey(const std::string& key) { return Values().contains(key); }

void Prefs::DeleteKey(const std::string& key) {
    Values().erase(key);
    Save();
}

void Prefs::DeleteAll() {
    Values() = nlohmann::ordered_json::object();
    Save();
}

void Prefs::Save() {
    std::string reason;
    if (!WriteFileAtomic(Path(), Values().dump(), &reason)) Log::Error("cannot write " + Path() + ": " + reason);
}

void Prefs::Reload() { Loaded().reset(); }

}  // namespace engine
