#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/DelegateHandler.h"

// A panel over a dimming overlay; pressing the overlay closes it. Hidden from creation until
// ShowPopup, and every close calls the callback given to the last ShowPopup.
class Popup : public engine::Component {
public:
    // A receiver and one of its operations (or a plain function); skipped once the receiver is gone.
    using OnClosed = CallbackGenerics::DelegateHandler<>;

    engine::Ref<engine::Text> titleTextRef;   // set in the scene
    engine::Ref<engine::Text> actionTextRef;  // set in the scene
    engine::Ref<engine::Button> overlayRef;   // full screen behind the panel; its click is OnOverlayPressed
    engine::Ref<engine::SceneObject> panel;
    OnClosed closePopupDelegate;  // empty until the first ShowPopup

    // Shows overlay and panel, then keeps closedDelegate (replacing the one before).
    void ShowPopup(OnClosed closedDelegate);
    // Hides overlay and panel, then calls the kept delegate, which stays kept.
    void ClosePopup();
    void OnOverlayPressed();
    bool isShown() const;

    void Awake() override;

private:
    void SetShown(bool shown);
};

// Marks the lose popup's object; no behaviour of its own.
class LosePopup : public engine::Component {};
