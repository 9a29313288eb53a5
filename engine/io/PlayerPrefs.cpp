/*
 * Keeps integer and string settings as one JSON object in memory and mirrors it to disk. Getters
 * and setters go through Prefs(), which reads the file on first use and after Reload(); each
 * change then rewrites the whole file through Save().
 */
#include "engine/io/PlayerPrefs.h"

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

nlohmann::ordered_json& Prefs() {
    auto& j = Loaded();
    if (j) return *j;
    // Set before the file is read, so a missing file gives an empty object and later calls do not
    // try to read it again.
    j = nlohmann::ordered_json::object();
    std::string text;
    if (!ReadFile(Path(), text)) return *j;
    try {
        auto parsed = nlohmann::ordered_json::parse(text);
        // Valid JSON such as [1] takes the same path as a parse error; j is still empty at that
        // point.
        if (!parsed.is_object()) throw std::runtime_error("not a JSON object");
        for (auto& [k, v] : parsed.items())
            if (v.is_number_integer() || v.is_string()) (*j)[k] = v;
    } catch (const std::exception& e) {
        // Keep the unreadable file for the player; start with empty settings.
        std::string aside = Path() + ".bad-" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
        // Moved before returning, since the next Save() writes to the same path.
        std::rename(Path().c_str(), aside.c_str());
        Log::Warning("settings file " + Path() + " could not be read (" + e.what() + "); kept as " + aside);
    }
    return *j;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto& p = Prefs();
    auto it = p.find(key);
    // A value of the other kind counts as missing: after SetString("a", "5"), GetInt("a", 3)
    // returns 3.
    return it != p.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Prefs()[key] = value;
    Save();
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto& p = Prefs();
    auto it = p.find(key);
    return it != p.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Prefs()[key] = value;
    Save();
}

bool PlayerPrefs::HasKey(const std::string& key) { return Prefs().contains(key); }

void PlayerPrefs::DeleteKey(const std::string& key) {
    Prefs().erase(key);
    Save();
}

void PlayerPrefs::DeleteAll() {
    Prefs() = nlohmann::ordered_json::object();
    Save();
}

void PlayerPrefs::Save() {
    std::string reason;
    // A failed write is only logged; the values stay in memory and the next Save() tries to write
    // them all.
    if (!WriteFileAtomic(Path(), Prefs().dump(), &reason)) Log::Error("cannot write " + Path() + ": " + reason);
}

void PlayerPrefs::Reload() { Loaded().reset(); }

}  // namespace engine
