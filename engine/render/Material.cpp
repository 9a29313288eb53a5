#include "engine/render/Material.h"

namespace engine {

void Material::SetColor(const std::string& property, const Color& c) {
    if (property == "_EmissionColor")
        emissionColor = c;
    else
        color = c;
}

Color Material::GetColor(const std::string& property) const {
    return property == "_EmissionColor" ? emissionColor : color;
}

}  // namespace engine
