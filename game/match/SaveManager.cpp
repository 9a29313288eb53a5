/*
 * Moves the save record between disk and memory. Loading happens at awake and ends in one of three
 * ways: a fresh record, the whole stored record, or a record whose damaged parts fell back to
 * their defaults. Every save goes through ExecuteSave, which rebuilds path and text in two member
 * buffers that keep their storage between calls.
 */
#include "game/match/SaveManager.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "game/core/GlobalCallbacks.h"

namespace {

// "ldata.dat.bad-<unix seconds>", with a counter when that name is taken.
std::string AsideName(const std::string& path) {
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string base = path + ".bad-" + std::to_string(now);
    std::string name = base;
    // If the base name exists, "-1" is tried, then "-2" and so on, so an earlier kept file is not
    // overwritten by the rename.
    for (int i = 1; std::filesystem::exists(name); ++i) name = base + "-" + std::to_string(i);
    return name;
}

}  // namespace

void SaveManager::WriteSavePath(std::string& out) {
    out.assign(engine::Application::persistentDataPath());
    out += '/';
    out += saveFile;
}

std::string SaveManager::savePath() const {
    std::string path;
    WriteSavePath(path);
    return path;
}

void SaveManager::OnAwake() {
    // Room for the path and a full board's text now, so the save after a won match allocates nothing.
    pathBuffer_.reserve(engine::Application::persistentDataPath().size() + 64);
    textBuffer_.reserve(SaveObject::JsonBytesBound(FakeLeaderboardSaveObject::leaderboardCount));
    LoadSave();
    // Registered after the load, so a win counts up from the stored level counter and not from the
    // default.
    GlobalCallbacks::LevelFinishedDlg.Register({this, &SaveManager::OnLevelFinishedCB});
}

void SaveManager::LoadSave() {
    std::string path = savePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        saveObject = SaveObject();
        return;
    }
    std::string text, reason;
    std::vector<std::string> damaged;
    bool parsed = false;
    if (!engine::ReadFile(path, text, SaveObject::maxTextBytes)) {
        reason = "cannot be read as a file of at most " + std::to_string(SaveObject::maxTextBytes >> 20) + " MiB";
    } else {
        try {
            // The assignment happens only when parsing returns; damaged parts do not throw but are
            // listed in the vector.
            saveObject = SaveObject::FromJson(text, &damaged);
            parsed = true;
            if (damaged.empty()) return;
        } catch (const SaveFormatError& e) {
            reason = e.what();
        }
    }
    if (parsed) {
        // The list cannot be empty here, since a parse without damage has already returned.
        reason = damaged[0];
        for (size_t i = 1; i < damaged.size(); ++i) reason += "; " + damaged[i];
    } else {
        saveObject = SaveObject();
    }
    // Nothing the player had is deleted: the bad file stays beside the new one.
    std::string aside = AsideName(path);
    // The file is moved before anything new is written, because the new save uses the same path.
    bool moved = std::rename(path.c_str(), aside.c_str()) == 0;
    std::string where = moved ? "; kept as " + aside : " and could not be moved aside";
    if (!parsed) {
        engine::Log::Warning("save file " + path + " is damaged (" + reason + ")" + where + ", starting fresh");
        return;
    }
    engine::Log::Warning("save file " + path + " is partly damaged (" + reason + ")" + where +
                         "; its other parts are kept and written back");
    // Without the move, writing now would replace the only copy of the damaged parts.
    if (moved) ExecuteSave();
}

bool SaveManager::ExecuteSave() {
    WriteSavePath(pathBuffer_);
    saveObject.WriteJson(textBuffer_);
    std::string reason;
    if (engine::WriteFileAtomic(pathBuffer_, textBuffer_, &reason)) return true;
    engine::Log::Error("cannot write the save file " + pathBuffer_ + ": " + reason);
    return false;
}

void SaveManager::OnLevelFinishedCB(bool win) {
    if (!win) return;
    // The counter is raised before the write, so the file on disk already names the next level. A
    // lost match returns earlier and writes nothing.
    SaturatingIncrement(saveObject.levelCounter);
    ExecuteSave();
}

void SaveManager::OnApplicationPause(bool paused) {
    if (paused) ExecuteSave();
}

void SaveManager::OnApplicationQuit() { ExecuteSave(); }
