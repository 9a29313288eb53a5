/*
 * Gives materials colour access by property name, copies for single renderers, a shared default
 * and a loader from JSON. Load fills a new material and gives up at the first bad field, returning
 * null and, if the caller passed a string, the reason with the file's path. Absent fields keep
 * their defaults and unknown keys are ignored.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/io/Application.h"
#include "engine/render/Texture.h"

namespace engine {

// By view: a property name longer than a short string holds ("_EmissionColor" on 32-bit builds)
// would cost an allocation at every call.
void Material::SetColor(std::string_view property, const Color& c) {
    // Any name other than "_EmissionColor" sets the main colour, a misspelt one included.
    if (property == "_EmissionColor")
        emissionColor = c;
    else
        color = c;
}

Color Material::GetColor(std::string_view property) const {
    return property == "_EmissionColor" ? emissionColor : color;
}

std::shared_ptr<Material> Material::Instantiate() const {
    // The texture is shared with the original, not copied; only the pointer is duplicated.
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

const std::shared_ptr<const Material>& Material::Default() {
    // Shared by every engine, so read-only.
    static const std::shared_ptr<const Material> m = [] {
        auto d = std::make_shared<Material>();
        d->name = "Default";
        return d;
    }();
    return m;
}

namespace {
// An absent key counts as success and leaves out untouched; why is set only on failure.
bool ReadColor(const nlohmann::json& doc, const char* key, Color& out, std::string& why) {
    if (!doc.contains(key)) return true;
    const auto& v = doc[key];
    if (v.is_string()) {
        if (Color::FromHex(v.get<std::string>().c_str(), out)) return true;
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so [1, 0, 0] gives opaque red. The numbers are gathered here first,
        // so a bad element leaves out unchanged.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) goto bad;
            c[i] = v[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
bad:
    why = std::string("field \"") + key + "\": expected \"#RRGGBB[AA]\" or [r, g, b(, a)]";
    return false;
}
}  // namespace

std::shared_ptr<Material> Material::Load(const std::string& name, std::string* reason) {
    std::string path = Application::dataPath() + "/Resources/Materials/" + name + ".json";
    std::string text, why;
    auto fail = [&](const std::string& r) -> std::shared_ptr<Material> {
        if (reason) *reason = path + ": " + r;
        return nullptr;
    };
    if (!ReadFile(path, text)) return fail("cannot read the file");
    // The false turns exceptions off: malformed text yields a discarded value, which the next line
    // catches.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    auto m = std::make_shared<Material>();
    m->name = name;
    if (!ReadColor(doc, "color", m->color, why) || !ReadColor(doc, "emissionColor", m->emissionColor, why)) return fail(why);
    for (auto [key, flag] : {std::pair{"transparent", &m->transparent}, std::pair{"unlit", &m->unlit}}) {
        if (!doc.contains(key)) continue;
        if (!doc[key].is_boolean()) return fail(std::string("field \"") + key + "\": expected true or false");
        *flag = doc[key].get<bool>();
    }
    if (doc.contains("texture")) {
        if (!doc["texture"].is_string()) return fail("field \"texture\": expected a sprite name");
        auto s = Sprite::Named(doc["texture"].get<std::string>());
        if (!s) return fail("field \"texture\": no sprite named \"" + doc["texture"].get<std::string>() + "\"");
        // Only the sprite's texture is taken; nothing else of the sprite reaches the material.
        m->mainTexture = s->texture;
    }
    return m;
}

}  // namespace engine
