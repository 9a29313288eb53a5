#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "game/units/SnakeAllegiance.h"

// The pool the AI sides are drawn from: records (each with its material), flags and names.
class AllegianceContainer : public engine::Component {
public:
    std::vector<std::shared_ptr<ZevurEzad::Units::SnakeAllegiance>> allAllegiances;
    std::vector<std::shared_ptr<engine::Sprite>> allFlags;
    std::vector<std::string> allNames;

    // Draws a record and dresses it with a flag and a name; the record and the name leave the
    // pool, the flag stays. Null (with an error) when the pool has run out.
    std::shared_ptr<ZevurEzad::Units::SnakeAllegiance> GetAllegiance();
};
