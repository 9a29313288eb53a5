#include "game/services/DravikLogo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"
#include "game/core/TimeUtils.h"

bool DravikLogo::requireTos() { return engine::Prefs::GetInt("tos", 0) == 0; }

void DravikLogo::Start() {
    engine::Application::targetFrameRate = 60;
    StartRoutine(AnimateLogo());
}

engine::Routine DravikLogo::FadeIn(engine::Graphic* g, float seconds) {
    // Looks only: the logo's graphics fade in while the schedule below runs on its own.
    engine::Ref<engine::Graphic> ref(g);
    float t = 0;
    // The ref is tested again after each frame because the graphic can be destroyed during the
    // wait.
    while (ref && t < seconds) {
        float u = seconds > 0 ? t / seconds : 1;
        ref->color.a = fadeInCurve.length() ? fadeInCurve.Evaluate(u) : u;
        co_await engine::NextFrame();
        t += TimeUtils::UnscaledDeltaTime();
    }
    // The last step can stop short of full alpha, and with seconds at 0 or less the loop never
    // runs.
    if (ref) ref->color.a = 1;
}

engine::Routine DravikLogo::AnimateLogo() {
    for (auto& image : fadeImages) {
        if (image) StartRoutine(FadeIn(image.get(), fadeInTime - 0.1f));
        co_await engine::WaitForSeconds(fadeInTime - 0.1f);
    }
    co_await engine::WaitForSeconds(waitTimeBeforeLoadingScene);
    co_await engine::WaitForSeconds(waitTimeBeforeLoadingScene);
    // A first-time player answers the consent panel before any match. Without a panel nobody
    // could answer, so the game goes on rather than wait for ever.
    if (requireTos() && tosPopup) {
        tosPopup->sceneObject().SetActive(true);
        co_await engine::WaitUntil([] { return !requireTos(); });
    } else if (requireTos()) {
        engine::Log::Error("DravikLogo: consent is needed but no consent panel (tosPopup) is set in the scene; "
                           "loading " + std::string(mainScene) + " without asking");
    }
    engine::Engine::Get().scenes().LoadScene(mainScene);
}
