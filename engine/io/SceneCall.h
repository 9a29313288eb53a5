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

}  // namespace engine
