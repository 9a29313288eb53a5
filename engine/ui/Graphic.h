#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class RenderList;
class Texture;

// What a graphic draws into: the frame's list, with the clip and fade of its ancestors.
struct UiDrawContext {
    RenderList& list;
    const glm::vec4* clip = nullptr;  // x, y, w, h in screen pixels, or null
    float alpha = 1;                  // product of CanvasGroup alphas above
    float scaleFactor = 1;            // of the canvas: pixels per canvas unit

    // A quad over a rectangle in the graphic's own space, transformed to the screen.
    void Quad(const RectTransform& rt, const Rect& local, const glm::vec4& uvRect, const Color& color,
              const Texture* texture) const;
};

// Base of every UI element that draws: a colour (the tween routines fade its alpha) and whether
// pointer hits stop on it. A Graphic without its own drawing (this base) is an invisible hit area.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // The RectTransform on the same object (null when missing: the graphic then neither draws nor hits).
    RectTransform* rectTransform() const;
    Canvas* canvas() const { return rectTransform() ? rectTransform()->canvas() : nullptr; }

    // Adds the graphic's quads; called by the UI pass in draw order.
    virtual void Populate(const UiDrawContext&) {}
    // Whether the screen point (pixels) lies on the graphic; ancestors' masks are checked by the caller.
    virtual bool Raycast(const glm::vec2& screen) const;

private:
    mutable Ref<RectTransform> rect_;
};

}  // namespace engine
