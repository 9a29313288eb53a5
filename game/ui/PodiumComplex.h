#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Renderer.h"
#include "game/units/SnakeAllegiance.h"

// One place of the podium: its base grows and rises once the place is activated.
class PodiumBase : public engine::Component {
public:
    engine::Ref<engine::Animator> characterAnimator;  // the figure's; its clips are set up in the scene
    float animateOffset = 0;
    engine::Ref<engine::SceneObject> scaleBase;  // grows in height
    engine::Ref<engine::SceneObject> moveBase;   // rises
    float baseMaxSize = 1;                       // target local y scale of scaleBase
    float scaleDuration = 1;
    float scaleOffset = 0;
    engine::AnimationCurve scaleCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float baseMaxMove = 0;  // target local y of moveBase: half of baseMaxSize, set when rising starts

    void Animate();
    void Start() override { Animate(); }

private:
    engine::Routine RaiseBase();
    engine::Routine WaitAndAnimate();
};

// The podium: three places showing the three best sides' colours, seen through a far camera.
class PodiumComplex : public engine::Component {
public:
    engine::Ref<engine::VirtualCamera> farCamera;
    engine::Ref<PodiumBase> first, second, third;  // inactive until shown
    engine::Ref<engine::Renderer> firstPlaceRenderer, secondPlaceRenderer, thirPlaceRenderer;

    // Sides ranked 1st, 2nd and 3rd; a missing one leaves its figure's material as it is.
    void Show(const ZevurEzad::Units::SnakeAllegiance* firstAlleg, const ZevurEzad::Units::SnakeAllegiance* secondAlleg,
              const ZevurEzad::Units::SnakeAllegiance* thirdAlleg);
};
