#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Context.h"

namespace engine {

// The app's paths and settings, one set per engine.
struct ApplicationState : EngineState {
    std::string persistentDataPath;  // empty: the default, found on first use
    std::string dataPath;
    int targetFrameRate = -1;
    bool isHeadless = false;
    bool isFocused = true;
    bool (*urlOpener)(const std::string& url) = nullptr;
    void (*fileWritten)() = nullptr;
};

class Application {
public:
    // Persistent data: --data-dir, else $XDG_DATA_HOME/vorrel, else ~/.local/share/vorrel.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(const std::string& dir);
    // The assets folder (scenes/, templates/, levels/, Resources/, fonts/).
    static const std::string& dataPath();
    static void SetDataPath(const std::string& dir);

    static constexpr PerEngine<&ApplicationState::targetFrameRate> targetFrameRate{};  // -1: as the display allows
    static constexpr PerEngine<&ApplicationState::isHeadless> isHeadless{};
    static constexpr PerEngine<&ApplicationState::isFocused> isFocused{};

    // Ends the main loop after this frame; components get OnApplicationQuit. The process exits
    // with exitCode (the first non-zero one asked for wins).
    static void Quit(int exitCode = 0);
    // Opens an http(s) address in the system browser (the platform layer sets the opener).
    static bool OpenURL(const std::string& url);
    static constexpr PerEngine<&ApplicationState::urlOpener> urlOpener{};
    // Called after every file WriteFileAtomic wrote (the browser stores its data dir from here).
    static constexpr PerEngine<&ApplicationState::fileWritten> fileWritten{};
};

// Writes text to path through a temporary file ("<path>.tmp<pid>", synced) renamed over the old
// one, then syncs the directory. Temporary files left by killed writers are removed first.
// False (with reason) on failure.
bool WriteFileAtomic(const std::string& path, const std::string& text, std::string* reason = nullptr);
// Reads a whole regular file of at most maxBytes; false when it cannot be read, is not a regular
// file (a FIFO never blocks the caller) or is larger.
bool ReadFile(const std::string& path, std::string& text, size_t maxBytes = size_t(256) << 20);

}  // namespace engine
