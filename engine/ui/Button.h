#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// A list of no-argument listeners, called in the order added.
class UiEvent {
public:
    int AddListener(std::function<void()> f);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke();
    int listenerCount() const { return int(listeners_.size()); }

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int next_ = 1;
};

// Calls onClick on a click over its object (its Graphic is the hit area) while interactable, live
// and not inside a non-interactable CanvasGroup.
class Button : public Component, public IPointerClickHandler {
public:
    UiEvent onClick;
    bool interactable = true;

    bool IsInteractable() const;
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
