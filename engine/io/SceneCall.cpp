/*
 * Lets a scene file bind an event to a registered method of a component. Read stores the target
 * and method name and queues a check for when references are resolved; Invoke looks the method up
 * by name at each call.
 */
#include "engine/io/SceneCall.h"

#include "engine/core/Log.h"
#include "engine/io/Registry.h"

namespace engine {
namespace {
const std::function<void(Component&)>* Lookup(const Component& c, const std::string& method) {
    const TypeInfo* info = Registry::Get().Find(c.typeName());
    return info ? info->FindMethod(method) : nullptr;
}
}  // namespace

void SceneCall::Invoke() const {
    Component* c = target.get();
    if (!c) return;
    if (auto* fn = Lookup(*c, method))
        (*fn)(*c);
    else
        Log::Error("scene call: " + c->typeName() + " has no method \"" + method + "\"");
}

void FieldCodec<SceneCall>::Read(const nlohmann::json& v, SceneCall& out, LoadContext& ctx) {
    // contains() has to come first, as operator[] on a const JSON object needs the key to exist.
    if (!v.is_object() || !v.contains("target") || !v.contains("method") || !v["method"].is_string())
        ctx.Fail(R"(expected {"target": {"ref": "id", "component": "Type"}, "method": "Name"})");
    for (auto& [key, _] : v.items())
        if (key != "target" && key != "method") ctx.Fail("a call takes only target and method");
    out.method = v["method"].get<std::string>();
    FieldCodec<Ref<Component>>::Read(v["target"], out.target, ctx);
    // Checked once the target exists: the method must be one the target's type offers.
    LoadContext* live = &ctx;
    // Copied because ctx has moved on by the time the fixup runs; the error then still names the
    // place that holds the call.
    std::string objectPath = ctx.objectPath, field = ctx.field;
    // The lambda refers to out and ctx, so both must stay in place until the fixups have run.
    ctx.fixups.push_back([&out, live, objectPath, field] {
        if (!out.target || Lookup(*out.target, out.method)) return;
        live->objectPath = objectPath;
        live->field = field;
        live->Fail(out.target->typeName() + " has no method \"" + out.method + "\" that a scene can call");
    });
}

}  // namespace engine
