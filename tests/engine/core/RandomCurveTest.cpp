/*
 * Checks the value helpers of the engine core: seeded random numbers, curve evaluation and colour
 * conversion. The random tests create an Engine and then set a seed, so that their draws repeat
 * from run to run.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(Random, SameSeedSameSequence) {
    Engine eng;
    Random::InitState(42);
    std::vector<uint32_t> a(8), b(8);
    for (auto& x : a) x = Random::NextUInt();
    Random::InitState(42);
    for (auto& x : b) x = Random::NextUInt();
    EXPECT_EQ(a, b);
}

TEST(Random, IntegerRangeExcludesTopFloatRangeIncludesBoth) {
    Engine eng;
    Random::InitState(7);
    std::map<int, int> seen;
    for (int i = 0; i < 4000; ++i) seen[Random::Range(-2, 2)]++;
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.count(2), 0u);
    // The four values -2, -1, 0 and 1 share 4000 draws, about 1000 each, so 800 leaves room for
    // chance but catches a lopsided range.
    for (auto& [v, n] : seen) EXPECT_GT(n, 800) << v;
    EXPECT_EQ(Random::Range(5, 5), 5);  // empty range
    EXPECT_EQ(Random::Range(5, 3), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
}

TEST(AnimationCurve, HoldsEndValuesAndIsNotClamped) {
    AnimationCurve overshoot({{0, 0, 0, 4}, {1, 1, -4, 0}});
    EXPECT_FLOAT_EQ(overshoot.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(overshoot.Evaluate(2), 1);
    EXPECT_GT(overshoot.Evaluate(0.7f), 1.0f);  // tangents overshoot: the value itself is not clamped
    AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 4);
    // The line from (0, 0) to (2, 4) has slope 2, so 0.5 gives 1.
    EXPECT_NEAR(lin.Evaluate(0.5f), 1, 1e-5f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0);
}

TEST(Color, HsvRoundTripAndHex) {
    Color c{0.2f, 0.6f, 0.9f, 1};
    float h, s, v;
    Color::RGBToHSV(c, h, s, v);
    Color back = Color::HSVToRGB(h, s, v);
    EXPECT_NEAR(back.r, c.r, 1e-5f);
    EXPECT_NEAR(back.g, c.g, 1e-5f);
    EXPECT_NEAR(back.b, c.b, 1e-5f);
    Color x;
    EXPECT_TRUE(Color::FromHex("#FF000080", x));
    EXPECT_NEAR(x.a, 128 / 255.0f, 1e-6f);
    // In turn: no hash sign, too few digits, letters that are not hex, empty text, too many
    // digits.
    for (const char* bad : {"FF0000", "#FF00", "#GG0000", "", "#FF0000FF00"}) EXPECT_FALSE(Color::FromHex(bad, x)) << bad;
}
