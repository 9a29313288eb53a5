#pragma once
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ProgressBar.h"
#include "game/units/SnakeAllegiance.h"

// One row of the scoring panel: a side's colour and its count as a share of the leading count.
class StickProgressBar : public engine::Component {
public:
    engine::Ref<ProgressBar> progressBar;  // range 0..100
    engine::Ref<engine::Image> foreground; // tinted with the side's colour
    int nSticks = 1;
    engine::Ref<engine::SceneObject> arrow;  // shown on the player's row only
    int index = 0;                           // rank slot as last settled: 0 is the lowest row
    engine::Ref<engine::SceneObject> renderingParent;  // dimmed on elimination
    std::vector<engine::Ref<engine::Image>> highlights;  // flashed on elimination
    engine::AnimationCurve highlightCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    // The part of the row that slides while re-sorting. The row object itself is placed by the
    // panel's layout, which would undo any offset written to it; null: the row's own rectangle.
    engine::Ref<engine::RectTransform> slideRect;
    engine::Ref<engine::Text> countText;  // the side's count as a number; optional

    void Initialize(const ZevurEzad::Units::SnakeAllegiance& allegiance);
    // Adds one to the count when addSticks, then shows count x 100 / newMaximum (truncated).
    void AdjustProgress(bool addSticks, int newMaximum);
    // Dims the row to 20 % and flashes its highlights.
    void DisableMe();
    int GetNSticks() const { return nSticks; }
    engine::RectTransform* SlideRect() const;

    void Start() override;

private:
    void ShowCount();
};
