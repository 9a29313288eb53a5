#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/FloatText.h"

using namespace engine;

// The same answers from the standard library's from_chars and from the web build's strtof path.
TEST(FloatText, ParsesExactlyOneNumberLikeFromChars) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"1.5", true, 1.5f},
        {"-0.25", true, -0.25f},
        {".5", true, 0.5f},
        {"2e3", true, 2000.0f},
        {"7", true, 7.0f},
        {"", false, 0},
        {"-", false, 0},
        {"+1", false, 0},     // from_chars takes no plus sign
        {" 1", false, 0},     // nor leading space
        {"1 ", false, 0},     // nor anything after the number
        {"0x10", false, 0},   // nor a hex prefix
        {"1e", false, 0},
        {"1e40", false, 0},   // beyond float
        {"abc", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float out = 42;
        EXPECT_EQ(ParseFloat(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.value : 42.0f) << "a failed parse leaves the value alone";
    }
    float inf = 0;
    EXPECT_TRUE(ParseFloat("inf", inf));
    EXPECT_TRUE(std::isinf(inf));
    double d = 0;
    EXPECT_TRUE(ParseFloat("0.1", d));
    EXPECT_EQ(d, 0.1);
}

TEST(FloatText, FormatsTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"}, {1.5f, "1.5"}, {100.0f, "100"}, {-2.25f, "-2.25"}, {0.0f, "0"}, {1.0f / 3, "0.33333334"},
        {1e-5f, "1e-05"},                       // scientific where shorter
        {1e10f, "1e+10"}, {123456792.0f, "123456792"},  // fixed where not longer
        {0.001f, "0.001"}, {1234.5f, "1234.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFloat(c.value), c.text);
        float back = 0;
        ASSERT_TRUE(ParseFloat(FormatFloat(c.value), back));
        EXPECT_EQ(back, c.value);
    }
}
