#pragma once
// How one field value is read from a scene file. Modules specialise FieldCodec for their own types.
#include <concepts>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Component.h"
#include "engine/io/Assets.h"

namespace engine {

class SceneObject;
class Template;

// A scene or template file error: the message names the file, the object path and the field.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// State of one file build: where we are (for messages) and references to resolve at the end.
class LoadContext {
public:
    std::string file;
    std::string objectPath;
    std::string field;
    std::map<std::string, SceneObject*> ids;   // "id" of each object built from this file
    std::vector<std::function<void()>> fixups;  // run once the whole tree exists
    bool dryRun = false;                        // building a template's prototype: kept, never activated
    std::vector<const void*>* inlineRecords = nullptr;  // records written inline, for the prototype's copies
    std::vector<std::string> templates;         // the template instances being built, outermost first
    int depth = 0;                              // object nesting of the tree being built

    // Deepest object nesting a file (with the templates it places) may build.
    static constexpr int maxDepth = 64;

    [[noreturn]] void Fail(const std::string& message) const;
    std::string Where() const;
};

// A reference to a template file, instantiated with engine::Instantiate.
struct TemplateRef {
    std::shared_ptr<const Template> tmpl;
    explicit operator bool() const { return bool(tmpl); }
    const std::string& name() const;
};

template <class T, class Enable = void>
struct FieldCodec;

// What a copy of a prototype needs to fix its fields: the copy of each prototype object, and the
// records the file wrote inline (each instance owns its own; named assets stay shared).
class CopyMap {
public:
    std::vector<std::pair<const Object*, Object*>> objects;  // prototype object -> its copy
    const std::vector<const void*>* inlineRecords = nullptr;

    Object* Find(const Object* proto) const {
        for (auto& [p, copy] : objects)
            if (p == proto) return copy;
        return nullptr;
    }
    bool OwnsInline(const void* record) const {
        if (inlineRecords)
            for (const void* r : *inlineRecords)
                if (r == record) return true;
        return false;
    }
};

namespace codec_detail {
void FixRecord(const std::type_info& t, void* obj, const CopyMap& map);
}

// Fixes one copied value (see CopyMap). Class types are records unless they say otherwise.
template <class T, class Enable = void>
struct CopyFix {
    static constexpr bool needed = std::is_class_v<T>;
    static void Apply(T& v, const CopyMap& map) {
        if constexpr (needed) codec_detail::FixRecord(typeid(T), &v, map);
    }
};
// Values that hold no reference.
template <class T>
struct NoCopyFix {
    static constexpr bool needed = false;
    static void Apply(T&, const CopyMap&) {}
};
template <>
struct CopyFix<std::string> : NoCopyFix<std::string> {};
template <>
struct CopyFix<glm::vec2> : NoCopyFix<glm::vec2> {};
template <>
struct CopyFix<glm::vec3> : NoCopyFix<glm::vec3> {};
template <>
struct CopyFix<glm::vec4> : NoCopyFix<glm::vec4> {};
template <>
struct CopyFix<glm::quat> : NoCopyFix<glm::quat> {};
template <>
struct CopyFix<Color> : NoCopyFix<Color> {};
template <>
struct CopyFix<AnimationCurve> : NoCopyFix<AnimationCurve> {};
template <>
struct CopyFix<TemplateRef> : NoCopyFix<TemplateRef> {};
namespace codec_detail {
bool SameRecord(const std::type_info& t, const void* a, const void* b, const CopyMap& map);
}

// Whether two field values are the same (see FieldInfo::same). Class types without == are records.
template <class T, class Enable = void>
struct FieldSame {
    static bool Equal(const T& a, const T& b, const CopyMap& map) {
        if constexpr (std::equality_comparable<T>)
            return a == b;
        else
            return codec_detail::SameRecord(typeid(T), &a, &b, map);
    }
};
template <>
struct FieldSame<AnimationCurve> {
    static bool Equal(const AnimationCurve& a, const AnimationCurve& b, const CopyMap&) {
        if (a.keys().size() != b.keys().size()) return false;
        for (size_t i = 0; i < a.keys().size(); ++i) {
            const Keyframe &x = a.keys()[i], &y = b.keys()[i];
            if (x.time != y.time || x.value != y.value || x.inTangent != y.inTangent || x.outTangent != y.outTangent) return false;
        }
        return true;
    }
};
template <>
struct FieldSame<TemplateRef> {
    static bool Equal(const TemplateRef& a, const TemplateRef& b, const CopyMap&) { return a.tmpl == b.tmpl; }
};
template <class T>
struct FieldSame<Ref<T>> {
    static bool Equal(const Ref<T>& a, const Ref<T>& b, const CopyMap& map) {
        if (!a.get() || !b.get()) return !a.get() && !b.get();
        return map.Find(a.get()) == static_cast<const Object*>(b.get());
    }
};
template <class T>
struct FieldSame<std::vector<T>> {
    static bool Equal(const std::vector<T>& a, const std::vector<T>& b, const CopyMap& map) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!FieldSame<T>::Equal(a[i], b[i], map)) return false;
        return true;
    }
};
template <class T>
struct FieldSame<std::shared_ptr<T>> {
    static bool Equal(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b, const CopyMap& map) {
        if (a == b) return true;
        if (!a || !b) return false;
        if constexpr (std::is_class_v<T>)
            return map.OwnsInline(a.get()) == map.OwnsInline(b.get()) && FieldSame<T>::Equal(*a, *b, map);
        else
            return *a == *b;
    }
};

template <class T>
struct CopyFix<Ref<T>> {
    static constexpr bool needed = true;
    static void Apply(Ref<T>& r, const CopyMap& map) {
        if (T* p = r.get())
            if (Object* copy = map.Find(p)) r = Ref<T>(dynamic_cast<T*>(copy));
    }
};
template <class T>
struct CopyFix<std::vector<T>> {
    static constexpr bool needed = CopyFix<T>::needed;
    static void Apply(std::vector<T>& v, const CopyMap& map) {
        for (auto& e : v) CopyFix<T>::Apply(e, map);
    }
};
template <class T>
struct CopyFix<std::shared_ptr<T>> {
    static constexpr bool needed = std::is_class_v<T>;
    static void Apply(std::shared_ptr<T>& v, const CopyMap& map) {
        if constexpr (std::is_class_v<T> && std::is_copy_constructible_v<T>) {
            if (!v || !map.OwnsInline(v.get())) return;
            v = std::make_shared<T>(*v);
            CopyFix<T>::Apply(*v, map);
        }
    }
};

// Class templates that have a codec of their own (so the record codec leaves them alone).
template <class T>
struct HasOwnCodec : std::false_type {};
template <class T>
struct HasOwnCodec<std::vector<T>> : std::true_type {};
template <class T>
struct HasOwnCodec<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct HasOwnCodec<Ref<T>> : std::true_type {};

// Enumerations: write the value's name (from EnumNames<E>) or its integer.
template <class E>
struct EnumNames {
    static const std::vector<std::pair<const char*, E>>& list() {
        static const std::vector<std::pair<const char*, E>> none;
        return none;
    }
};

namespace codec_detail {
float Number(const nlohmann::json& v, LoadContext& ctx);
void ReadFloats(const nlohmann::json& v, float* out, int n, LoadContext& ctx);
SceneObject* ResolveId(const std::string& id, LoadContext& ctx);
void ReadRecord(const std::type_info& t, void* obj, const nlohmann::json& v, LoadContext& ctx);
TemplateRef LoadTemplateRef(const nlohmann::json& v, LoadContext& ctx);
AnimationCurve ReadCurve(const nlohmann::json& v, LoadContext& ctx);
Color ReadColor(const nlohmann::json& v, LoadContext& ctx);
}  // namespace codec_detail

template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& v, bool& out, LoadContext& ctx) {
        if (!v.is_boolean()) ctx.Fail("expected true or false");
        out = v.get<bool>();
    }
};
template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static void Read(const nlohmann::json& v, I& out, LoadContext& ctx) {
        if (!v.is_number_integer()) ctx.Fail("expected an integer");
        // Checked through the widest types so an out-of-range value fails instead of wrapping.
        bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<I>::max())
                                           : v.get<int64_t>() >= int64_t(std::numeric_limits<I>::min()) &&
                                                 (std::is_unsigned_v<I> ? v.get<int64_t>() >= 0 &&
                                                                              uint64_t(v.get<int64_t>()) <= uint64_t(std::numeric_limits<I>::max())
                                                                        : v.get<int64_t>() <= int64_t(std::numeric_limits<I>::max()));
        if (!fits) ctx.Fail("integer out of range");
        out = v.get<I>();
    }
};
template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static void Read(const nlohmann::json& v, F& out, LoadContext& ctx) { out = F(codec_detail::Number(v, ctx)); }
};
template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& v, std::string& out, LoadContext& ctx) {
        if (!v.is_string()) ctx.Fail("expected a string");
        out = v.get<std::string>();
    }
};
template <>
struct FieldCodec<glm::vec2> {
    static void Read(const nlohmann::json& v, glm::vec2& out, LoadContext& ctx) { codec_detail::ReadFloats(v, &out.x, 2, ctx); }
};
template <>
struct FieldCodec<glm::vec3> {
    static void Read(const nlohmann::json& v, glm::vec3& out, LoadContext& ctx) { codec_detail::ReadFloats(v, &out.x, 3, ctx); }
};
template <>
struct FieldCodec<glm::vec4> {
    static void Read(const nlohmann::json& v, glm::vec4& out, LoadContext& ctx) { codec_detail::ReadFloats(v, &out.x, 4, ctx); }
};
template <>
struct FieldCodec<Color> {
    static void Read(const nlohmann::json& v, Color& out, LoadContext& ctx) { out = codec_detail::ReadColor(v, ctx); }
};
template <>
struct FieldCodec<AnimationCurve> {
    static void Read(const nlohmann::json& v, AnimationCurve& out, LoadContext& ctx) { out = codec_detail::ReadCurve(v, ctx); }
};
template <>
struct FieldCodec<TemplateRef> {
    static void Read(const nlohmann::json& v, TemplateRef& out, LoadContext& ctx) { out = codec_detail::LoadTemplateRef(v, ctx); }
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const nlohmann::json& v, E& out, LoadContext& ctx) {
        const auto& names = EnumNames<E>::list();
        if (v.is_number_integer()) {
            // Only a value the enumeration has: an unknown one would reach code that trusts it.
            using U = std::underlying_type_t<E>;
            U raw{};
            FieldCodec<U>::Read(v, raw, ctx);
            if (names.empty()) {
                out = E(raw);
                return;
            }
            for (auto& [n, e] : names)
                if (U(e) == raw) {
                    out = e;
                    return;
                }
            ctx.Fail("not a value of the enumeration");
        }
        if (v.is_string())
            for (auto& [n, e] : EnumNames<E>::list())
                if (v.get<std::string>() == n) {
                    out = e;
                    return;
                }
        ctx.Fail("expected one of the enumeration's names or an integer");
    }
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& v, std::vector<T>& out, LoadContext& ctx) {
        if (!v.is_array()) ctx.Fail("expected an array");
        out.clear();
        out.resize(v.size());  // sized once so fix-ups may point into it
        std::string field = ctx.field;
        for (size_t i = 0; i < v.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            FieldCodec<T>::Read(v[i], out[i], ctx);
        }
        ctx.field = field;
    }
};
// {"ref": "id"} (optionally "component": "TypeName") or null.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const nlohmann::json& v, Ref<T>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) ctx.Fail("expected {\"ref\": \"id\"} or null");
        std::string id = v["ref"].get<std::string>();
        if (v.contains("component") && !v["component"].is_string()) ctx.Fail("\"component\" must be a type name");
        std::string typeName = v.value("component", std::string());
        // Resolved once the whole file is built; messages keep this field's position.
        LoadContext* live = &ctx;
        std::string objectPath = ctx.objectPath, field = ctx.field;
        ctx.fixups.push_back([&out, id, typeName, live, objectPath, field]() {
            LoadContext& where = *live;
            where.objectPath = objectPath;
            where.field = field;
            SceneObject* obj = codec_detail::ResolveId(id, where);
            if constexpr (std::is_same_v<T, SceneObject>) {
                out = obj;
            } else if constexpr (std::is_same_v<T, Transform>) {
                out = &obj->transform();
            } else {
                for (Component* c : obj->components())
                    if (auto* t = dynamic_cast<T*>(c); t && (typeName.empty() || c->typeName() == typeName)) {
                        out = t;
                        return;
                    }
                where.Fail("object \"" + id + "\" has no " + (typeName.empty() ? "component of the field's type" : typeName));
            }
        });
    }
};
// Assets by name ("Red") or, for registered record types, an inline object.
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
    static void Read(const nlohmann::json& v, std::shared_ptr<T>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (v.is_string()) {
            out = Assets::Get<T>(v.get<std::string>());
            if (!out) ctx.Fail("no asset named \"" + v.get<std::string>() + "\"");
            return;
        }
        if (v.is_object()) {
            auto made = std::make_shared<T>();
            if (ctx.inlineRecords) ctx.inlineRecords->push_back(made.get());
            codec_detail::ReadRecord(typeid(T), made.get(), v, ctx);
            out = made;
            return;
        }
        ctx.Fail("expected an asset name or an object");
    }
};
// Any other class type: a record registered with RegisterRecord.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && !HasOwnCodec<T>::value>> {
    static void Read(const nlohmann::json& v, T& out, LoadContext& ctx) { codec_detail::ReadRecord(typeid(T), &out, v, ctx); }
};

}  // namespace engine
