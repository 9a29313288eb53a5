#pragma once
#include <string>

#include "engine/core/Color.h"

namespace engine {

// Surface description shared by renderers; Renderer::material() hands out per-renderer copies.
class Material {
public:
    std::string name;
    Color color{1, 1, 1, 1};
    Color emissionColor{0, 0, 0, 0};
    bool transparent = false;

    // "_Color" and "_EmissionColor" are the two named colours.
    void SetColor(const std::string& property, const Color& c);
    Color GetColor(const std::string& property) const;
};

}  // namespace engine
