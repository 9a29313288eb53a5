/*
 * Turns JSON values into engine field values, and fixes or compares those fields on copies of a
 * prototype. The codecs in the header call these helpers, and ReadRecord goes back through each
 * registered field's read function, so nested records recurse. One LoadContext travels through the
 * whole read, carrying the current position, and bad input ends in Fail, which throws LoadError
 * with that position. A target may therefore be partly filled when an error leaves here.
 */
#include "engine/io/FieldCodec.h"

#include <cmath>
#include <limits>

#include "engine/io/Registry.h"
#include "engine/io/SceneLoader.h"

namespace engine {

std::string LoadContext::Where() const {
    std::string w = file;
    if (!objectPath.empty()) w += ": object '" + objectPath + "'";
    if (!field.empty()) w += ": field '" + field + "'";
    return w;
}

void LoadContext::Fail(const std::string& message) const { throw LoadError(Where() + ": " + message); }

// Returns a reference, so an empty TemplateRef needs a string that outlives the call.
const std::string& TemplateRef::name() const {
    static const std::string none;
    return tmpl ? tmpl->name : none;
}

namespace codec_detail {

float Number(const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_number()) ctx.Fail("expected a number");
    double d = v.get<double>();
    // Checked as a double before narrowing: 1e39 is a finite double but does not fit a float, so
    // it fails here. Fields of type double pass through here too and get the same limit and float
    // precision.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        ctx.Fail("expected a finite number within float range");
    return float(d);
}

void ReadFloats(const nlohmann::json& v, float* out, int n, LoadContext& ctx) {
    if (!v.is_array() || int(v.size()) != n) ctx.Fail("expected an array of " + std::to_string(n) + " numbers");
    for (int i = 0; i < n; ++i) out[i] = Number(v[size_t(i)], ctx);
}

// The id table fills as objects are built, so Ref fields call this from a fix-up, which lets a
// reference name an object that comes later in the file.
SceneObject* ResolveId(const std::string& id, LoadContext& ctx) {
    auto it = ctx.ids.find(id);
    if (it == ctx.ids.end()) ctx.Fail("no object with id \"" + id + "\" in this file");
    return it->second;
}

void ReadRecord(const std::type_info& t, void* obj, const nlohmann::json& v, LoadContext& ctx) {
    const TypeInfo* info = Registry::Get().FindByType(t);
    if (!info) ctx.Fail(std::string("type ") + t.name() + " has no registered fields");
    if (!v.is_object()) ctx.Fail("expected an object of type " + info->name);
    std::string field = ctx.field;
    for (auto& [key, value] : v.items()) {
        // Nested positions build up: key "size" read while the field is "items[2]" becomes
        // "items[2].size".
        ctx.field = field.empty() ? key : field + "." + key;
        const FieldInfo* f = info->FindField(key);
        if (!f) ctx.Fail("unknown field of " + info->name);
        f->read(obj, value, ctx);
    }
    // Restored only on success; after a throw, the message already holds the deeper position.
    ctx.field = field;
}

// Walks the base chain so inherited fields are fixed too. An unregistered type is left as it is.
void FixRecord(const std::type_info& t, void* obj, const CopyMap& map) {
    for (const TypeInfo* info = Registry::Get().FindByType(t); info; info = info->base)
        for (const FieldInfo& f : info->fields)
            if (f.fixCopy) f.fixCopy(obj, map);
}

// The order of a and b matters: a is the prototype's side and b the copy's, since Ref fields look
// a's target up in the map and expect b's.
bool SameRecord(const std::type_info& t, const void* a, const void* b, const CopyMap& map) {
    const TypeInfo* info = Registry::Get().FindByType(t);
    if (!info) return true;  // not a record: nothing a file sets
    for (; info; info = info->base)
        for (const FieldInfo& f : info->fields)
            if (!f.same(a, b, map)) return false;
    return true;
}

TemplateRef LoadTemplateRef(const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) return {};
    if (!v.is_object() || !v.contains("template") || !v["template"].is_string())
        ctx.Fail("expected {\"template\": \"Name\"} or null");
    try {
        return {LoadTemplate(v["template"].get<std::string>())};
    } catch (const LoadError& e) {
        // Thrown again so the message names the field that asked for the template as well as the
        // error inside it.
        ctx.Fail(std::string("template does not load: ") + e.what());
    }
}

Color ReadColor(const nlohmann::json& v, LoadContext& ctx) {
    Color c;
    if (v.is_string()) {
        if (!Color::FromHex(v.get<std::string>().c_str(), c)) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return c;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha stays 1 when only three numbers are given. Components are not clamped to 0..1.
        float f[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) f[i] = Number(v[i], ctx);
        return {f[0], f[1], f[2], f[3]};
    }
    ctx.Fail("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]");
}

// Keys as [[time, value], ...] (smooth automatic tangents), [[time, value, in, out], ...] or
// [{"time", "value", "inTangent", "outTangent"}, ...].
AnimationCurve ReadCurve(const nlohmann::json& v, LoadContext& ctx) {
    const nlohmann::json& keys = v.is_object() && v.contains("keys") ? v["keys"] : v;
    if (!keys.is_array()) ctx.Fail("expected a curve: an array of keys");
    std::vector<Keyframe> out;
    std::vector<bool> autoTangent;
    for (const auto& k : keys) {
        Keyframe f;
        bool automatic = false;
        if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
            f.time = Number(k[0], ctx);
            f.value = Number(k[1], ctx);
            automatic = k.size() == 2;
            if (!automatic) {
                f.inTangent = Number(k[2], ctx);
                f.outTangent = Number(k[3], ctx);
            }
        } else if (k.is_object() && k.contains("time") && k.contains("value")) {
            f.time = Number(k["time"], ctx);
            f.value = Number(k["value"], ctx);
            // One given tangent is enough to turn the automatic slope off; the other keeps
            // Keyframe's default.
            automatic = !k.contains("inTangent") && !k.contains("outTangent");
            if (k.contains("inTangent")) f.inTangent = Number(k["inTangent"], ctx);
            if (k.contains("outTangent")) f.outTangent = Number(k["outTangent"], ctx);
        } else {
            ctx.Fail("a curve key is [time, value], [time, value, in, out] or an object with time and value");
        }
        // Equal times are accepted, so two keys may share a moment.
        if (!out.empty() && f.time < out.back().time) ctx.Fail("curve keys must be in time order");
        out.push_back(f);
        autoTangent.push_back(automatic);
    }
    // A second pass, because a key's slope needs its next neighbour. Inner keys use the line
    // between both neighbours, end keys the line to their only one: for (0,0), (1,2), (3,3) the
    // slopes are 2, 1 and 0.5. A lone key keeps its default tangents.
    for (size_t i = 0; i < out.size(); ++i) {
        if (!autoTangent[i] || out.size() < 2) continue;
        size_t a = i == 0 ? 0 : i - 1, b = i + 1 < out.size() ? i + 1 : i;
        float dt = out[b].time - out[a].time;
        // Neighbours at the same time would divide by zero, so the tangent is flat instead.
        float s = dt > 0 ? (out[b].value - out[a].value) / dt : 0;
        out[i].inTangent = out[i].outTangent = s;
    }
    return AnimationCurve(std::move(out));
}

}  // namespace codec_detail
}  // namespace engine
