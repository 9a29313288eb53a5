/*
 * Turns a string into positioned glyphs and draws them as textured quads. Layout decodes the text
 * into one styled character per code point, breaks those into lines, measures each line, then sets
 * pens by alignment. Best fit wraps that whole process in a loop that repeats it at smaller sizes.
 * Drawing and the preferred-size queries run the same layout afresh on each call and keep no
 * result. Sizes stay in canvas units throughout, and pixels appear only where the font is asked
 * for metrics or glyphs.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"

namespace engine {

namespace {
// Decodes one UTF-8 sequence at s[i]; malformed bytes come out as U+FFFD, one byte each.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + size_t(extra) > s.size()) return 0xFFFD;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. E2 82 AC
    // gives 2, then 0x82, then 0x20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        unsigned char n = static_cast<unsigned char>(s[i + size_t(k)]);
        // Here i has passed only the lead byte, so the byte that broke the sequence is decoded
        // next as a start of its own.
        if ((n & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (n & 0x3F);
    }
    i += size_t(extra);
    return cp;
}

// Asks the font in whole pixels and divides by scale to return canvas units. Without a font, fixed
// shares of the size stand in, so layout still yields usable measures.
struct Metrics {
    float scale;
    Font* regular;
    Font* boldFont;
    // Size 14 at scale 1.5 asks for 21 pixels. The clamp keeps tiny or huge sizes within 1 to 512.
    int Pixels(float size) const { return std::clamp(int(std::lround(size * scale)), 1, 512); }
    Font* FontFor(bool b) const { return b && boldFont ? boldFont : regular; }
    float Advance(uint32_t cp, float size, bool b) const {
        Font* f = FontFor(b);
        return f ? f->GetGlyph(cp, Pixels(size)).advance / scale : size * 0.55f;
    }
    float LineHeight(float size, bool b) const {
        Font* f = FontFor(b);
        return f ? f->LineHeight(Pixels(size)) / scale : size * 1.17f;
    }
    float Ascender(float size, bool b) const {
        Font* f = FontFor(b);
        return f ? f->Ascender(Pixels(size)) / scale : size * 0.93f;
    }
};

// A best-fit text never shrinks below this share of its sizes.
constexpr float kMinFitScale = 0.25f;

struct Char {
    uint32_t cp;
    float size;
    bool bold;
    Color color;
    float advance;
};
}  // namespace

Text::Layout Text::BuildLayout(const Rect& area, float scaleFactor) const {
    Layout out = BuildLayoutScaled(area, scaleFactor, 1);
    if (!bestFit || area.width <= 0 || area.height <= 0) return out;
    // Glyph advances round to whole pixels, so a shrink can land just short: a few tries close in.
    float scale = 1;
    for (int i = 0; i < 4 && (out.width > area.width + 0.01f || out.height > area.height + 0.01f); ++i) {
        // The ratio multiplies the running scale because out was measured at that scale. A width
        // of 125 in an area of 100 gives 0.8 * 0.995 = 0.796.
        scale *= std::min(area.width / std::max(out.width, 1e-3f), area.height / std::max(out.height, 1e-3f)) * 0.995f;
        scale = std::max(scale, kMinFitScale);
        out = BuildLayoutScaled(area, scaleFactor, scale);
        // At the floor another try would only repeat the same layout, so text may still overflow
        // here.
        if (scale == kMinFitScale) break;
    }
    return out;
}

Text::Layout Text::BuildLayoutScaled(const Rect& area, float scaleFactor, float sizeScale) const {
    Font* regular = Font::Default(false).get();
    Metrics m{scaleFactor > 0 ? scaleFactor : 1, regular, Font::Default(true).get()};
    const float baseSize = fontSize * sizeScale;
    std::vector<TextRun> runs;
    if (richText)
        runs = ParseRichText(text, fontSize);
    else
        runs.push_back({text, fontSize, false, false, false, {}});
    std::vector<Char> chars;
    for (const TextRun& r : runs)
        for (size_t i = 0; i < r.text.size();) {
            uint32_t cp = NextCodepoint(r.text, i);
            bool b = r.bold || bold;
            Color c = r.hasColor ? r.color * color : color;
            float size = r.size * sizeScale;
            chars.push_back({cp, size, b, c, cp == '\n' ? 0 : m.Advance(cp, size, b)});
        }

    // Greedy word wrap: break at the last space that fits; a word wider than the line stays whole.
    std::vector<std::pair<size_t, size_t>> lines;  // [begin, end) into chars, trailing spaces excluded
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && area.width > 0;
    size_t begin = 0, lastSpace = SIZE_MAX;
    float width = 0;
    // The extra step at chars.size() closes the last line. Empty text therefore has one empty
    // line, and a final newline adds another.
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || chars[i].cp == '\n') {
            lines.emplace_back(begin, i);
            begin = i + 1;
            width = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        if (chars[i].cp == ' ') lastSpace = i;
        width += chars[i].advance;
        // A space may hang over the edge without breaking the line. With advances of 10 and a
        // width of 50, "aaa bbb" overflows at the second b and breaks at the space.
        if (wrap && width > area.width + 0.01f && lastSpace != SIZE_MAX && lastSpace >= begin && chars[i].cp != ' ') {
            lines.emplace_back(begin, lastSpace);
            begin = lastSpace + 1;
            lastSpace = SIZE_MAX;
            width = 0;
            // Characters after the break were already counted on the old line, so the new width is
            // summed again up to i; in that example it is 20.
            for (size_t k = begin; k <= i; ++k) width += chars[k].advance;
        }
    }

    Layout out;
    out.lineCount = int(lines.size());
    struct LineInfo {
        float width, height, ascent;
    };
    std::vector<LineInfo> info;
    // b and e are copies: trimming spaces affects the measured width and alignment, not the stored
    // range.
    for (auto [b, e] : lines) {
        while (e > b && chars[e - 1].cp == ' ') --e;
        LineInfo li{0, 0, 0};
        // Starting at the base size keeps empty lines and lines of smaller tagged text at full
        // height; only larger characters raise it.
        float biggest = baseSize;
        bool boldBiggest = bold;
        for (size_t k = b; k < e; ++k) {
            li.width += chars[k].advance;
            if (chars[k].size > biggest) {
                biggest = chars[k].size;
                boldBiggest = chars[k].bold;
            }
        }
        // Spacing stretches the step to the next line but not the ascent, so top-aligned text
        // keeps its first baseline.
        li.height = m.LineHeight(biggest, boldBiggest) * lineSpacing;
        li.ascent = m.Ascender(biggest, boldBiggest);
        info.push_back(li);
        out.width = std::max(out.width, li.width);
        out.height += li.height;
    }
    int a = int(alignment);
    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, giving column 2 and
    // row 1.
    int column = a % 3, row = a / 3;
    float top = area.y + area.height;
    // y grows upwards. Text taller than the area makes this difference negative, so it spills
    // equally above and below.
    if (row == 1) top -= (area.height - out.height) * 0.5f;
    if (row == 2) top = area.y + out.height;
    for (size_t l = 0; l < lines.size(); ++l) {
        float x = area.x;
        if (column == 1) x += (area.width - info[l].width) * 0.5f;
        if (column == 2) x += area.width - info[l].width;
        float baseline = top - info[l].ascent;
        for (size_t k = lines[l].first; k < lines[l].second && k < chars.size(); ++k) {
            if (chars[k].cp != ' ' && chars[k].cp != '\n')
                out.glyphs.push_back({chars[k].cp, chars[k].size, chars[k].bold, chars[k].color, {x, baseline}});
            x += chars[k].advance;
        }
        top -= info[l].height;
    }
    return out;
}

// Measures through a temporary copy that neither wraps nor shrinks, so the result doesn't depend
// on the current rectangle. A new field that affects character widths must be copied here too.
float Text::preferredWidth() const {
    Text probe;
    probe.text = text;
    probe.fontSize = fontSize;
    probe.richText = richText;
    probe.bold = bold;
    probe.lineSpacing = lineSpacing;
    probe.horizontalOverflow = HorizontalWrapMode::Overflow;
    Canvas* c = canvas();
    return probe.BuildLayout({}, c ? c->scaleFactor() : 1).width;
}

// Wraps at the rectangle's present width, so that width must be settled before this is asked. With
// bestFit on, the height is the shrunken one.
float Text::preferredHeight() const {
    Canvas* c = canvas();
    Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
    return BuildLayout(r, c ? c->scaleFactor() : 1).height;
}

void Text::Populate(const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    Layout layout = BuildLayout(rt->rect(), ctx.scaleFactor);
    // Uses the same scale as the layout, so glyphs are fetched at the pixel size their advances
    // were measured at.
    Metrics m{ctx.scaleFactor > 0 ? ctx.scaleFactor : 1, Font::Default(false).get(), Font::Default(true).get()};
    // Eight offsets round the glyph, the diagonals shortened so the ring is about round.
    static const glm::vec2 ring[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                                      {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    const bool outlined = outlineWidth > 0 && outlineColor.a > 0;
    // Pass 0 draws the rings of all glyphs before pass 1 draws any face, so no ring covers a
    // neighbouring letter.
    for (int pass = outlined ? 0 : 1; pass < 2; ++pass) {
        for (const Placed& p : layout.glyphs) {
            Font* f = m.FontFor(p.bold);
            if (!f) return;
            const Font::Glyph& g = f->GetGlyph(p.codepoint, m.Pixels(p.size));
            if (g.size.x <= 0) continue;
            // bearing.y is the glyph's top above the baseline, so subtracting the height gives the
            // bottom edge. With pen y 100, bearing 10, height 12 and scale 2, the quad spans 99 to
            // 105.
            Rect r{p.pen.x + g.bearing.x / m.scale, p.pen.y + (g.bearing.y - g.size.y) / m.scale, g.size.x / m.scale,
                   g.size.y / m.scale};
            if (pass == 1) {
                ctx.Quad(*rt, r, g.uv, p.color, f->atlas().get());
                continue;
            }
            Color c = outlineColor;
            c.a *= p.color.a;
            for (glm::vec2 o : ring) {
                Rect shifted{r.x + o.x * outlineWidth, r.y + o.y * outlineWidth, r.width, r.height};
                ctx.Quad(*rt, shifted, g.uv, c, f->atlas().get());
            }
        }
    }
}

}  // namespace engine
