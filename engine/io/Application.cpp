#include "engine/io/Application.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#ifndef VORREL_DEFAULT_ASSETS
#define VORREL_DEFAULT_ASSETS "assets"
#endif

namespace engine {
namespace {
std::string& DataDir() {
    static std::string d;
    return d;
}
std::string& AssetsDir() {
    static std::string d;
    return d;
}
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
        Log::Warning("OpenURL: refused \"" + url + "\" (only http and https addresses are opened)");
        return false;
    }
    if (!urlOpener) {
        Log::Info("OpenURL: " + url + " (no browser on this platform)");
        return false;
    }
    return urlOpener(url);
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    text = ss.str();
    return true;
}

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
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail(why);
        }
        done += size_t(n);
    }
    // The data must be on disk before the rename makes it the file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    return true;
}

}  // namespace engine
