/*
 * A small value type for colours: arithmetic works on each channel separately and returns a new
 * colour, leaving the operands unchanged. No operator clamps, so intermediate results may leave
 * the 0 to 1 range, and alpha takes part in the arithmetic like the other three channels.
 */
#pragma once
#include <cstdint>

#include <glm/vec4.hpp>

namespace engine {

// Linear RGBA colour, 32-bit float channels.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Compares floats exactly, so colours that reach the same value by different sums may still
    // differ.
    bool operator==(const Color&) const = default;
    // Alpha is scaled too: white() * 0.5f is half transparent. Use WithAlpha afterwards to keep
    // the opacity.
    Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // May go negative: red() - white() is (0, -1, -1, 0).
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    glm::vec4 vec() const { return {r, g, b, a}; }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Channel-wise a + (b - a) * t with t clamped to [0, 1].
    static Color Lerp(const Color& a, const Color& b, float t);
    // A t outside [0, 1] extrapolates: black to white at 1.5 gives 1.5 in r, g and b.
    static Color LerpUnclamped(const Color& a, const Color& b, float t);
    // Hue, saturation, value in [0, 1].
    static void RGBToHSV(const Color& c, float& h, float& s, float& v);
    static Color HSVToRGB(float h, float s, float v);
    // "#RRGGBB" or "#RRGGBBAA"; false (and c untouched) when malformed.
    static bool FromHex(const char* text, Color& c);

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Differs from a default-constructed Color, which is black with alpha 1.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

}  // namespace engine
