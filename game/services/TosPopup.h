#pragma once
#include "engine/core/Component.h"

// The one-time consent panel: links to the terms of use and the privacy policy, and a confirm
// button that records the acceptance in the "tos" setting. Shows itself only while consent is due.
class TosPopup : public engine::Component {
public:
    void Awake() override;
    void ShowTos();
    void ShowPP();
    void PoliciesReviewed();
};

// Opens the second privacy-policy page.
class PrivacyButton : public engine::Component {
public:
    void OnClick();
};
