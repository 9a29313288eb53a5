#pragma once
#include <string>

#include "engine/core/Component.h"

// Reloads the scene that holds this object (a restart button).
class SceneResetter : public engine::Component {
public:
    void ResetScene();
};

// Loads the named scene (a button).
class ChangeSceneButton : public engine::Component {
public:
    std::string sceneName;
    void OnButtonPressed();
};
