/*
 * Colours the figures by the ranked sides and activates the three places, whose Start sets their
 * bases rising. Each base waits for its offset, then one curve drives both the height of one
 * object and the lift of another over the same time.
 */
#include "game/ui/PodiumComplex.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using ZevurEzad::Units::SnakeAllegiance;

void PodiumComplex::Show(const SnakeAllegiance* firstAlleg, const SnakeAllegiance* secondAlleg,
                         const SnakeAllegiance* thirdAlleg) {
    if (farCamera) farCamera->priority = 20;
    auto paint = [](engine::Ref<engine::Renderer>& r, const SnakeAllegiance* side) {
        if (r && side && side->material) r->SetMaterial(side->material);
    };
    paint(firstPlaceRenderer, firstAlleg);
    paint(secondPlaceRenderer, secondAlleg);
    paint(thirPlaceRenderer, thirdAlleg);
    // Activated after painting, so the figures already have their colours when they appear.
    for (auto* place : {&first, &second, &third})
        if (*place) (*place)->sceneObject().SetActive(true);
}

void PodiumBase::Animate() {
    StartRoutine(RaiseBase());
    StartRoutine(WaitAndAnimate());
}

engine::Routine PodiumBase::RaiseBase() {
    // For a shape with its pivot at the centre, half the height keeps the bottom at zero: size 3
    // gives a target y of 1.5.
    baseMaxMove = baseMaxSize * 0.5f;
    co_await engine::WaitForSeconds(scaleOffset);
    if (!scaleBase || !moveBase) co_return;
    glm::vec3 scale = scaleBase->transform().localScale();
    float startPos = moveBase->transform().localPosition().y;
    float t = 0;
    while (t < scaleDuration) {
        float k = scaleCurve.Evaluate(t / scaleDuration);
        // Both references are tested again each frame, as the objects may go away while the
        // routine waits.
        if (scaleBase) scaleBase->transform().SetLocalScale({scale.x, scale.y + (baseMaxSize - scale.y) * k, scale.z});
        // Local x and z are forced to 0, so any sideways offset belongs on the parent.
        if (moveBase) moveBase->transform().SetLocalPosition({0, startPos + (baseMaxMove - startPos) * k, 0});
        co_await engine::WaitForEndOfFrame();
        t += engine::Time::deltaTime;
    }
    // No final write: the last frame keeps the curve's value just short of its end.
    co_await engine::WaitForEndOfFrame();
}

engine::Routine PodiumBase::WaitAndAnimate() {
    co_await engine::WaitForSeconds(animateOffset);
    co_await engine::WaitForEndOfFrame();
}
