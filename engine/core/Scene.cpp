/*
 * Keeps the root objects of each scene and swaps the active scene on request. LoadScene only
 * stores a name; RunPending later destroys the active roots, installs an empty scene and has the
 * builder fill it.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Scene::~Scene() {
    for (auto* r : roots_) delete r;
}

SceneObject* Scene::Find(const std::string& name) const {
    for (auto* r : roots_)
        if (r->name == name) return r;
    for (auto* r : roots_)
        if (Transform* t = r->transform().Find(name)) return &t->sceneObject();
    return nullptr;
}

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

void SceneManager::LoadScene(const std::string& name) { pending_ = name; }

void SceneManager::RunPending() {
    if (pending_.empty()) return;
    // Taken out before the build, so a LoadScene call made by the builder or a callback stays
    // queued for the next run.
    std::string name = std::move(pending_);
    pending_.clear();
    Engine& e = Engine::Get();
    while (!active_->roots_.empty()) e.DestroyNow(*active_->roots_.back());
    active_ = std::make_unique<Scene>(name);
    lastFailed_.clear();
    if (!builder) {
        Log::Error("LoadScene(\"" + name + "\"): no scene builder installed");
        lastFailed_ = name;
        return;
    }
    if (builder(name, *active_))
        Log::Info("scene \"" + name + "\" loaded");
    else
        lastFailed_ = name;
    // Runs even when the builder returned false.
    for (auto& cb : sceneLoaded) cb(*active_);
}

}  // namespace engine
