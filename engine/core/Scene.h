#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

// A set of root objects in sibling order.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }
    // The first root (depth-first: any object) with the name.
    SceneObject* Find(const std::string& name) const;

private:
    friend class SceneObject;
    friend class Transform;
    friend class Engine;
    friend class SceneManager;
    friend void DontDestroyOnLoad(SceneObject&);
    std::string name_;
    std::vector<SceneObject*> roots_;
};

// Builds a scene's content from its name (the file loader registers itself here).
using SceneBuilder = std::function<bool(const std::string& name, Scene& into)>;

class SceneManager {
public:
    // Single mode: at the end of this frame every non-persistent object is destroyed, then the
    // named scene is built. The last request of a frame wins.
    void LoadScene(const std::string& name);
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    bool loadPending() const { return !pending_.empty(); }
    // Name of the scene whose build last failed (empty when the last build succeeded).
    const std::string& lastFailed() const { return lastFailed_; }

    SceneBuilder builder;
    // Called after a scene has been built.
    std::vector<std::function<void(Scene&)>> sceneLoaded;

private:
    friend class Engine;
    SceneManager();
    void RunPending();
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pending_;
    std::string lastFailed_;
};

}  // namespace engine
