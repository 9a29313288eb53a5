#pragma once
// A call a scene file binds to an event, e.g. a button's onClick:
// {"target": {"ref": "panel", "component": "TosPopup"}, "method": "PoliciesReviewed"}.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"

namespace engine {

struct SceneCall {
    Ref<Component> target;
    std::string method;
    // Calls the method; a destroyed target is skipped.
    void Invoke() const;
};

template <>
struct FieldCodec<SceneCall> {
    static void Read(const nlohmann::json& v, SceneCall& out, LoadContext& ctx);
};
template <>
struct FieldSame<SceneCall> {
    static bool Equal(const SceneCall& a, const SceneCall& b, const CopyMap& map) {
        return a.method == b.method && FieldSame<Ref<Component>>::Equal(a.target, b.target, map);
    }
};
template <>
struct CopyFix<SceneCall> {
    static constexpr bool needed = true;
    static void Apply(SceneCall& v, const CopyMap& map) { CopyFix<Ref<Component>>::Apply(v.target, map); }
};

}  // namespace engine
