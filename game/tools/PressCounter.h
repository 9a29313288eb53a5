#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// Counts the calls of Press (bind a button's click to it) and shows the count on a text.
class PressCounter : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    std::string caption = "Presses: ";
    int presses = 0;

    void Press();
    void Start() override { Show(); }

private:
    void Show();
};
