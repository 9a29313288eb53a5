#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A textured quad in the 3D world.
class SpriteRenderer : public Component {
public:
    Color color{1, 1, 1, 1};
};

}  // namespace engine
