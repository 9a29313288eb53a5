/*
 * Both buttons load by scene name: one takes its own scene's name, the other a configured one.
 */
#include "game/match/SceneResetter.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

void SceneResetter::ResetScene() {
    if (engine::Scene* s = sceneObject().scene()) engine::Engine::Get().scenes().LoadScene(s->name());
}

void ChangeSceneButton::OnButtonPressed() { engine::Engine::Get().scenes().LoadScene(sceneName); }
