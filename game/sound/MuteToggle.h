#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The sound switch: the M key or a tap on its button. The choice is kept in the persistent
// setting "mute" (1 muted), so it holds across matches and runs.
class MuteToggle : public engine::Component {
public:
    engine::Ref<engine::Text> label;  // shows what a tap will find: onText or offText
    std::string onText = "Sound on";
    std::string offText = "Sound off";

    static constexpr const char* kPref = "mute";

    // Reads the setting into the mixer (also done once at start-up).
    static void ApplySaved();
    // Flips the sound, saves the choice and shows it.
    void Toggle();

    void Awake() override;
    void Update() override;

private:
    void Show();
};
