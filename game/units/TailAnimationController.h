#pragma once
#include "game/units/AnimatorDriver.h"

namespace ZevurEzad::Units {

// The animation controller without joystick, idle/dance/death setters or death particles; it acts
// through its start-up (and SetState / SetRunning).
class TailAnimationController : public AnimatorDriver {};

}  // namespace ZevurEzad::Units
