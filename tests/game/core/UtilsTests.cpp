/*
 * Checks small game helpers against expected results: layer numbers against mask bits, an even
 * draw over an enum, value objects that start at zero, and time steps that ignore the time scale.
 * The draw and time tests build an engine and then write engine-wide state, the random seed or the
 * Time fields, so each sets what it reads instead of relying on the test before it.
 */
#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/core/BoolObject.h"
#include "game/core/FloatObject.h"
#include "game/core/IntObject.h"
#include "game/core/LayerUtils.h"
#include "game/core/TimeUtils.h"
#include "game/core/Utils.h"
#include "game/core/Vector3Object.h"

namespace {

enum class Profile { eCasual, eRegular, eHardcore, eWhale };

}  // namespace

// An explicit specialisation must stand in a namespace that encloses the primary template, so the
// unnamed namespace closes before it and reopens after it.
template <>
struct EnumValues<Profile> {
    static constexpr std::array values{Profile::eCasual, Profile::eRegular, Profile::eHardcore, Profile::eWhale};
};

namespace {

TEST(LayerUtilsTest, GetLayerFromMaskIsTheLowestSetBit) {
    struct Case {
        uint32_t mask;
        int32_t layer;
    };
    for (Case c : {Case{0, -1},                     // empty mask
                   Case{(1u << 3) | (1u << 7), 3},  // lowest of several
                   Case{1u << 31, 31},              // top bit
                   Case{1, 0}, Case{0xFFFFFFFFu, 0}})
        EXPECT_EQ(LayerUtils::GetLayerFromMask(c.mask), c.layer) << "mask " << c.mask;
}

TEST(LayerUtilsTest, ContainsTakesTheLayerModulo32) {
    struct Case {
        uint32_t mask;
        int32_t layer;
        bool contains;
    };
    for (Case c : {Case{1u << 3, 3, true}, Case{1u << 3, 4, false},
                   Case{1u << 3, 35, true},   // 35 wraps to bit 3
                   Case{1u << 31, 31, true},  // top bit
                   Case{1u << 31, -1, true},  // -1 wraps to bit 31, as a shift count does
                   Case{0, 0, false}})
        EXPECT_EQ(LayerUtils::Contains(c.mask, c.layer), c.contains) << "mask " << c.mask << " layer " << c.layer;
}

TEST(UtilsTest, RandomEnumValueDrawsEveryValueEvenly) {
    engine::Engine eng;
    engine::Random::InitState(1234);
    constexpr int kDraws = 40000;
    // Each slot is an enumerator's number, eCasual 0 to eWhale 3, so a fifth enumerator would need
    // a fifth slot.
    std::array<int, 4> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[size_t(Utils::RandomEnumValue<Profile>())];
    // Binomial spread at p = 1/4 is ~87 draws; 600 is far outside it yet catches a skewed pick.
    for (int n : counts) EXPECT_NEAR(n, kDraws / 4, 600);
}

TEST(ValueObjectsTest, StartAtZero) {
    EXPECT_FALSE(BoolObject{}.Value);
    EXPECT_EQ(FloatObject{}.Value, 0.0f);
    EXPECT_EQ(IntObject{}.Value, 0);
    EXPECT_EQ(Vector3Object{}.Value, glm::vec3(0));
}

TEST(TimeUtilsTest, StepIgnoresTimeScaleAndFreezesBelowOnePercent) {
    struct Case {
        float timeScale;
        float expected;  // for a 1/60 s frame
    };
    engine::Engine eng;
    for (Case c : {Case{1, 1 / 60.0f}, Case{0.5f, 1 / 60.0f}, Case{2, 1 / 60.0f}, Case{0.01f, 1 / 60.0f},
                   Case{0.009f, 0}, Case{0, 0}}) {
        engine::Time::timeScale = c.timeScale;
        // The scaled steps are set by hand: at scale 0.5 deltaTime is 1/120 s, yet 1/60 s is
        // expected back. At 0.009 both helpers must give 0.
        engine::Time::deltaTime = c.timeScale / 60.0f;
        engine::Time::fixedDeltaTime = c.timeScale * 0.02f;
        EXPECT_NEAR(TimeUtils::UnscaledDeltaTime(), c.expected, 1e-7f) << "time scale " << c.timeScale;
        EXPECT_NEAR(TimeUtils::FixedUnscaledDeltaTime(), c.expected == 0 ? 0 : 0.02f, 1e-7f);
    }
}

}  // namespace
