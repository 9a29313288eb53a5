#pragma once
#include "engine/core/Context.h"

namespace HapticPlugin {

enum class NotificationFeedback : int { Success = 0, Warning = 1, Error = 2 };
enum class ImpactFeedback : int { Light = 0, Medium = 1, Heavy = 2 };

// The native haptics layer behind the facade: the plug-in's four entry points.
class HapticNative {
public:
    virtual ~HapticNative() = default;
    virtual void _kelvaneHapticNotification(int type) = 0;
    virtual void _kelvaneHapticImpact(int style) = 0;
    virtual void _kelvaneHapticSelection() = 0;
    virtual bool _kelvaneHapticIsSupport() = 0;
};

// The desktop layer: a short rumble of a connected game controller that can rumble; with none
// every entry point does nothing and support is false.
class DesktopHapticNative : public HapticNative {
public:
    void _kelvaneHapticNotification(int type) override;
    void _kelvaneHapticImpact(int style) override;
    void _kelvaneHapticSelection() override;
    bool _kelvaneHapticIsSupport() override;
};

struct HapticSettings : engine::EngineState {
    bool Enabled = true;
};

// Haptic feedback for the game: notification, impact and selection ticks, a support query and a
// global switch. Main thread only; every call returns at once.
class HapticManager {
public:
    HapticManager() = delete;

    // Off: the three feedback calls reach no native entry point.
    static constexpr engine::PerEngine<&HapticSettings::Enabled> Enabled{};

    static void Notification(NotificationFeedback feedback);
    static void Impact(ImpactFeedback feedback);
    // A light tick, as for each point added to a drawn line.
    static void Selection();
    // Whether the device offers haptic feedback (asked whatever Enabled says).
    static bool IsSupport();

    // Replaces the native layer (tests); null restores the desktop one. The caller keeps ownership.
    static void SetNative(HapticNative* native);
};

}  // namespace HapticPlugin
