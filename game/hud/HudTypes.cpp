/*
 * Ties the names used in scene files to the C++ members of the ranking row, the ranking panel and
 * the off-screen marker component. RegisterComponent names the type, and each chained Field pairs
 * one string with a member pointer, so that scene data can fill that member.
 */
#include "game/hud/HudTypes.h"

#include "engine/io/Registry.h"
#include "game/hud/ArrowRenderer.h"
#include "game/hud/ScoringPanel.h"
#include "game/hud/StickProgressBar.h"

using engine::RegisterComponent;

void RegisterHudTypes() {
    RegisterComponent<StickProgressBar>("StickProgressBar")
        .Field("progressBar", &StickProgressBar::progressBar)
        .Field("foreground", &StickProgressBar::foreground)
        .Field("nSticks", &StickProgressBar::nSticks)
        .Field("arrow", &StickProgressBar::arrow)
        .Field("index", &StickProgressBar::index)
        .Field("renderingParent", &StickProgressBar::renderingParent)
        .Field("highlights", &StickProgressBar::highlights)
        .Field("highlightCurve", &StickProgressBar::highlightCurve)
        .Field("slideRect", &StickProgressBar::slideRect)
        .Field("countText", &StickProgressBar::countText);
    RegisterComponent<ScoringPanel>("ScoringPanel")
        .Field("stickProgressTemplate", &ScoringPanel::stickProgressTemplate)
        .Field("eliminatedText", &ScoringPanel::eliminatedText)
        .Field("eliminatedCurve", &ScoringPanel::eliminatedCurve)
        .Field("rowHeight", &ScoringPanel::rowHeight);
    // Only the two templates are bound by name; the camera and the canvas are handed over through
    // Init instead.
    RegisterComponent<ArrowRenderer>("ArrowRenderer")
        .Field("arrowTemplate", &ArrowRenderer::arrowTemplate)
        .Field("dotTemplate", &ArrowRenderer::dotTemplate);
}
