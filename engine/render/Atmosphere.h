#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/io/FieldCodec.h"

namespace engine {

// Distance fog: nothing of it nearer than start, the whole of it from end on (metres from the
// camera). end 0 means no fog. A scene file must give 0 <= start < end, or no fog at all.
struct Fog {
    Color color{0.71f, 0.8f, 0.9f, 1};
    float start = 90;
    float end = 360;
};

template <>
struct FieldCodec<Fog> {
    static void Read(const nlohmann::json& v, Fog& out, LoadContext& ctx);
};

// The light of a scene around its key Light: ambient from a hemisphere (skyColor on faces turned
// up, groundColor on faces turned down), a faint rim of rimColor on edges seen at a grazing angle,
// and fog that the far world fades into. The background is a gradient that meets the fog at the
// horizon, so the arena ends in air instead of a flat colour. The first live one lights the
// scene; with none, ambient is RenderSettings::ambientLight and the camera's background is flat.
class Atmosphere : public Component {
public:
    Color skyColor{0.79f, 0.85f, 0.93f, 1};
    Color groundColor{0.42f, 0.4f, 0.36f, 1};
    Color rimColor{0.25f, 0.25f, 0.25f, 1};  // black: no rim
    Fog fog;

    // The first atmosphere that became live and still is (null when none).
    static Atmosphere* main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
