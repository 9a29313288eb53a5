#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Base of every UI element that draws: a colour (the tween routines fade its alpha).
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
};

}  // namespace engine
