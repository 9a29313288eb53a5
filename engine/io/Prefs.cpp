/*
 * Holds the settings as one JSON object in memory, read from disk on first use. The getters and
 * setters reach it through Values(), which does that lazy load and falls back to an empty object
 * when the file is missing or unreadable. A setter changes the object in place and then rewrites
 * the whole file through Save(). Reload() only empties the holder, so the next access reads the
 * file again.
 */
#include "engine/io/Prefs.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/io/PrefsInternal.h"

namespace engine {
namespace {

struct PrefsState : EngineState {
    std::optional<nlohmann::ordered_json> loaded;
};
std::optional<nlohmann::ordered_json>& Loaded() { return State<PrefsState>().loaded; }

std::string Path() { return Application::persistentDataPath() + "/prefs.json"; }

// Keeps the unreadable file for the player.
void SetAside(const std::string& why) {
    // The clock's tick count goes into the name so that files set aside earlier keep their own
    // names.
    std::string aside = Path() + ".bad-" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    std::rename(Path().c_str(), aside.c_str());
    Log::Warning("settings file " + Path() + " could not be read (" + why + "); kept as " + aside);
}

nlohmann::ordered_json& Values() {
    auto& j = Loaded();
    if (j) return *j;
    // Stored before the read, so a missing or bad file leaves usable empty settings and is not
    // tried again until Reload().
    j = nlohmann::ordered_json::object();
    std::string text;
    if (!ReadFile(Path(), text, prefs_internal::maxFileBytes)) {
        std::error_code ec;
        // ReadFile also fails when there is no file yet; that case stays silent, and only an
        // existing path is set aside.
        if (std::filesystem::exists(Path(), ec)) SetAside("not a regular file of at most 1 MiB");
        return *j;
    }
    try {
        std::vector<std::string> dropped;
        *j = prefs_internal::Parse(text, dropped);
        for (const std::string& key : dropped)
            Log::Warning("settings file " + Path() + ": " + Log::Quote(key) + " is not an int or a string; ignored");
    } catch (const std::exception& e) {
        // Moved away because the next Save() writes to the same path and would replace the
        // player's data.
        SetAside(e.what());
    }
    return *j;
}

}  // namespace

nlohmann::ordered_json prefs_internal::Parse(const std::string& text, std::vector<std::string>& dropped) {
    nlohmann::ordered_json parsed;
    try {
        parsed = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("not valid JSON: ") + e.what());
    }
    if (!parsed.is_object()) throw std::runtime_error("not a JSON object");
    auto out = nlohmann::ordered_json::object();
    for (auto& [k, v] : parsed.items()) {
        // An integer beyond int would wrap when read: {"tos":4294967297} is not 1.
        bool isInt = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                     : v.is_number_integer() ? v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                                   v.get<int64_t>() <= std::numeric_limits<int>::max()
                                             : false;
        // 2147483647 is kept; 2147483648, 1.5 and true are dropped. Unsigned values are tested
        // first because is_number_integer() is true for them too.
        if (isInt || v.is_string())
            out[k] = v;
        else
            dropped.push_back(k);
    }
    return out;
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    auto& p = Values();
    auto it = p.find(key);
    // A key that holds a string gives the default instead of throwing.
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
    // Values() loads first, so an unreadable file is still set aside before the empty one is
    // written.
    Values() = nlohmann::ordered_json::object();
    Save();
}

void Prefs::Save() {
    std::string reason;
    // A failed write is only logged; the change stays in memory and goes out with the next
    // successful Save().
    if (!WriteFileAtomic(Path(), Values().dump(), &reason)) Log::Error("cannot write " + Path() + ": " + reason);
}

void Prefs::Reload() { Loaded().reset(); }

}  // namespace engine
