#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };

// Text in the rectangle: UTF-8, '\n' breaks lines, words wrap at the rectangle's width (unless
// Overflow), lines aligned by alignment. With richText, <size=N>, <b>, <i> and <color=...> tags
// style stretches (see ParseRichText). Glyphs are rasterised at fontSize x canvas scale, so text
// stays sharp at any screen size.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool bold = false;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    bool bestFit = false;  // shrinks every size alike (tags too) until the text fits its rectangle
    // A ring of copies in outlineColor drawn under the glyphs, outlineWidth canvas units out, so
    // pale text reads on a pale ground. A width of 0 draws none. Its alpha follows the text's.
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;

    // One placed character: pen position on its baseline, in the rectangle's space.
    struct Placed {
        uint32_t codepoint;
        float size;
        bool bold;
        Color color;
        glm::vec2 pen;
    };
    struct Layout {
        std::vector<Placed> glyphs;
        int lineCount = 0;
        float width = 0;   // widest line
        float height = 0;  // all lines
    };
    // Lays the text out in the given rectangle (canvas units) at the given pixels per unit.
    Layout BuildLayout(const Rect& area, float scaleFactor) const;
    // The same at every size times sizeScale.
    Layout BuildLayoutScaled(const Rect& area, float scaleFactor, float sizeScale) const;
    float preferredWidth() const;
    float preferredHeight() const;

    void Populate(const UiDrawContext& ctx) override;
};

}  // namespace engine
