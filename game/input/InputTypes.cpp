/*
 * Lets scene files create the stick, set its two images and call ResetPosition by name.
 */
#include "game/input/InputTypes.h"

#include "engine/io/Registry.h"
#include "game/input/VirtualJoystick.h"

using engine::RegisterComponent;

void RegisterInputTypes() {
    RegisterComponent<VirtualJoystick>("VirtualJoystick")
        .Field("bgImg", &VirtualJoystick::bgImg)
        .Field("joystickImg", &VirtualJoystick::joystickImg)
        .Method("ResetPosition", &VirtualJoystick::ResetPosition);
}
