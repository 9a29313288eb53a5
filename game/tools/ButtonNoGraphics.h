#pragma once
#include "engine/ui/Graphic.h"

// An invisible hit area: it takes part in the canvas's pointer hit tests like any graphic (a
// Button beside it gets the clicks over its rectangle) but draws nothing.
class ButtonNoGraphics : public engine::Graphic {
public:
    // The UI pass draws every graphic afresh each frame, so there is no geometry or material to
    // mark stale: both requests do nothing.
    void SetVerticesDirty() {}
    void SetMaterialDirty() {}
    // Produces no quads.
    void Populate(const engine::UiDrawContext&) override {}
};
