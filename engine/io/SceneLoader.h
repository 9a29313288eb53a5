#pragma once
// Scene and template files: JSON object trees built into scene objects with registered components.
//
// An object: {"id", "name", "active", "layer", "transform": {"position", "rotation" (Euler degrees),
// "scale"}, "children": [...], "components": [{"type": "Name", "enabled": bool, fields...}]}.
// A scene file is {"objects": [...]}; a template file is one object.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/io/FieldCodec.h"

namespace engine {

class Scene;
struct Prototype;

// A parsed template file and the tree it builds, kept inactive outside every scene as the
// prototype: Instantiate copies it (references inside point into the copy) into pooled storage.
class Template {
public:
    Template();
    ~Template();
    std::string name;
    std::string file;
    nlohmann::json root;
    std::unique_ptr<Prototype> prototype;  // internal; null while the file is being built
};

// Loads (and caches) assets/templates/<name>.json (or assets/levels/<name>.json); throws LoadError
// when missing or invalid.
std::shared_ptr<const Template> LoadTemplate(const std::string& name);
void ClearTemplateCache();

// Builds a fresh copy of the template under parent (null: a root of the active scene); Awake and
// OnEnable run inside the call. Returns null (and logs the error) when the template is invalid.
SceneObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr);
SceneObject* Instantiate(const TemplateRef& t, const glm::vec3& position, const glm::quat& rotation,
                         Transform* parent = nullptr);
SceneObject* Instantiate(const std::string& templateName, Transform* parent = nullptr);
// Keeps pooled storage for count instances of the template, so that many alive at once are made
// without allocating. Meant for load time: it allocates what is missing, and lets each component of
// the new copies reserve what its first life grows (Component::Reserve).
void Preload(const TemplateRef& t, int count);
// Off: every instance is built from its template file as the prototype was (tests compare the two).
void SetCopyInstances(bool on);
// Whether Instantiate copies the template's prototype (every component type in it can be copied).
bool CopiesPrototype(const TemplateRef& t);

// Builds the objects of a scene JSON document into the scene; throws LoadError naming file, object and field.
void BuildScene(const nlohmann::json& doc, const std::string& file, Scene& into);
// Builds one object tree from JSON (a template body) under parent; throws LoadError.
SceneObject* BuildObject(const nlohmann::json& obj, const std::string& file, Transform* parent);

// Installs the file scene builder (assets/scenes/<name>.json) on the engine's scene manager.
void InstallSceneFiles();

}  // namespace engine
