/*
 * Turns each frame's pointer events into handler calls on UI objects, and key presses into a click
 * on the default button. Process feeds each event to Down, Move or Release, which keep one
 * PointerState per finger; the objects chosen at the press stay the targets until the release. Hit
 * tests go through HitObject, which runs the frame's layout when the first one is needed. Send
 * delivers the calls and marks the layout as unsettled, since a handler may move anything.
 */
#include "engine/ui/EventSystem.h"

#include <map>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiSystemInternal.h"

namespace engine {

namespace {
struct PointerState {
    PointerEventData data;
    bool pressed = false;
};
// The event system's state, one per engine.
struct Routing : EngineState {
    // Down, Move and Release hold a reference to an entry while handlers run; std::map keeps it
    // valid when another finger is inserted.
    std::map<int, PointerState> pointers;
    // True from Process's layout pass until the first handler runs: no code has moved anything since.
    bool layoutSettled = false;
    // Process lays out at its first hit test, not before: a frame of drags alone needs none.
    bool layoutPending = false;
    std::vector<Graphic*> hits;  // RaycastTop's, kept for its capacity
};
Routing& R() { return State<Routing>(); }
std::map<int, PointerState>& Pointers() { return R().pointers; }

// The first object from start up through its ancestors with a live component implementing I.
template <class I>
SceneObject* FindHandler(SceneObject* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
        for (Component* c : t->sceneObject().components())
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c)) return &t->sceneObject();
    return nullptr;
}

// Calls f on every live I of obj; handlers may destroy or disable components meanwhile.
template <class I, class F>
void Send(SceneObject* obj, const char* what, F&& f) {
    if (!obj) return;
    R().layoutSettled = false;
    // Iterates over a copy of Refs, because a handler can change the object's component list. Each
    // entry is checked again just before its call, so a component disabled by an earlier handler
    // is skipped.
    BorrowedList<Ref<Component>> targets;
    targets->assign(obj->components().begin(), obj->components().end());
    for (auto& r : *targets) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (I* h = dynamic_cast<I*>(c)) Engine::Get().Call(*c, what, [&] { f(*h); });
    }
}

SceneObject* HitObject(const glm::vec2& p) {
    if (R().layoutPending) {
        R().layoutPending = false;
        UiSystem::UpdateLayout();
        R().layoutSettled = true;
    }
    Graphic* g = EventSystem::RaycastTop(p);
    return g ? &g->sceneObject() : nullptr;
}

void Down(PointerState& s, const glm::vec2& p) {
    PointerEventData& e = s.data;
    int id = e.pointerId;
    // Wipes what the last press left, clickCount included, so a click handler sees a count of 1
    // for each press.
    e = PointerEventData{};
    e.pointerId = id;
    e.position = e.pressPosition = p;
    s.pressed = true;
    SceneObject* hit = HitObject(p);
    e.pointerCurrentRaycast = hit;
    e.rawPointerPress = hit;
    e.eligibleForClick = true;
    SceneObject* press = FindHandler<IPointerDownHandler>(hit);
    // With no down handler the click handler's object takes the press, which Release needs for its
    // comparison. During OnPointerDown itself pointerPress is still null.
    if (press) Send<IPointerDownHandler>(press, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    else press = FindHandler<IPointerClickHandler>(hit);
    e.pointerPress = press;
    SceneObject* drag = FindHandler<IDragHandler>(hit);
    e.pointerDrag = drag;
    if (drag)
        Send<IInitializePotentialDragHandler>(drag, "OnInitializePotentialDrag",
                                              [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void Move(PointerState& s, const glm::vec2& p) {
    PointerEventData& e = s.data;
    e.delta = p - e.position;
    e.position = p;
    if (!s.pressed) return;
    SceneObject* drag = e.pointerDrag.get();
    if (!drag) return;
    // Distance is taken from the press point, not the last position, so small steps add up: from
    // (100,100) by way of (106,100) to (106,108) is 10 pixels, which reaches a threshold of 10.
    // The event that starts the drag also delivers the first OnDrag.
    if (!e.dragging && glm::length(p - e.pressPosition) >= EventSystem::pixelDragThreshold) {
        Send<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
        // A drag taken by another object ends the press there: no click follows.
        if (e.pointerPress && e.pointerPress.get() != drag) {
            Send<IPointerUpHandler>(e.pointerPress.get(), "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.pointerPress = nullptr;
        }
        e.eligibleForClick = false;
    }
    // Reads pointerDrag again instead of using the local, as OnBeginDrag may have cleared it.
    if (e.dragging && e.pointerDrag)
        Send<IDragHandler>(e.pointerDrag.get(), "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
}

void Release(PointerState& s, const glm::vec2& p, bool canceled) {
    PointerEventData& e = s.data;
    if (!s.pressed) return;
    // A release at a new position counts as a move first, so a quick flick with no Move event can
    // still start a drag and lose its click.
    if (p != e.position) Move(s, p);
    e.delta = p - e.position;
    e.position = p;
    SceneObject* over = HitObject(p);
    e.pointerCurrentRaycast = over;
    if (SceneObject* press = e.pointerPress.get()) {
        Send<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // The click handler is looked up afresh from the object under the release, so sliding from
        // a button's label to its icon still clicks, while leaving the button does not.
        if (!canceled && e.eligibleForClick && FindHandler<IPointerClickHandler>(over) == press) {
            ++e.clickCount;
            Send<IPointerClickHandler>(press, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        }
    }
    if (e.dragging && e.pointerDrag)
        Send<IEndDragHandler>(e.pointerDrag.get(), "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    e.pointerPress = e.pointerDrag = e.rawPointerPress = nullptr;
    e.eligibleForClick = false;
    s.pressed = false;
}
}  // namespace

void EventSystem::RaycastAll(const glm::vec2& screen, std::vector<Graphic*>& out) {
    CollectUiHits(screen, R().layoutSettled, out);
    // Hits arrive in draw order, bottom first; reversing puts the topmost at the front, where
    // RaycastTop takes it.
    std::reverse(out.begin(), out.end());
}

Graphic* EventSystem::RaycastTop(const glm::vec2& screen) {
    std::vector<Graphic*>& hits = R().hits;
    RaycastAll(screen, hits);
    return hits.empty() ? nullptr : hits.front();
}

void EventSystem::Process(const std::vector<PointerEvent>& events) {
    if (events.empty()) return;
    R().layoutPending = true;
    for (const PointerEvent& ev : events) {
        PointerState& s = Pointers()[ev.fingerId];
        s.data.pointerId = ev.fingerId;
        switch (ev.type) {
            case PointerEventType::Down:
                // A second Down without an Up closes the old press as canceled at its last
                // position: OnPointerUp and OnEndDrag still go out, but no click.
                if (s.pressed) Release(s, s.data.position, true);
                Down(s, ev.position);
                break;
            case PointerEventType::Move: Move(s, ev.position); break;
            case PointerEventType::Up: Release(s, ev.position, false); break;
            case PointerEventType::Cancel: Release(s, ev.position, true); break;
        }
    }
    // Raycasts made outside Process must not rely on this frame's layout, so neither flag outlives
    // the loop.
    R().layoutPending = R().layoutSettled = false;
}

void EventSystem::Submit() {
    if (!Input::GetKeyDown(KeyCode::Return) && !Input::GetKeyDown(KeyCode::KeypadEnter) && !Input::GetKeyDown(KeyCode::Space))
        return;
    // Scene order is draw order inside a canvas; a higher sorting order draws above.
    Button* top = nullptr;
    int topOrder = 0;
    for (Button* b : Engine::Get().FindObjectsOfType<Button>()) {
        if (!b->isDefault || !b->IsInteractable()) continue;
        Canvas* c = b->GetComponent<RectTransform>() ? b->GetComponent<RectTransform>()->canvas() : nullptr;
        int order = c ? c->sortingOrder : 0;
        // On equal orders the later button wins: with orders 0, 5, 5 the third is taken. A button
        // without a canvas counts as order 0.
        if (!top || order >= topOrder) {
            top = b;
            topOrder = order;
        }
    }
    if (!top) return;
    R().layoutSettled = false;
    Engine::Get().Call(*top, "onClick", [top] { top->onClick.Invoke(); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    // Tests the object hit at the press, so the answer stays true while the finger is held, even
    // after it slides off the UI.
    for (auto& [id, s] : Pointers())
        if ((pointerId < 0 || id == pointerId) && s.pressed && s.data.rawPointerPress) return true;
    return false;
}

void EventSystem::Reset() { Pointers().clear(); }

void EventSystem::Install(Engine& engine) {
    Reset();
    // Pointer events go first, so a handler that disables the default button also stops a key
    // press in the same frame from clicking it.
    engine.AddHook(Phase::Input, [](float) {
        Process(Input::frameEvents());
        Submit();
    });
}

}  // namespace engine
