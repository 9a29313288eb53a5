#pragma once
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace ZevurEzad::Units {

// One side of a match, shared by reference by every unit of the side; its identity is the side's key
// in the HUD's dictionaries.
class SnakeAllegiance {
public:
    bool isPlayer = false;
    std::shared_ptr<engine::Material> material;  // its colour is the side's colour
    std::string name;                            // run time only (AI sides)
    std::shared_ptr<engine::Sprite> flag;        // run time only (AI sides)
};

}  // namespace ZevurEzad::Units
