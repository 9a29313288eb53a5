#include "engine/io/Application.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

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
        // A variable that is set but empty counts as missing, here and for HOME.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            d = std::string(xdg) + "/vorrel";
        else if (const char* home = std::getenv("HOME"); home && *home)
            d = std::string(home) + "/.local/share/vorrel";
        else
            d = "vorrel-data";
    }
    return d;
}

// An empty string brings back the default lookup on the next read. References handed out earlier
// show the new value.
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
bool IsStaleTemp(std::string_view entry, std::string_view name) {
    constexpr std::string_view kTmp = ".tmp";
    if (entry.size() <= name.size() + kTmp.size() || entry.substr(0, name.size()) != name ||
        entry.substr(name.size(), kTmp.size()) != kTmp)
        return false;
    std::string_view digits = entry.substr(name.size() + kTmp.size());
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    pid_t pid = 0;
    for (char c : digits) pid = pid * 10 + pid_t(c - '0');
    return pid != ::getpid() && (pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH));
}

// The folder of a file path, as a C string in `out` ("." for a bare name); false when too long.
// Paths are taken apart in place: a save written in play allocates nothing for them.
bool FolderOf(const std::string& path, char (&out)[PATH_MAX]) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        std::strcpy(out, ".");
        return true;
    }
    size_t n = slash == 0 ? 1 : slash;
    if (n >= sizeof out) return false;
    std::memcpy(out, path.data(), n);
    out[n] = 0;
    return true;
}

void RemoveStaleTemps(const std::string& path, const char* folder) {
    size_t slash = path.rfind('/');
    std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
#if defined(__linux__) && defined(__GLIBC__)
    // Read with a buffer on the stack: opendir's buffer would be a heap allocation in every save.
    int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    alignas(dirent64) char entries[2048];
    for (ssize_t n; (n = ::getdents64(fd, entries, sizeof entries)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(entries + at);
            if (IsStaleTemp(e->d_name, name)) ::unlinkat(fd, e->d_name, 0);
            at += e->d_reclen;
        }
    ::close(fd);
#else
    DIR* d = ::opendir(folder);
    if (!d) return;
    while (const dirent* e = ::readdir(d))
        if (IsStaleTemp(e->d_name, name)) ::unlinkat(::dirfd(d), e->d_name, 0);
    ::closedir(d);
#endif
}

// A file system without fsync (EINVAL, ENOTSUP) still takes the write; a real sync error fails it.
bool Sync(int fd) {
    if (file_internal::syncFd(fd) == 0) return true;
    return errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
}

// The rename itself reaches the disk only when the directory is synced.
void SyncDirectory(const char* folder) {
    int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    char folder[PATH_MAX];
    if (!FolderOf(path, folder)) return fail(std::strerror(ENAMETOOLONG));
    struct stat st;
    if (path.find('/') != std::string::npos && (::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode))) {
        std::error_code ec;
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        std::filesystem::create_directories(parent, ec);
        if (ec) return fail("cannot create " + parent.string() + ": " + ec.message());
    }
    RemoveStaleTemps(path, folder);
    char tmp[PATH_MAX];
    if (std::snprintf(tmp, sizeof tmp, "%s.tmp%ld", path.c_str(), long(::getpid())) >= int(sizeof tmp))
        return fail(std::strerror(ENAMETOOLONG));
    int fd = ::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tmp);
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
        ::unlink(tmp);
        return fail(why);
    }
    if (::rename(tmp, path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp);
        return fail(why);
    }
    SyncDirectory(folder);
    if (HasCurrent() && Application::fileWritten) Application::fileWritten();  // the browser's engine stores its data dir
    return true;
}

}  // namespace engine
