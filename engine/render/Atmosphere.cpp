/*
 * Reads a scene's fog record with range checks, and keeps the enabled atmospheres in a live list
 * whose front entry main() returns.
 */
#include "engine/render/Atmosphere.h"

#include "engine/core/LiveList.h"

namespace engine {

void FieldCodec<Fog>::Read(const nlohmann::json& v, Fog& out, LoadContext& ctx) {
    Fog f = out;
    codec_detail::ReadRecord(typeid(Fog), &f, v, ctx);
    // Both zero means no fog and must return before the range checks, since end 0 <= start 0 would
    // fail the second.
    if (f.end == 0 && f.start == 0) {
        out = f;
        return;
    }
    if (f.start < 0) ctx.Fail("fog start " + std::to_string(f.start) + " is negative");
    if (f.end <= f.start)
        ctx.Fail("fog end " + std::to_string(f.end) + " is not beyond its start " + std::to_string(f.start) +
                 " (both 0 for no fog)");
    out = f;
}

Atmosphere* Atmosphere::main() {
    auto& all = LiveList<Atmosphere>::All();
    return all.empty() ? nullptr : all.front();
}

void Atmosphere::OnEnable() { LiveList<Atmosphere>::Add(this); }
void Atmosphere::OnDisable() { LiveList<Atmosphere>::Remove(this); }

}  // namespace engine
