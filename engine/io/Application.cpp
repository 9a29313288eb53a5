#include "engine/io/Application.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/FileInternal.h"

#ifndef VORREL_DEFAULT_ASSETS
#define VORREL_DEFAULT_ASSETS "assets"
#endif

namespace engine {
namespace {
std::string& DataDir() { return State<ApplicationState>().persistentDataPath; }
std::string& AssetsDir() { return State<ApplicationState>().dataPath; }
}  // namespace

const std::string& Application::persistentDataPath() {
    std::string& d = DataDir();
    if (d.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            d = std::string(xdg) + "/vorrel";
        else if (const char* home = std::getenv("HOME"); home && *home)
            d = std::string(home) + "/.local/share/vorrel";
        else
            d = "vorrel-data";
    }
    return d;
}

void Application::SetPersistentDataPath(const std::string& dir) { DataDir() = dir; }

const std::string& Application::dataPath() {
    std::string& d = AssetsDir();
    if (d.empty()) {
        const char* env = std::getenv("VORREL_ASSETS");
        d = env && *env ? env : VORREL_DEFAULT_ASSETS;
    }
    return d;
}

void Application::SetDataPath(const std::string& dir) { AssetsDir() = dir; }

void Application::Quit(int exitCode) {
    if (!Engine::Exists()) return;
    Engine& e = Engine::Get();
    e.quitRequested = true;
    if (e.exitCode == 0) e.exitCode = exitCode;
}

bool Application::OpenURL(const std::string& url) {
    bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    // An address never holds spaces or control characters; refusing them keeps odd input out of the opener.
    bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    if (!web || !clean) {
        Log::Warning("OpenURL: refused " + Log::Quote(url) + " (only http and https addresses are opened)");
        return false;
    }
    if (!urlOpener) {
        Log::Info("OpenURL: " + Log::Quote(url) + " (no browser on this platform)");
        return false;
    }
    return urlOpener(url);
}

bool ReadFile(const std::string& path, std::string& text, size_t maxBytes) {
    // Non-blocking, so a FIFO or a device under a data file's name cannot stall the game; only
    // regular files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    std::string out;
    out.resize(size_t(st.st_size));
    size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            if (out.size() >= maxBytes) break;
            out.resize(std::min(maxBytes, out.size() + 4096));  // the file may have grown
        }
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    ::close(fd);
    out.resize(done);
    text = std::move(out);
    return true;
}

namespace {

// "<name>.tmp<pid>" of a process that is gone: what a write killed half-way leaves.
bool IsStaleTemp(const std::string& entry, const std::string& prefix) {
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return false;
    std::string digits = entry.substr(prefix.size());
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    pid_t pid = pid_t(std::stol(digits));
    return pid != ::getpid() && (pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH));
}

void RemoveStaleTemps(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    std::string prefix = p.filename().string() + ".tmp";
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (IsStaleTemp(it->path().filename().string(), prefix)) std::filesystem::remove(it->path(), ec);
}

// A file system without fsync (EINVAL, ENOTSUP) still takes the write; a real sync error fails it.
bool Sync(int fd) {
    if (file_internal::syncFd(fd) == 0) return true;
    return errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
}

// The rename itself reaches the disk only when the directory is synced.
void SyncDirectory(const std::filesystem::path& p) {
    std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    Sync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& text, std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) {
        std::filesystem::create_directories(p.parent_path(), ec);
        if (ec) return fail("cannot create " + p.parent_path().string() + ": " + ec.message());
    }
    RemoveStaleTemps(p);
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(std::strerror(err));
    };
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errno);
        }
        done += size_t(n);
    }
    // The data must be on disk before the rename makes it the file.
    if (!Sync(fd)) return abandon(errno);
    if (::close(fd) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    SyncDirectory(p);
    if (HasCurrent() && Application::fileWritten) Application::fileWritten();  // the browser's engine stores its data dir
    return true;
}

}  // namespace engine
