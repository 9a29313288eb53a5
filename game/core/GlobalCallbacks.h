#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Context.h"
#include "game/core/EmptyVoidDelegate.h"
#include "game/core/EngineChannel.h"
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

// The game's channels between components that hold no reference to each other. They live as long
// as the engine; scene loads do not touch them. Components register in OnEnable, unregister in
// OnDisable. Each engine has its own set (Channels); the static names reach the current engine's.
class GlobalCallbacks {
public:
    GlobalCallbacks() = delete;

    struct Channels : engine::EngineState {
        CallbackGenerics::GenericVoidDelegate<glm::vec2> JoystickMovementDlg;
        CallbackGenerics::EmptyVoidDelegate JoystickMovementCanceledDlg;
        CallbackGenerics::GenericVoidDelegate<ZevurEzad::Units::SnakeAllegiance*> StickmanLinkedDlg;
        CallbackGenerics::GenericVoidDelegate<ZevurEzad::Units::SnakeRegular*> StickmanSpawnedDlg;
        CallbackGenerics::GenericVoidDelegate<ZevurEzad::Units::SnakeRegular*> StickmanNotIdleDlg;
        CallbackGenerics::GenericVoidDelegate<ZevurEzad::Units::SnakeLeader*> SnakeLeaderKilled;
        CallbackGenerics::GenericVoidDelegate<Level*> LevelLoadedDlg;
        CallbackGenerics::EmptyVoidDelegate BattleStarted;
        CallbackGenerics::EmptyVoidDelegate TimerEndedDlg;
        CallbackGenerics::GenericVoidDelegate<float> CurrentLevelProgressDlg;
        CallbackGenerics::GenericVoidDelegate<bool> LevelFinishedDlg;
    };
    template <auto Member>
    using Channel = CallbackGenerics::EngineChannel<Member>;

    // The joystick knob's offset from its origin, each frame while it is not zero.
    static constexpr Channel<&Channels::JoystickMovementDlg> JoystickMovementDlg{};
    // The joystick was released or reset.
    static constexpr Channel<&Channels::JoystickMovementCanceledDlg> JoystickMovementCanceledDlg{};
    // The side whose snake gained a member.
    static constexpr Channel<&Channels::StickmanLinkedDlg> StickmanLinkedDlg{};
    // A stickman that was just spawned.
    static constexpr Channel<&Channels::StickmanSpawnedDlg> StickmanSpawnedDlg{};
    // A stickman that stopped waiting on the arena (linked or aged to death).
    static constexpr Channel<&Channels::StickmanNotIdleDlg> StickmanNotIdleDlg{};
    // The leader whose snake is eliminated.
    static constexpr Channel<&Channels::SnakeLeaderKilled> SnakeLeaderKilled{};
    // The level that was just set up.
    static constexpr Channel<&Channels::LevelLoadedDlg> LevelLoadedDlg{};
    static constexpr Channel<&Channels::BattleStarted> BattleStarted{};
    static constexpr Channel<&Channels::TimerEndedDlg> TimerEndedDlg{};
    // Progress in [0, 1].
    static constexpr Channel<&Channels::CurrentLevelProgressDlg> CurrentLevelProgressDlg{};
    // True when the player won.
    static constexpr Channel<&Channels::LevelFinishedDlg> LevelFinishedDlg{};

    // Empties every channel that has handlers. The game itself never calls it: components
    // unregister their own handlers.
    static void UnregisterAll();
};
