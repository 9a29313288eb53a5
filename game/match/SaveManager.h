#pragma once
#include <string>

#include "game/core/KelvaneSingleton.h"
#include "game/match/SaveObject.h"

// Owns the save file "ldata.dat" in the persistent data directory: reads it once at set-up, keeps
// the record in memory, and rewrites it when the app is paused or quits and after every won match.
class SaveManager : public KelvaneSingleton<SaveManager> {
public:
    static constexpr const char* saveFile = "ldata.dat";

    SaveObject saveObject;

    std::string savePath() const;
    // Replaces saveObject with the file's record, or a fresh one when there is no file. A file that
    // cannot be read or parsed is kept aside under a new name (with a warning) and play goes on
    // fresh; a file with damaged parts is kept aside too, and its sound parts are kept and written.
    void LoadSave();
    // Writes the whole record through a temporary file renamed over the old one. A failed write is
    // logged as an error with the path and the reason; false then.
    bool ExecuteSave();
    void OnLevelFinishedCB(bool win);

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

protected:
    void OnAwake() override;

private:
    // The save's path into out's own storage (savePath() and the save in play share it).
    static void WriteSavePath(std::string& out);
    std::string pathBuffer_;  // the save's path and text, kept between saves
    std::string textBuffer_;
};
