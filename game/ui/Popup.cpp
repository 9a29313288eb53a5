/*
 * Switches the overlay and the panel together; pressing the overlay closes the popup, and closing
 * runs the delegate last given to ShowPopup, if it is set.
 */
#include "game/ui/Popup.h"

void Popup::Awake() { ClosePopup(); }

void Popup::SetShown(bool shown) {
    if (overlayRef) overlayRef->sceneObject().SetActive(shown);
    if (panel) panel->SetActive(shown);
}

void Popup::ShowPopup(OnClosed closedDelegate) {
    SetShown(true);
    closePopupDelegate = closedDelegate;
}

void Popup::ClosePopup() {
    SetShown(false);
    if (closePopupDelegate) closePopupDelegate();
}

void Popup::OnOverlayPressed() { ClosePopup(); }

bool Popup::isShown() const { return panel && panel->activeSelf(); }
