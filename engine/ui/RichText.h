#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// A stretch of text with one style.
struct TextRun {
    std::string text;
    float size = 14;
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// Splits rich text into styled runs. Tags: <size=N> (pixels, 1..500), <b>, <i>, <color=#RRGGBB[AA]>,
// each closed by its </tag> and nestable. Anything that is not a well-formed, properly nested
// and closed tag (unknown names, bad values, stray or crossed closers, tags left open) stays
// in the text as written. Adjacent runs of the same style are merged.
std::vector<TextRun> ParseRichText(std::string_view text, float baseSize);

}  // namespace engine
