/*
 * Turns haptic calls into controller rumble through a replaceable native layer. The manager checks
 * its switch, converts the enumerator to an int and calls the current layer; the desktop layer
 * looks the int up in a pulse table and plays that entry.
 */
#include "game/services/HapticManager.h"

#include <cstddef>

#include "engine/core/Context.h"
#include "engine/input/Rumble.h"

namespace HapticPlugin {
namespace {

struct Pulse {
    float low, high;  // motor strengths
    int milliseconds;
};

// Index = the enumerator's value.
constexpr Pulse kNotification[] = {{0.25f, 0.55f, 90}, {0.5f, 0.5f, 140}, {0.85f, 0.6f, 220}};
// Impact(ImpactFeedback::Heavy) passes 2 and so plays both motors at 0.9 for 90 ms.
constexpr Pulse kImpact[] = {{0.2f, 0.35f, 40}, {0.45f, 0.6f, 60}, {0.9f, 0.9f, 90}};
constexpr Pulse kSelection{0.0f, 0.3f, 20};

// N is deduced from the array, so the range check follows the table when entries are added.
template <size_t N>
void PlayFrom(const Pulse (&table)[N], int index) {
    if (index < 0 || index >= int(N)) return;  // not an enumerator: nothing to play
    engine::Rumble::Play(table[index].low, table[index].high, table[index].milliseconds);
}

struct Natives : engine::EngineState {
    DesktopHapticNative desktop;
    // Points at the member above, so an engine has a working layer without any call to SetNative.
    HapticNative* native = &desktop;
};

Natives& S() { return engine::State<Natives>(); }

}  // namespace

void DesktopHapticNative::_kelvaneHapticNotification(int type) { PlayFrom(kNotification, type); }
void DesktopHapticNative::_kelvaneHapticImpact(int style) { PlayFrom(kImpact, style); }
void DesktopHapticNative::_kelvaneHapticSelection() {
    engine::Rumble::Play(kSelection.low, kSelection.high, kSelection.milliseconds);
}
bool DesktopHapticNative::_kelvaneHapticIsSupport() { return engine::Rumble::CanRumble(); }

void HapticManager::Notification(NotificationFeedback feedback) {
    if (Enabled) S().native->_kelvaneHapticNotification(int(feedback));
}

void HapticManager::Impact(ImpactFeedback feedback) {
    if (Enabled) S().native->_kelvaneHapticImpact(int(feedback));
}

void HapticManager::Selection() {
    if (Enabled) S().native->_kelvaneHapticSelection();
}

bool HapticManager::IsSupport() { return S().native->_kelvaneHapticIsSupport(); }

// Only the pointer is stored, so a replacement must outlive its use or be reset with null first.
void HapticManager::SetNative(HapticNative* native) { S().native = native ? native : &S().desktop; }

}  // namespace HapticPlugin
