/*
 * Converts floats to and from text through one of two branches chosen at compile time: from_chars
 * and to_chars where the library's feature macro reports them, otherwise strtof, strtod and
 * snprintf narrowed to the same syntax. Each branch defines its own Parse template and
 * FormatFloat, and both ParseFloat overloads at the end forward to whichever Parse was compiled.
 */
#include "engine/core/FloatText.h"

#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace engine {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

namespace {
template <class T>
bool Parse(std::string_view text, T& out) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it can't use, so "1.5x" yields 1.5 and is refused
    // only because end falls short.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    out = v;
    return true;
}
}  // namespace

std::string FormatFloat(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

#else

namespace {
// strtof/strtod with from_chars' limits: they alone would also take spaces, '+' and hex.
template <class T>
bool Parse(std::string_view text, T& out) {
    // The cap makes the text plus its terminator fit buf.
    if (text.empty() || text.size() > 64) return false;
    size_t digits = text[0] == '-' ? 1 : 0;
    if (digits == text.size()) return false;
    char c = text[digits];
    bool startsWell = (c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
    bool hex = c == '0' && digits + 1 < text.size() && (text[digits + 1] == 'x' || text[digits + 1] == 'X');
    if (!startsWell || hex) return false;
    char buf[65];
    text.copy(buf, text.size());
    buf[text.size()] = '\0';
    char* end = nullptr;
    // strtof and strtod set errno on a range error but never clear it, so an old ERANGE would
    // reject a good number.
    errno = 0;
    T v;
    if constexpr (sizeof(T) == sizeof(float))
        v = std::strtof(buf, &end);
    else
        v = std::strtod(buf, &end);
    if (errno == ERANGE || end != buf + text.size()) return false;
    out = v;
    return true;
}
}  // namespace

// The fewest significant digits that read back, then fixed or scientific notation, whichever is
// shorter (fixed on a tie): what to_chars does.
std::string FormatFloat(float value) {
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[32];
    // Nine significant digits identify every float, so the last round succeeds if no shorter one
    // did.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, double(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    std::string text = buf;  // [-]d[.ddd]e±XX
    std::string sign = text[0] == '-' ? "-" : "";
    size_t e = text.find('e');
    std::string digits;
    for (size_t i = sign.size(); i < e; ++i)
        if (text[i] != '.') digits += text[i];
    int exponent = std::atoi(text.c_str() + e + 1);
    int n = int(digits.size());
    std::string fixed;
    // No digit falls after the point. 100000 has digits "1" and exponent 5, giving "100000", which
    // then loses to the shorter "1e+05".
    if (exponent >= n - 1) {
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(double(value)));  // whole numbers exactly, as to_chars
        fixed = buf;
    } else if (exponent >= 0) {
        fixed = digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
    } else {
        // 0.00015 has exponent -4, so three zeros precede "15"; its seven characters tie with
        // "1.5e-04" and fixed wins.
        fixed = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    std::string scientific = text.substr(sign.size());
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

#endif

bool ParseFloat(std::string_view text, float& out) { return Parse(text, out); }
bool ParseFloat(std::string_view text, double& out) { return Parse(text, out); }

}  // namespace engine
