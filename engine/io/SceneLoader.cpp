/*
 * Turns scene and template JSON into object trees. BuildNode makes the objects inactive,
 * collecting ids and reference fixups in a LoadContext; the callers run the fixups once the tree
 * is whole and then activate it, so callbacks see finished data. LoadTemplate caches each template
 * by name and builds an inactive prototype of it, kept out of the scene. Instantiate goes through
 * Place, which copies that prototype when its components allow it and otherwise builds from the
 * JSON again. A build that throws has its partial objects destroyed before the error travels on.
 */
#include "engine/io/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/Application.h"
#include "engine/io/Registry.h"

namespace engine {
namespace {

using nlohmann::json;

// LoadTemplate hands out shares of these templates, so clearing the map destroys only those that
// nobody else still holds.
struct TemplateCache : EngineState {
    std::map<std::string, std::shared_ptr<Template>> byName;
    bool copyInstances = true;
};
std::map<std::string, std::shared_ptr<Template>>& Cache() { return State<TemplateCache>().byName; }

json ParseFile(const std::string& path) {
    std::string text;
    if (!ReadFile(path, text)) throw LoadError(path + ": cannot read the file");
    try {
        return json::parse(text);
    } catch (const json::exception& e) {  // also a number too large for a double (1e400)
        throw LoadError(path + ": not valid JSON: " + e.what());
    }
}

void ReadTransform(const json& t, Transform& tr, LoadContext& ctx) {
    if (!t.is_object()) ctx.Fail("expected an object with position, rotation and scale");
    // Only the parts named are set. A placed template that gives just a position keeps the
    // rotation and scale from its own file.
    for (auto& [key, v] : t.items()) {
        ctx.field = "transform." + key;
        if (key == "position") {
            glm::vec3 p;
            FieldCodec<glm::vec3>::Read(v, p, ctx);
            tr.SetLocalPosition(p);
        } else if (key == "rotation") {
            glm::vec3 e;
            FieldCodec<glm::vec3>::Read(v, e, ctx);
            tr.SetLocalEulerAngles(e);
        } else if (key == "scale") {
            glm::vec3 s;
            // A single number scales evenly: 2 becomes (2, 2, 2).
            if (v.is_number())
                s = glm::vec3(codec_detail::Number(v, ctx));
            else
                FieldCodec<glm::vec3>::Read(v, s, ctx);
            tr.SetLocalScale(s);
        } else {
            ctx.Fail("unknown transform key (position, rotation, scale)");
        }
    }
    ctx.field.clear();
}

// Field values of a placed template's root component, over those the template gives: a level
// places one leader template and tunes each leader's settings, as an editor's placed copy does.
void ReadComponentOverride(const json& c, SceneObject& obj, LoadContext& ctx) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) ctx.Fail("a component needs a \"type\"");
    std::string type = c["type"].get<std::string>();
    const TypeInfo* info = Registry::Get().Find(type);
    Component* comp = nullptr;
    // With two components of the same type on the root, the last one gets the fields. An
    // unregistered type leaves comp null, so the check below also guards the later use of info.
    for (Component* have : obj.components())
        if (info && have->typeName() == info->name) comp = have;
    if (!comp) {
        ctx.field = type;
        ctx.Fail("the template's root has no component \"" + type + "\" to set fields on");
    }
    for (auto& [key, v] : c.items()) {
        if (key == "type") continue;
        ctx.field = type + "." + key;
        const FieldInfo* f = info->FindField(key);
        if (!f) ctx.Fail("unknown field of " + type);
        f->read(comp, v, ctx);
    }
    ctx.field.clear();
}

void ReadComponent(const json& c, SceneObject& obj, LoadContext& ctx) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) ctx.Fail("a component needs a \"type\"");
    std::string type = c["type"].get<std::string>();
    const TypeInfo* info = Registry::Get().Find(type);
    // Records share the registry with components but have no createComponent to call, so they are
    // refused here.
    if (!info || !info->isComponent) {
        ctx.field = type;
        ctx.Fail("unknown component type \"" + type + "\"");
    }
    Component* comp = info->createComponent();
    // Attached before its fields are read, so that a bad field leaves it on an object DropPartial
    // can destroy. The name passed is the registry's string, which outlives this call, unlike the
    // local one.
    obj.Attach(comp, &info->name);  // the object is inactive while building, so no callbacks yet
    for (auto& [key, v] : c.items()) {
        if (key == "type") continue;
        ctx.field = type + "." + key;
        // Handled before the field lookup, so "enabled" works on each component type without being
        // registered.
        if (key == "enabled") {
            bool on = true;
            FieldCodec<bool>::Read(v, on, ctx);
            comp->SetEnabled(on);
            continue;
        }
        const FieldInfo* f = info->FindField(key);
        if (!f) ctx.Fail("unknown field of " + type);
        f->read(comp, v, ctx);
    }
    ctx.field.clear();
}

// Declared ahead because BuildNode and BuildTemplateInstance call each other.
SceneObject* BuildNode(const json& o, LoadContext& ctx, Transform* parent, bool* activeOut);

// {"template": "Name", ...overrides}: a template's tree, with its own ids, placed in this file.
SceneObject* BuildTemplateInstance(const json& o, LoadContext& ctx, Transform* parent, bool* activeOut) {
    std::shared_ptr<const Template> t;
    try {
        t = LoadTemplate(o["template"].get<std::string>());
    } catch (const LoadError& e) {
        // Thrown again through ctx, so the error belongs to the file that places the template as
        // well as carrying the template's own message.
        ctx.Fail(std::string("template does not load: ") + e.what());
    }
    const std::string& name = t->name;
    // Say A places B and B places A. Loading A loads B, whose prototype build starts with the
    // chain {B}; it places the cached A, making {B, A}, and A places B again, which fails as "B ->
    // A -> B".
    if (std::find(ctx.templates.begin(), ctx.templates.end(), name) != ctx.templates.end()) {
        std::string chain;
        for (const std::string& n : ctx.templates) chain += n + " -> ";
        ctx.Fail("template " + Log::Quote(name) + " places itself (" + chain + name + ")");
    }
    // A fresh context gives the template its own id space, so placing it twice in one file causes
    // no duplicate ids. The chain, depth, dry-run flag and record list carry over, so the limits
    // and the prototype's bookkeeping span nested templates.
    LoadContext inner;
    inner.file = t->file;
    inner.dryRun = ctx.dryRun;
    inner.templates = ctx.templates;
    inner.templates.push_back(name);
    inner.depth = ctx.depth;
    inner.inlineRecords = ctx.inlineRecords;
    bool active = true;
    SceneObject* root = BuildNode(t->root, inner, parent, &active);
    // Run before the overrides: references written in the template resolve among its own ids,
    // while those in the overrides below are read with ctx and resolve among the placing file's
    // ids.
    for (auto& f : inner.fixups) f();
    for (auto& [key, v] : o.items()) {
        ctx.field = key;
        if (key == "template") continue;
        if (key == "id") {
            if (!v.is_string()) ctx.Fail("expected a string id");
            // The placing file's id names the template's root, so other objects in that file can
            // refer to the instance.
            if (!ctx.ids.emplace(v.get<std::string>(), root).second) ctx.Fail("duplicate id");
        } else if (key == "name") {
            FieldCodec<std::string>::Read(v, root->name, ctx);
        } else if (key == "active") {
            FieldCodec<bool>::Read(v, active, ctx);
        } else if (key == "transform") {
            ReadTransform(v, root->transform(), ctx);
        } else if (key == "components") {
            if (!v.is_array()) ctx.Fail("expected an array of component field values");
            for (auto& c : v) ReadComponentOverride(c, *root, ctx);
        } else {
            ctx.Fail("a template instance takes only id, name, active, transform and components");
        }
    }
    ctx.field.clear();
    *activeOut = active;
    // The root is still inactive here; the flag, from the template or its override, goes to the
    // caller to apply.
    return root;
}

SceneObject* BuildNode(const json& o, LoadContext& ctx, Transform* parent, bool* activeOut) {
    if (!o.is_object()) ctx.Fail("an object must be a JSON object");
    if (ctx.depth >= LoadContext::maxDepth)
        ctx.Fail("objects nested deeper than " + std::to_string(LoadContext::maxDepth) + " levels");
    // Lowers the depth again on each way out, including a throw, so siblings count from the same
    // level and only real nesting adds up.
    struct Deeper {
        int& d;
        ~Deeper() { --d; }
    } deeper{++ctx.depth};
    std::string path = ctx.objectPath;
    if (o.contains("template")) {
        if (!o["template"].is_string()) ctx.Fail("\"template\" must be a template name");
        return BuildTemplateInstance(o, ctx, parent, activeOut);
    }
    // The name is needed before the object exists. One of the wrong type becomes "Object" for the
    // moment and is refused in the key loop below.
    std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "Object";
    // A child "Title" of the root "Panel" gets the path "Panel/Title"; the parent's path is put
    // back at the end for the next sibling.
    ctx.objectPath = path.empty() ? name : path + "/" + name;
    bool active = true;
    if (o.contains("active")) {
        ctx.field = "active";
        FieldCodec<bool>::Read(o["active"], active, ctx);
    }
    // Built inactive; the caller activates the finished tree so Awake sees all fields and references.
    SceneObject* obj = SceneObject::Create(SceneObjectDef{.name = name, .parent = parent, .active = activeOut ? false : active});
    // nlohmann::json sorts object keys, so "children" is handled before "components" whatever the
    // order in the file. CopyNode keeps to the same order.
    for (auto& [key, v] : o.items()) {
        ctx.field = key;
        if (key == "name" || key == "active") {
            if (key == "name" && !v.is_string()) ctx.Fail("expected a string");
        } else if (key == "id") {
            if (!v.is_string()) ctx.Fail("expected a string id");
            if (!ctx.ids.emplace(v.get<std::string>(), obj).second) ctx.Fail("duplicate id \"" + v.get<std::string>() + "\"");
        } else if (key == "layer") {
            FieldCodec<int>::Read(v, obj->layer, ctx);
            if (obj->layer < 0 || obj->layer > 31) ctx.Fail("layer must be 0..31");
        } else if (key == "tag") {
            FieldCodec<std::string>::Read(v, obj->tag, ctx);
        } else if (key == "transform") {
            ReadTransform(v, obj->transform(), ctx);
        } else if (key == "components") {
            if (!v.is_array()) ctx.Fail("expected an array of components");
            for (auto& c : v) ReadComponent(c, *obj, ctx);
        } else if (key == "children") {
            if (!v.is_array()) ctx.Fail("expected an array of objects");
            for (auto& child : v) {
                bool childActive = true;
                SceneObject* built = BuildNode(child, ctx, &obj->transform(), &childActive);
                built->SetActive(childActive);  // parent still inactive: no callbacks yet
            }
        } else {
            ctx.Fail("unknown key (id, name, active, layer, tag, transform, children, components, template)");
        }
        ctx.field.clear();
    }
    ctx.objectPath = path;
    if (activeOut) *activeOut = active;
    return obj;
}

// Drops whatever a failed build left under parent (or among the active scene's roots) past `from`.
// Those objects never ran a callback, so they go without a trace.
void DropPartial(Transform* parent, size_t from) {
    Engine& e = Engine::Get();
    // Relies on new objects being added at the end. With 3 roots before the build and 5 after it,
    // the fifth goes first, then the fourth, and the earlier three stay.
    for (;;) {
        SceneObject* last = nullptr;
        if (parent) {
            if (size_t(parent->childCount()) > from) last = &parent->GetChild(parent->childCount() - 1)->sceneObject();
        } else if (auto& roots = e.scenes().activeScene().roots(); roots.size() > from) {
            last = roots.back();
        }
        if (!last) return;
        e.DestroyNow(*last);
    }
}

// Counts the same list that DropPartial trims, so a count taken before a build marks where its
// objects begin.
size_t ChildCount(Transform* parent) {
    return parent ? size_t(parent->childCount()) : Engine::Get().scenes().activeScene().roots().size();
}

// Builds one tree inactive, resolves references, then activates it (running Awake/OnEnable). A
// prototype (ctx.dryRun) is left inactive and taken out of the scene; *activeOut gets its flag.
SceneObject* BuildTree(const json& body, LoadContext& ctx, Transform* parent, const glm::vec3* pos, const glm::quat* rot,
                       bool* activeOut = nullptr) {
    bool active = true;
    size_t before = ChildCount(parent);
    SceneObject* root = nullptr;
    try {
        root = BuildNode(body, ctx, parent, &active);
        ctx.objectPath.clear();
        ctx.field.clear();
        // The fixups wait until the whole tree stands, because a reference may name an id that
        // comes later in the file. A failing one also lands in the catch below.
        for (auto& f : ctx.fixups) f();
    } catch (...) {
        DropPartial(parent, before);
        throw;
    }
    // Placed before activation, so Awake and OnEnable already see the final position and rotation.
    if (pos) root->transform().SetPosition(*pos);
    if (rot) root->transform().SetRotation(*rot);
    if (ctx.dryRun) {
        Engine::Get().Keep(*root);
        if (activeOut) *activeOut = active;
        return root;
    }
    root->SetActive(active);
    return root;
}

// Templates live in templates/; level templates in levels/.
std::string TemplatePath(const std::string& name) {
    std::string path = Application::dataPath() + "/templates/" + name + ".json";
    if (std::string level = Application::dataPath() + "/levels/" + name + ".json"; !std::filesystem::exists(path) &&
                                                                                     std::filesystem::exists(level))
        return level;
    // A file in templates/ wins over one in levels/. When neither exists this path is returned
    // too, and reading it then gives the error.
    return path;
}

}  // namespace

// The prototype's tree in the order a copy is made: an object, its children's subtrees, then its
// components (the order the file builds them), each with the pool its copies' storage comes from.
struct Prototype {
    // An object's components are parts[firstPart] up to, but not including, parts[firstPart +
    // partCount]. A root with two components and a child with one get the ranges 0..1 and 2..2.
    struct Node {
        SceneObject* object;
        ObjectPool* pool;
        int childCount;
        int firstPart, partCount;
    };
    struct Part {
        const Component* component;
        const TypeInfo* type;
        ObjectPool* pool;
        std::vector<const FieldInfo*> fixes;  // fields that hold references or inline records
    };
    // Copies() checks this, so a destroyed prototype makes Place build from the JSON.
    Ref<SceneObject> root;
    bool active = true;    // the root's own flag in the file
    bool copyable = true;  // every component type can be copied
    std::vector<Node> nodes;
    std::vector<Part> parts;
    // The load fills this list through a pointer in its LoadContext, and map points at it
    // afterwards, so a Prototype must not move in memory.
    std::vector<const void*> inlineRecords;
    // Scratch of one copy, sized once.
    CopyMap map;
    // The new components of the copy being made, at the same indexes as parts.
    std::vector<Component*> copies;
};

namespace {

// Lists the tree parent first, then each child's subtree; CopyNode steps through nodes in exactly
// this order. The parts keep pointers into the registry's field lists, so types must not be
// registered again while a prototype lives.
void Describe(Prototype& p, SceneObject& o) {
    Engine& e = Engine::Get();
    p.nodes.push_back({&o, &e.NewPool(), o.transform().childCount(), int(p.parts.size()), int(o.components().size())});
    for (Component* c : o.components()) {
        const TypeInfo* info = Registry::Get().Find(c->typeName());
        Prototype::Part part{c, info, &e.NewPool(), {}};
        // One component that cannot be copied turns copying off for the whole template.
        if (!info || !info->copyComponent || !info->assignComponent) p.copyable = false;
        // Base types are walked as well, since a copied component carries references in inherited
        // fields too.
        for (const TypeInfo* t = info; t; t = t->base)
            for (const FieldInfo& f : t->fields)
                if (f.fixCopy) part.fixes.push_back(&f);
        p.parts.push_back(std::move(part));
    }
    for (int i = 0; i < o.transform().childCount(); ++i) Describe(p, o.transform().GetChild(i)->sceneObject());
}

void BuildPrototype(Template& t) {
    auto p = std::make_unique<Prototype>();
    LoadContext ctx;
    ctx.file = t.file;
    ctx.dryRun = true;
    ctx.templates = {t.name};
    ctx.inlineRecords = &p->inlineRecords;
    SceneObject* root = BuildTree(t.root, ctx, nullptr, nullptr, nullptr, &p->active);
    p->root = root;
    Describe(*p, *root);
    // Each node adds two pairs, object and transform, and each component one: 3 nodes with 4
    // components need 3 * 2 + 4 = 10.
    p->map.objects.reserve(p->nodes.size() * 2 + p->parts.size());
    p->map.inlineRecords = &p->inlineRecords;
    p->copies.resize(p->parts.size());
    // Handed over only when complete. Until then Copies() is false for this template, and a throw
    // above leaves it without a prototype.
    t.prototype = std::move(p);
}

SceneObject* CopyNode(Prototype& p, size_t& next, Transform* parent, bool detached) {
    Engine& e = Engine::Get();
    // next is shared by the whole recursion and moves on by one for each object, so it must meet
    // the children in the order Describe listed them.
    const Prototype::Node& n = p.nodes[next++];
    SceneObject* o = e.CopyObject(*n.object, parent, *n.pool, detached);
    // These pairs let fixCopy turn a reference to a prototype object, transform or component into
    // one to its copy.
    p.map.objects.push_back({n.object, o});
    p.map.objects.push_back({&n.object->transform(), &o->transform()});
    for (int i = 0; i < n.childCount; ++i) {
        bool childActive = n.object->transform().GetChild(i)->sceneObject().activeSelf();
        CopyNode(p, next, &o->transform(), false)->SetActive(childActive);  // parent inactive: no callbacks yet
    }
    // The children's components are copied first, although their parts have higher indexes. The
    // range from the node finds the right parts where a running counter would not.
    for (int k = n.firstPart; k < n.firstPart + n.partCount; ++k) {
        const Prototype::Part& part = p.parts[size_t(k)];
        Component* c = e.CopyComponent(*o, *part.component, *part.pool, part.type->copyComponent, part.type->assignComponent);
        p.map.objects.push_back({part.component, c});
        p.copies[size_t(k)] = c;
    }
    return o;
}

// A copy of the prototype, inactive; its references point into it.
SceneObject* CopyTree(Prototype& p, Transform* parent, bool detached) {
    // Clearing keeps the reserved room. The scratch serves one copy at a time; Place activates the
    // result only after CopyTree returns, so an Awake that places the same template finds it free.
    p.map.objects.clear();
    size_t next = 0;
    SceneObject* root = CopyNode(p, next, parent, detached);
    // Needs the full map, as a field may refer to an object copied after its own component.
    for (size_t k = 0; k < p.parts.size(); ++k)
        for (const FieldInfo* f : p.parts[k].fixes) f->fixCopy(p.copies[k], p.map);
    return root;
}

// Runs while the copy is alive, since Preload destroys the copy straight afterwards.
void ReserveTree(SceneObject& o) {
    for (Component* c : o.components()) {
        c->Reserve();
        Engine::Get().ReserveLiveOneMore(*c);
    }
    for (int i = 0; i < o.transform().childCount(); ++i) ReserveTree(o.transform().GetChild(i)->sceneObject());
}

bool Copies(const Template& t) {
    return t.prototype && t.prototype->copyable && t.prototype->root && State<TemplateCache>().copyInstances;
}

SceneObject* Place(const Template& t, Transform* parent, const glm::vec3* pos, const glm::quat* rot) {
    // Both ways give the same order: build inactive, set position and rotation, then activate with
    // the flag from the file.
    if (Copies(t)) {
        SceneObject* root = CopyTree(*t.prototype, parent, false);
        if (pos) root->transform().SetPosition(*pos);
        if (rot) root->transform().SetRotation(*rot);
        root->SetActive(t.prototype->active);
        return root;
    }
    LoadContext ctx;
    ctx.file = t.file;
    ctx.templates = {t.name};
    try {
        return BuildTree(t.root, ctx, parent, pos, rot);
    } catch (const LoadError& e) {
        // A failed build is logged and becomes null, so the Instantiate callers get no LoadError
        // from here.
        Log::Error(e.what());
        return nullptr;
    }
}

}  // namespace

// The constructor and destructor are defined here, where Prototype is a complete type, because the
// template owns one.
Template::Template() = default;

Template::~Template() {
    // A template can outlive the engine, and then there is nothing left to drop. Otherwise its
    // prototype, which is kept outside the scene, has to be released explicitly.
    if (prototype && Engine::Exists())
        if (SceneObject* root = prototype->root.get()) Engine::Get().DropKept(*root);
}

void Preload(const TemplateRef& t, int count) {
    if (!t || !Copies(*t.tmpl)) return;
    Prototype& p = *t.tmpl->prototype;
    // The root's pool stands for the whole tree. A count of zero or less becomes 0 and returns
    // here.
    if (p.nodes[0].pool->free.size() >= size_t(std::max(count, 0))) return;
    std::vector<SceneObject*> made;
    // The copies are all made before the first is destroyed. Preload(t, 3) thus has three trees
    // alive together, where destroying each one before making the next could reuse the same
    // storage.
    for (int i = 0; i < count; ++i) made.push_back(CopyTree(p, nullptr, true));
    for (SceneObject* o : made) {
        ReserveTree(*o);
        Engine::Get().DestroyNow(*o);
    }
    ReserveRoutineFrames(made.size());
}

// Off makes Place build from the JSON; prototypes are still built when templates load.
void SetCopyInstances(bool on) { State<TemplateCache>().copyInstances = on; }

bool CopiesPrototype(const TemplateRef& t) { return t && Copies(*t.tmpl); }

std::shared_ptr<const Template> LoadTemplate(const std::string& name) {
    // May return a template whose prototype is still being built, when templates refer to each
    // other.
    if (auto it = Cache().find(name); it != Cache().end()) return it->second;
    // The name becomes part of a file path, so "a/b" and ".." are refused before the path is made.
    if (name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos)
        throw LoadError("template name " + Log::Quote(name) + " is not a plain name");
    auto t = std::make_shared<Template>();
    t->name = name;
    t->file = TemplatePath(name);
    t->root = ParseFile(t->file);
    Cache()[name] = t;  // before the build, so templates that refer to each other terminate
    try {
        BuildPrototype(*t);
    } catch (...) {
        // Taken out again so that a later call reads the file afresh instead of finding an entry
        // without a prototype.
        Cache().erase(name);
        throw;
    }
    return t;
}

void ClearTemplateCache() { Cache().clear(); }

SceneObject* Instantiate(const TemplateRef& t, Transform* parent) {
    if (!t) {
        Log::Error("Instantiate: the template reference is empty");
        return nullptr;
    }
    return Place(*t.tmpl, parent, nullptr, nullptr);
}

SceneObject* Instantiate(const TemplateRef& t, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    if (!t) {
        Log::Error("Instantiate: the template reference is empty");
        return nullptr;
    }
    return Place(*t.tmpl, parent, &position, &rotation);
}

SceneObject* Instantiate(const std::string& templateName, Transform* parent) {
    // The catch is for LoadTemplate, which throws on a bad name or file; Place handles its own
    // build errors.
    try {
        return Instantiate(TemplateRef{LoadTemplate(templateName)}, parent);
    } catch (const LoadError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

// Unlike Instantiate, this lets LoadError reach the caller, after BuildTree has removed the
// partial objects.
SceneObject* BuildObject(const nlohmann::json& obj, const std::string& file, Transform* parent) {
    LoadContext ctx;
    ctx.file = file;
    return BuildTree(obj, ctx, parent, nullptr, nullptr);
}

void BuildScene(const nlohmann::json& doc, const std::string& file, Scene& into) {
    LoadContext ctx;
    ctx.file = file;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        ctx.Fail("a scene file is {\"objects\": [...]}");
    // Checked before the first object is made, so a wrong key leaves nothing to clean up.
    for (auto& [key, _] : doc.items())
        if (key != "objects") {
            ctx.field = key;
            ctx.Fail("unknown key of a scene file");
        }
    (void)into;  // new roots go to the active scene, which is the one being built
    // The roots share one context, so ids are unique across the scene and an object may refer to
    // another root's objects.
    std::vector<std::pair<SceneObject*, bool>> roots;
    size_t before = ChildCount(nullptr);
    try {
        for (auto& o : doc["objects"]) {
            bool active = true;
            // A braced list is evaluated from left to right, so active is read after BuildNode has
            // set it.
            roots.push_back({BuildNode(o, ctx, nullptr, &active), active});
        }
        ctx.objectPath.clear();
        ctx.field.clear();
        for (auto& f : ctx.fixups) f();
    } catch (...) {
        // One bad object undoes the whole scene, finished roots included; roots that were there
        // before stay.
        DropPartial(nullptr, before);
        throw;
    }
    // Activation waits until each root is built and its references are resolved, so the first
    // Awake can already reach the last root.
    for (auto& [r, active] : roots) r->SetActive(active);
}

void InstallSceneFiles() {
    Engine::Get().scenes().builder = [](const std::string& name, Scene& into) {
        std::string path = Application::dataPath() + "/scenes/" + name + ".json";
        // A LoadError from the name check, the parsing or the build is logged and reported as
        // false; other exceptions pass through.
        try {
            if (name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos)
                throw LoadError("scene name " + Log::Quote(name) + " is not a plain name");
            BuildScene(ParseFile(path), path, into);
            return true;
        } catch (const LoadError& e) {
            Log::Error("scene " + Log::Quote(name) + " failed to load: " + e.what());
            return false;
        }
    };
}

}  // namespace engine
