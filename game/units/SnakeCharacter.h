#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "game/units/SnakeAllegiance.h"

namespace ZevurEzad::Units {

class SnakeRegular;
class AnimationController;

// Base of every unit of a snake: its side, body visuals, hit points and the two chain links.
class SnakeCharacter : public engine::Component {
public:
    std::shared_ptr<SnakeAllegiance> allegiance;  // none while a stickman waits
    engine::Ref<engine::Renderer> renderer;       // the body
    std::vector<engine::Ref<engine::SceneObject>> additionalDecorations;  // hidden at death
    int currentHp = 0;
    engine::Ref<SnakeCharacter> charInFront;
    engine::Ref<SnakeRegular> charBehind;
    engine::Ref<AnimationController> animationController;

    SnakeAllegiance* GetAllegiance() const { return allegiance.get(); }
    void RefreshCharBehind(SnakeRegular* behind);
    // Kills this unit and everything behind it, all within this frame.
    void DieRecursively();
    // Makes this unit and everything behind it dance.
    void WinRecursively();
    // The visual death of one unit: particles in its colour, body and decorations hidden.
    void DoDeathStuff();

protected:
    virtual void DisableEverything() {}
};

}  // namespace ZevurEzad::Units
