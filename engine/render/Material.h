#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"

namespace engine {

class Texture;

// Surface description shared by renderers; Renderer::material() hands out per-renderer copies.
// Lit with one directional light plus ambient; emission is added unlit.
class Material {
public:
    std::string name;
    Color color{1, 1, 1, 1};
    Color emissionColor{0, 0, 0, 0};
    bool transparent = false;            // alpha-blended, drawn after opaque objects, back to front
    std::shared_ptr<Texture> mainTexture;  // null: white
    bool unlit = false;                  // colour as is (sprites, lines, particles)
    // Transparent and lying on the opaque world (ground shadows): drawn right after it, before the
    // other transparent batches, in any order, so a crowd's shadows cost no sorting.
    bool decal = false;

    // "_Color" and "_EmissionColor" are the two named colours.
    void SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;

    // A copy for one renderer, named "<name> (Instance)".
    std::shared_ptr<Material> Instantiate() const;

    // The default material (white, lit) for renderers without one.
    static const std::shared_ptr<const Material>& Default();
    // Loads Resources/Materials/<name>.json: {"color", "emissionColor", "transparent", "unlit", "texture"}.
    // Null (with a reason) when missing or malformed.
    static std::shared_ptr<Material> Load(const std::string& name, std::string* reason = nullptr);
};

}  // namespace engine
