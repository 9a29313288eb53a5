#pragma once
// The UI frame work: layout (canvas roots, RectTransforms, layout groups) and drawing of every
// live canvas, in draw order.
#include <functional>

namespace engine {

class Engine;
class Graphic;
class RenderList;
class SceneObject;
struct UiDrawContext;

class UiSystem {
public:
    // Installs the event system (Phase::Input) and the UI as a render overlay source.
    static void Install(Engine& engine);
    // Lays out every live canvas: roots on the screen, size fitters, layout groups, rectangles.
    // Without frames to draw it runs only when asked: pointer hits and taps ask first.
    static void UpdateLayout();
    // Whether the UI is seen: frames are drawn. When not, layout and the HUD's markers and labels
    // are skipped, as nothing reads them.
    static bool Seen();
    // Makes headless frames do that work as a drawn frame would (what the skip is checked against).
    static void SetWorkUnseen(bool on);
    // Draws every live canvas into the list.
    static void Draw(RenderList& list);
    // Visits the graphics of live canvases in draw order (bottom first) with their clip and alpha;
    // visit gets whether the graphic takes pointer hits (raycastTarget, CanvasGroup) too.
    static void ForEachGraphic(const std::function<void(Graphic&, const UiDrawContext&, bool hittable)>& visit,
                               RenderList* list);
};

// Registers the UI component types with the scene-file registry.
void RegisterUiTypes();

}  // namespace engine
