#pragma once
#include <cstddef>
#include <string>

namespace engine {

// App-wide paths and settings.
class Application {
public:
    // Persistent data: --data-dir, else $XDG_DATA_HOME/vorrel, else ~/.local/share/vorrel.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(const std::string& dir);
    // The assets folder (scenes/, templates/, levels/, Resources/, fonts/).
    static const std::string& dataPath();
    static void SetDataPath(const std::string& dir);

    static inline int targetFrameRate = -1;  // -1: as the display allows
    static inline bool isHeadless = false;
    static inline bool isFocused = true;

    // Ends the main loop after this frame; components get OnApplicationQuit. The process exits
    // with exitCode (the first non-zero one asked for wins).
    static void Quit(int exitCode = 0);
    // Opens an http(s) address in the system browser (the platform layer sets the opener).
    static bool OpenURL(const std::string& url);
    static inline bool (*urlOpener)(const std::string& url) = nullptr;
    // Called after every file WriteFileAtomic wrote (the browser stores its data dir from here).
    static inline void (*fileWritten)() = nullptr;
};

// Writes text to path through a temporary file ("<path>.tmp<pid>", synced) renamed over the old
// one, then syncs the directory. Temporary files left by killed writers are removed first.
// False (with reason) on failure.
bool WriteFileAtomic(const std::string& path, const std::string& text, std::string* reason = nullptr);
// Reads a whole regular file of at most maxBytes; false when it cannot be read, is not a regular
// file (a FIFO never blocks the caller) or is larger.
bool ReadFile(const std::string& path, std::string& text, size_t maxBytes = size_t(256) << 20);

}  // namespace engine
