#pragma once
// Pointer routing for the UI. Each frame, in the input phase after Input has applied its events,
// the event system hit-tests every pointer event against the raycast-target graphics of the live
// canvases (topmost first: higher sortingOrder, then later in sibling order) and notifies
// components through the handler interfaces below. A component opts in by also deriving from the
// interface, e.g. `class Knob : public Component, public IDragHandler`.
//
// A notification goes to every live handler on the first object,
// from the hit graphic's object up through its ancestors, that has one. Down goes to the object
// under the pointer; Up, Click, BeginDrag, Drag and EndDrag go to the objects found at the press
// (Click only when the release is over the same click handler and no drag took over the press).
// A drag starts once the pointer has moved pixelDragThreshold pixels from the press.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

namespace engine {

class Camera;
class Engine;
class Graphic;

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0};       // screen pixels, origin bottom-left
    glm::vec2 delta{0};          // since the previous event of this pointer
    glm::vec2 pressPosition{0};
    const Camera* pressEventCamera = nullptr;  // null on overlay canvases
    Ref<SceneObject> pointerPress;     // object that took the press (Up/Click go there)
    Ref<SceneObject> rawPointerPress;  // object of the graphic hit at the press
    Ref<SceneObject> pointerDrag;      // object that takes the drag
    // Object of the graphic under the pointer at its press and at its release; a drag does not hit-test.
    Ref<SceneObject> pointerCurrentRaycast;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// At the press, before any drag: where scroll views stop their inertia.
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

struct EventSystemSettings : EngineState {
    float pixelDragThreshold = 10;
};

class EventSystem {
public:
    static constexpr PerEngine<&EventSystemSettings::pixelDragThreshold> pixelDragThreshold{};

    // Registers the routing in Phase::Input; call after Input::Install.
    static void Install(Engine& engine);
    // Routes the events (what the input phase does with Input::frameEvents()).
    static void Process(const std::vector<PointerEvent>& events);
    // Enter or Space pressed this frame: clicks the interactable default button (Button::isDefault)
    // drawn topmost, if any.
    static void Submit();
    // Graphics under the screen point, topmost first (raycast targets on live canvases only).
    static void RaycastAll(const glm::vec2& screen, std::vector<Graphic*>& out);
    static Graphic* RaycastTop(const glm::vec2& screen);
    // Whether a pressed pointer (any when -1) went down over a UI raycast target.
    static bool IsPointerOverGameObject(int pointerId = -1);
    // Drops all pointer state (scene changes, tests).
    static void Reset();
};

}  // namespace engine
