#pragma once
#include <string>

namespace engine {

// Small persistent settings in <data-dir>/prefs.json, written through on every change.
class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file now (also done on every Set).
    static void Save();
    // Forgets the loaded values, so the next read loads the file again (tests, data dir change).
    static void Reload();
};

}  // namespace engine
