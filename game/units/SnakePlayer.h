#pragma once
#include "engine/core/Component.h"

// Marks the player's leader; found by type.
class SnakePlayer : public engine::Component {};
