/*
 * Keeps the audio mute state, its saved preference and the label in step. Awake restores the saved
 * choice, and the M key flips it.
 */
#include "game/sound/MuteToggle.h"

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"

// With nothing saved the default 0 applies, so sound starts on.
void MuteToggle::ApplySaved() { engine::Audio::SetMuted(engine::Prefs::GetInt(kPref, 0) != 0); }

void MuteToggle::Toggle() {
    bool muted = !engine::Audio::muted();
    engine::Audio::SetMuted(muted);
    engine::Prefs::SetInt(kPref, muted ? 1 : 0);
    Show();
}

void MuteToggle::Awake() {
    ApplySaved();
    Show();
}

void MuteToggle::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::M)) Toggle();
}

void MuteToggle::Show() {
    if (label) label->text = engine::Audio::muted() ? offText : onText;
}
