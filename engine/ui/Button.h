#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/io/SceneCall.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// A list of no-argument listeners: the calls bound in the scene file first, then those added in
// code, in the order added.
class UiEvent {
public:
    std::vector<SceneCall> calls;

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
// and not inside a non-interactable CanvasGroup. A default button is also pressed by Enter or Space.
class Button : public Component, public IPointerClickHandler {
public:
    UiEvent onClick;
    bool interactable = true;
    bool isDefault = false;  // Enter and Space press it while it is interactable

    bool IsInteractable() const;
    void OnPointerClick(PointerEventData& e) override;
};

// In scene files an event is the array of its calls: "onClick": [{"target": ..., "method": ...}].
template <>
struct FieldCodec<UiEvent> {
    static void Read(const nlohmann::json& v, UiEvent& out, LoadContext& ctx) { FieldCodec<std::vector<SceneCall>>::Read(v, out.calls, ctx); }
};
template <>
struct FieldSame<UiEvent> {
    static bool Equal(const UiEvent& a, const UiEvent& b, const CopyMap& map) {
        return FieldSame<std::vector<SceneCall>>::Equal(a.calls, b.calls, map);
    }
};
template <>
struct CopyFix<UiEvent> {
    static constexpr bool needed = true;
    static void Apply(UiEvent& v, const CopyMap& map) { CopyFix<std::vector<SceneCall>>::Apply(v.calls, map); }
};

}  // namespace engine
