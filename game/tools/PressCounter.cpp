/*
 * Raises the count and rewrites the label, if one is set.
 */
#include "game/tools/PressCounter.h"

#include <string>

void PressCounter::Press() {
    ++presses;
    Show();
}

void PressCounter::Show() {
    if (engine::Text* t = label.get()) t->text = caption + std::to_string(presses);
}
