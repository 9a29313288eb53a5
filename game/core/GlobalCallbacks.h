#pragma once
#include <glm/vec2.hpp>

#include "game/core/EmptyVoidDelegate.h"
#include "game/core/GenericVoidDelegate.h"

// Payload types, declared here so the channels need none of their headers.
// SnakeAllegiance is a plain side record shared by every unit of a side; the channel carries a
// pointer to that shared record (its identity is what listeners key on). The component payloads
// (SnakeRegular, SnakeLeader, Level) are raw pointers valid for the duration of the notification;
// a listener that keeps one stores it as an engine::Ref (a handler may also take engine::Ref<T>
// as its parameter directly).
namespace ZevurEzad::Units {
class SnakeAllegiance;
class SnakeRegular;
class SnakeLeader;
}  // namespace ZevurEzad::Units
class Level;

// The game's channels between components that hold no reference to each other. They live for the
// whole run; scene loads do not touch them. Components register in OnEnable, unregister in OnDisable.
class GlobalCallbacks {
public:
    GlobalCallbacks() = delete;

    // The joystick knob's offset from its origin, each frame while it is not zero.
    static inline CallbackGenerics::GenericVoidDelegate<glm::vec2> JoystickMovementDlg;
    // The joystick was released or reset.
    static inline CallbackGenerics::EmptyVoidDelegate JoystickMovementCanceledDlg;
    // The side whose snake gained a member.
    static inline CallbackGenerics::GenericVoidDelegate<ZevurEzad::Units::SnakeAllegiance*> StickmanLinkedDlg;
    // A stickman that was just spawned.
    static inline CallbackGenerics::GenericVoidDelegate<ZevurEzad::Units::SnakeRegular*> StickmanSpawnedDlg;
    // A stickman that stopped waiting on the arena (linked or aged to death).
    static inline CallbackGenerics::GenericVoidDelegate<ZevurEzad::Units::SnakeRegular*> StickmanNotIdleDlg;
    // The leader whose snake is eliminated.
    static inline CallbackGenerics::GenericVoidDelegate<ZevurEzad::Units::SnakeLeader*> SnakeLeaderKilled;
    // The level that was just set up.
    static inline CallbackGenerics::GenericVoidDelegate<Level*> LevelLoadedDlg;
    static inline CallbackGenerics::EmptyVoidDelegate BattleStarted;
    static inline CallbackGenerics::EmptyVoidDelegate TimerEndedDlg;
    // Progress in [0, 1].
    static inline CallbackGenerics::GenericVoidDelegate<float> CurrentLevelProgressDlg;
    // True when the player won.
    static inline CallbackGenerics::GenericVoidDelegate<bool> LevelFinishedDlg;

    // Empties every channel that has handlers. The game itself never calls it: components
    // unregister their own handlers.
    static void UnregisterAll();
};
