#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// The "Paused" screen over everything while the app is paused (in a window: Esc, P or the window
// losing focus). Its panel shows on the pause notification and hides again on the resume.
class PauseOverlay : public engine::Component {
public:
    engine::Ref<engine::SceneObject> panel;  // inactive until the app pauses

    void OnApplicationPause(bool paused) override;
};
