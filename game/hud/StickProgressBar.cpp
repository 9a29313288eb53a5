/*
 * Shows one side's stick count as a number and as a percentage bar. The bar starts full at 100 and
 * is rescaled whenever AdjustProgress gets a maximum above zero. Scene references are tested
 * before use, so a row works without its arrow, bar or text.
 */
#include "game/hud/StickProgressBar.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "game/core/RoutineUtils.h"

void StickProgressBar::Initialize(const ZevurEzad::Units::SnakeAllegiance& allegiance) {
    if (foreground && allegiance.material) foreground->color = allegiance.material->color;
    if (arrow) arrow->SetActive(allegiance.isPlayer);
}

void StickProgressBar::Start() {
    ShowCount();
    if (!progressBar) return;
    progressBar->minValue = 0;
    progressBar->maxValue = 100;
    progressBar->currentValue = 100;
    progressBar->UpdateVisual(true);
}

void StickProgressBar::AdjustProgress(bool addSticks, int newMaximum) {
    if (addSticks) ++nSticks;
    ShowCount();
    // The count is already raised and shown by now; this also keeps a zero maximum out of the
    // division below.
    if (!progressBar || newMaximum <= 0) return;
    // Integer division: 3 sticks against a maximum of 7 give 300 / 7 = 42.
    progressBar->currentValue = nSticks * 100 / newMaximum;
    progressBar->UpdateVisual(true);
}

void StickProgressBar::DisableMe() {
    if (renderingParent) StartRoutine(RoutineUtils::FadeAllChildren(renderingParent, 1, 0.2f));
    for (auto& h : highlights)
        if (h) StartRoutine(RoutineUtils::FadeGraphicWithCurve(h.get(), highlightCurve, 1, 0, 1));
}

engine::RectTransform* StickProgressBar::SlideRect() const {
    return slideRect ? slideRect.get() : GetComponent<engine::RectTransform>();
}

void StickProgressBar::ShowCount() {
    if (countText) countText->text = std::to_string(nSticks);
}
