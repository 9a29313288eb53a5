/*
 * Checks that haptic feedback is forwarded to the native layer as plain enumerator numbers, and
 * that the desktop layer turns it into controller rumbles. Both ends are replaced by recorders:
 * one stands in for the native layer, the other for the rumble backend beneath the desktop one. A
 * new engine per test keeps the enabled switch and the installed recorders from carrying over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Rumble.h"
#include "game/services/HapticManager.h"

using namespace HapticPlugin;

namespace {

struct RecordingNative : HapticNative {
    std::vector<std::string> calls;
    bool support = true;
    void _kelvaneHapticNotification(int type) override { calls.push_back("notification " + std::to_string(type)); }
    void _kelvaneHapticImpact(int style) override { calls.push_back("impact " + std::to_string(style)); }
    void _kelvaneHapticSelection() override { calls.push_back("selection"); }
    // Records the query as well, so a test can tell that it really reached the native layer even
    // with feedback switched off.
    bool _kelvaneHapticIsSupport() override {
        calls.push_back("support");
        return support;
    }
};

struct FakePad : engine::RumbleBackend {
    struct Play {
        float low, high;
        int ms;
    };
    std::vector<Play> plays;
    bool CanRumble() const override { return true; }
    void Play(float low, float high, int ms) override { plays.push_back({low, high, ms}); }
};

class HapticsTest : public ::testing::Test {
protected:
    engine::Engine eng;  // the switch, the native layer and the rumble backend are the engine's
    // One call of each kind, with enumerators whose values differ: Warning arrives as 1 and Heavy
    // as 2.
    static void EveryFeedback() {
        HapticManager::Notification(NotificationFeedback::Warning);
        HapticManager::Impact(ImpactFeedback::Heavy);
        HapticManager::Selection();
    }
};

TEST_F(HapticsTest, ForwardsEnumeratorValuesOnlyWhileEnabled) {
    RecordingNative native;
    HapticManager::SetNative(&native);
    EveryFeedback();
    EXPECT_EQ(native.calls, (std::vector<std::string>{"notification 1", "impact 2", "selection"}));

    native.calls.clear();
    HapticManager::Enabled = false;
    EveryFeedback();
    EXPECT_TRUE(native.calls.empty()) << "switched off, nothing reaches the native layer";
    native.support = false;
    EXPECT_FALSE(HapticManager::IsSupport());  // the query is not switched off
    EXPECT_EQ(native.calls, std::vector<std::string>{"support"});
}

TEST_F(HapticsTest, DesktopWithoutAControllerDoesNothingAndIsNotSupported) {
    EveryFeedback();
    EXPECT_FALSE(HapticManager::IsSupport());
}

TEST_F(HapticsTest, DesktopMapsTheKindsOntoShortControllerRumbles) {
    FakePad pad;
    engine::Rumble::SetBackend(&pad);
    EXPECT_TRUE(HapticManager::IsSupport());
    // The order of these calls fixes the indices used below: 0 to 2 are light, medium and heavy, 3
    // to 5 the notifications, 6 the selection.
    for (auto k : {ImpactFeedback::Light, ImpactFeedback::Medium, ImpactFeedback::Heavy}) HapticManager::Impact(k);
    for (auto k : {NotificationFeedback::Success, NotificationFeedback::Warning, NotificationFeedback::Error})
        HapticManager::Notification(k);
    HapticManager::Selection();
    ASSERT_EQ(pad.plays.size(), 7u);
    for (auto& p : pad.plays) {
        EXPECT_GT(p.ms, 0);
        EXPECT_LE(p.ms, 250) << "feedback is a short pulse";
        EXPECT_GT(p.low + p.high, 0.0f);
    }
    EXPECT_LT(pad.plays[0].high + pad.plays[0].low, pad.plays[2].high + pad.plays[2].low) << "heavy beats light";
    EXPECT_LT(pad.plays[6].ms, pad.plays[0].ms) << "a selection tick is the shortest";

    pad.plays.clear();
    // Sent while feedback is still enabled, so the empty list at the end proves that an unknown
    // value plays nothing, apart from what the switch holds back.
    HapticManager::Impact(ImpactFeedback(7));  // not an enumerator
    HapticManager::Enabled = false;
    EveryFeedback();
    EXPECT_TRUE(pad.plays.empty());
}

}  // namespace
