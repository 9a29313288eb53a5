/*
 * Holds one record in memory and moves it as a whole to and from disk. OnAwake loads it before
 * registering for finished levels, so a win is added to the loaded counter. A missing or damaged
 * file leads to a fresh record, and a damaged one is renamed first where possible, so that the
 * next save does not replace it.
 */
#include "game/match/SaveManager.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "game/core/GlobalCallbacks.h"

namespace {

// "ldata.dat.bad-<unix seconds>", with a counter when that name is taken.
std::string AsideName(const std::string& path) {
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string base = path + ".bad-" + std::to_string(now);
    std::string name = base;
    // A second damaged file within the same second gets the suffix -1, then -2 and so on, since a
    // POSIX rename would silently replace an existing file.
    for (int i = 1; std::filesystem::exists(name); ++i) name = base + "-" + std::to_string(i);
    return name;
}

}  // namespace

std::string SaveManager::savePath() const { return engine::Application::persistentDataPath() + "/" + saveFile; }

void SaveManager::OnAwake() {
    LoadSave();
    GlobalCallbacks::LevelFinishedDlg.Register({this, &SaveManager::OnLevelFinishedCB});
}

void SaveManager::LoadSave() {
    std::string path = savePath();
    std::error_code ec;
    // With an error_code the query returns false on failure instead of throwing, so that case also
    // starts fresh.
    if (!std::filesystem::exists(path, ec)) {
        saveObject = SaveObject();
        return;
    }
    std::string text, reason;
    if (!engine::ReadFile(path, text)) {
        reason = "cannot be read";
    } else {
        try {
            // FromJson throws before the assignment happens, so damaged text never leaves a
            // half-filled saveObject.
            saveObject = SaveObject::FromJson(text);
            return;
        } catch (const std::exception& e) {
            reason = e.what();
        }
    }
    // Nothing the player had is deleted: the bad file stays beside the fresh one.
    std::string aside = AsideName(path);
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        engine::Log::Warning("save file " + path + " is damaged (" + reason + "); kept as " + aside + ", starting fresh");
    else
        engine::Log::Warning("save file " + path + " is damaged (" + reason + ") and could not be moved aside; starting fresh");
    saveObject = SaveObject();
}

bool SaveManager::ExecuteSave() {
    std::string reason;
    if (engine::WriteFileAtomic(savePath(), saveObject.ToJson(), &reason)) return true;
    engine::Log::Error("cannot write the save file " + savePath() + ": " + reason);
    return false;
}

void SaveManager::OnLevelFinishedCB(bool win) {
    if (!win) return;
    // Raised before writing so the file includes this win. If the write fails, the new value stays
    // in memory for the next save.
    ++saveObject.levelCounter;
    ExecuteSave();
}

void SaveManager::OnApplicationPause(bool paused) {
    if (paused) ExecuteSave();
}

void SaveManager::OnApplicationQuit() { ExecuteSave(); }
