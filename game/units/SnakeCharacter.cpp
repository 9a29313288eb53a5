/*
 * Ends or celebrates a snake by walking charBehind from the called unit to the tail, leaving units
 * in front untouched. Each unit's DisableEverything decides how it shuts down, and DoDeathStuff is
 * the visual part they share.
 */
#include "game/units/SnakeCharacter.h"

#include "engine/core/SceneObject.h"
#include "game/units/AnimationController.h"
#include "game/units/SnakeRegular.h"

namespace ZevurEzad::Units {

void SnakeCharacter::RefreshCharBehind(SnakeRegular* behind) { charBehind = behind; }

void SnakeCharacter::DieRecursively() {
    // Iterative: a long chain must not grow the stack.
    for (SnakeCharacter* unit = this; unit; unit = unit->charBehind.get()) {
        unit->currentHp = 0;
        // The overrides delay destroying the object, so charBehind can still be read for the next
        // step.
        unit->DisableEverything();
    }
}

void SnakeCharacter::WinRecursively() {
    for (SnakeCharacter* unit = this; unit; unit = unit->charBehind.get())
        if (unit->animationController) unit->animationController->SetDance();
}

void SnakeCharacter::DoDeathStuff() {
    engine::Renderer* body = renderer.get();
    if (animationController) animationController->SetDeath(body ? body->sharedMaterial.get() : nullptr);
    if (body) body->SetEnabled(false);
    for (auto& decoration : additionalDecorations)
        if (decoration) decoration->SetActive(false);
}

}  // namespace ZevurEzad::Units
