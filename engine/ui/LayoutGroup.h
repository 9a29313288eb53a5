#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Overrides a child's size for layout groups; negative values mean "not set".
class LayoutElement : public Component {
public:
    float preferredHeight = -1;
    float preferredWidth = -1;
    bool ignoreLayout = false;
};

// Stacks the active children top to bottom inside the padding, spacing apart. A child's height is
// its LayoutElement's preferred height, else its own height; with childControlWidth it spans the
// inner width, else it keeps its width and is placed by childAlignment's column.
class VerticalLayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0;
    bool childControlWidth = true;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children (the UI layout pass calls it every frame).
    void SetLayout();
    float preferredHeight() const;
};

enum class FitMode { Unconstrained, PreferredSize };

// Sizes its own rectangle to its layout group's (or Text's) preferred height.
class ContentSizeFitter : public Component {
public:
    FitMode verticalFit = FitMode::PreferredSize;
    void Fit();
};

}  // namespace engine
