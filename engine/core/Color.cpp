/*
 * Blends colours, converts between RGB and HSV, and parses hex text, with no state kept between
 * calls. The two conversions divide hue into the same six sectors, so HSVToRGB reverses RGBToHSV
 * up to rounding for ordinary colours. Alpha does not take part in either: a colour built from HSV
 * comes out with alpha 1.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

Color Color::LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f)); }

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    // A grey has no hue; leaving here also avoids dividing by a zero spread.
    if (d <= 0) {
        h = 0;
        return;
    }
    // Hue is counted in sixths of a turn from the largest channel. For (1, 0, 0.5) the red case
    // gives -0.5 + 6 = 5.5, and 5.5 / 6 is about 0.917.
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2;
    else
        h = (c.r - c.g) / d + 4;
    h /= 6;
}

Color Color::HSVToRGB(float h, float s, float v) {
    // Wraps the hue, so 1.25 and -0.75 both act as 0.25.
    h = h - std::floor(h);
    float f = h * 6;
    // A tiny negative hue can round up to exactly 1 above, making f 6; the modulo brings that back
    // to sector 0.
    int i = int(f) % 6;
    float p = v * (1 - s), q = v * (1 - s * (f - std::floor(f))), t = v * (1 - s * (1 - (f - std::floor(f))));
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

bool Color::FromHex(const char* text, Color& c) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Alpha starts at 255, so the six-digit form is opaque.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = text[1 + i * 2 + k];
            int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
            if (d < 0) return false;
            byte = byte * 16 + unsigned(d);
        }
        v[i] = byte;
    }
    c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

}  // namespace engine
