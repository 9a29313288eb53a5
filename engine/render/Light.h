#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Context.h"

namespace engine {

struct RenderSettingsState : EngineState {
    Color ambientLight{0.4f, 0.4f, 0.4f, 1};
};

// Scene-wide lighting values (the ambient term every lit material gets).
struct RenderSettings {
    static constexpr PerEngine<&RenderSettingsState::ambientLight> ambientLight{};
};

// A directional light shining along its transform's forward (+z). The first live one lights the
// scene; when it becomes live it also sets RenderSettings::ambientLight from `ambient`.
class Light : public Component {
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    Color ambient{0.4f, 0.4f, 0.4f, 1};

    // The first light that became live and still is (null when none).
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
