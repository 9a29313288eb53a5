/*
 * Finds text files by extensionless path and reads them whole. LoadAsync() also reads at once; the
 * request merely withholds the asset until the engine's frame number has moved on.
 */
#include "engine/io/Resources.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/io/Application.h"

namespace engine {

bool ResourceRequest::isDone() const {
    if (!engineRunning_ || !Engine::Exists()) return true;
    // Started in frame 10, it is not done during frame 10 and is done from frame 11.
    return Engine::Get().frame() > startFrame_;
}

std::string Resources::PathOf(const std::string& path) {
    std::string base = Application::dataPath() + "/Resources/" + path;
    for (const char* ext : {".txt", ".bytes", ".csv", ".json"}) {
        std::error_code ec;
        std::string file = base + ext;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

std::shared_ptr<TextAsset> Resources::Load(const std::string& path, std::string* error) {
    std::string file = PathOf(path);
    if (file.empty()) return nullptr;
    auto asset = std::make_shared<TextAsset>();
    asset->name = path;
    if (!ReadFile(file, asset->text)) {
        // Set only here: a resource that does not exist returns null above and leaves the error
        // untouched.
        if (error) *error = file + ": cannot be read";
        return nullptr;
    }
    return asset;
}

ResourceRequest Resources::LoadAsync(const std::string& path) {
    ResourceRequest r;
    r.asset_ = Load(path, &r.error_);
    r.engineRunning_ = Engine::Exists();
    if (r.engineRunning_) r.startFrame_ = Engine::Get().frame();
    return r;
}

}  // namespace engine
