#pragma once
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };

// A sprite (or plain colour) over the rectangle. Filled images show fillAmount (0..1) of it, from
// the left (fillOrigin 0) or right (1) for Horizontal, bottom (0) or top (1) for Vertical.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  // null: a plain colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool preserveAspect = false;

    void Populate(const UiDrawContext& ctx) override;
    // The rectangle and uv actually drawn (after fill and aspect), in the graphic's own space.
    void DrawnArea(Rect& rect, glm::vec4& uv) const;
};

}  // namespace engine
