#pragma once
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

struct UiTree;

// A screen-space overlay canvas. A root canvas places its object at the screen centre scaled by
// scaleFactor, with its RectTransform sized to the screen in canvas units, so a child's world
// position is in screen pixels (origin bottom-left). Canvases draw in sortingOrder, then in
// scene order; inside one, graphics draw in sibling order (later on top).
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;  // 0: scale by width, 1: by height, between: log blend
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // Scale for a screen of the given size (what scaleFactor uses with the current screen).
    static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);
    bool isRootCanvas() const;
    // Places the root object on the screen (the UI pass calls it every frame).
    void UpdateRoot();

    // Live canvases in the order they became live (valid until one is enabled or disabled).
    static const std::vector<Canvas*>& Live();
    void OnEnable() override;
    void OnDisable() override;

    Canvas();
    ~Canvas() override;
    // What the UI passes remember of the objects under a root canvas (UiSystemInternal.h).
    UiTree& tree();

private:
    std::unique_ptr<UiTree> tree_;
    // The layout pass asks every frame; the logarithms are worth skipping for unchanged inputs.
    struct Memo {
        glm::vec2 screen{-1}, reference{-1};
        float match = -1, scale = 1;
    };
    mutable Memo scaleMemo_;
};

// Fades and gates a subtree: alpha multiplies every graphic's, blocksRaycasts false makes the
// subtree invisible to pointer hits, interactable false disables its buttons.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips drawing and pointer hits of its descendants to its own rectangle (axis-aligned on screen).
class RectMask2D : public Component {};

}  // namespace engine
