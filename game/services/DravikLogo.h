#pragma once
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/services/TosPopup.h"

// The logo scene: fixes the frame rate, shows the logo for a fixed time, then loads the main scene.
// A first-time player confirms the consent panel before the main scene is loaded (a scene with
// no panel set logs an error and loads the main scene).
class DravikLogo : public engine::Component {
public:
    std::vector<engine::Ref<engine::Graphic>> fadeImages;
    engine::AnimationCurve fadeInCurve;
    float fadeInTime = 1;
    float fadeOutTime = 0.4f;
    float waitTimeBeforeLoadingScene = 0.5f;
    engine::AnimationCurve scaleAnim;
    // The consent panel, inactive in the scene; shown after the logo while consent is due.
    engine::Ref<TosPopup> tosPopup;

    static constexpr const char* mainScene = "Scene_Vorrel";

    // True while the "tos" setting is 0 (the policies are not accepted yet).
    static bool requireTos();

    void Start() override;

private:
    engine::Routine AnimateLogo();
    engine::Routine FadeIn(engine::Graphic* g, float seconds);
};
