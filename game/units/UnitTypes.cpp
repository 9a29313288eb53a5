/*
 * Binds the unit classes to the names the engine's registry knows them by, and sets which physics
 * layers may touch. RegisterUnitTypes runs three steps in order: plain records, then the unit
 * components, then the battle kickoff. Fields that come from a shared base are listed once in a
 * template helper, which the registration of each class using that base calls on its builder.
 * ApplyUnitContactLayers is separate from this: it registers nothing and only writes the layer
 * collision table.
 */
#include "game/units/UnitTypes.h"

#include "engine/io/Registry.h"
#include "engine/physics/Physics.h"
#include "game/units/AllegianceContainer.h"
#include "game/units/AnimationController.h"
#include "game/units/BattleKickoff.h"
#include "game/units/Characters.h"
#include "game/units/LeaderLabel.h"
#include "game/units/NavMeshController.h"
#include "game/units/SnakeLeader.h"
#include "game/units/SnakePlayer.h"
#include "game/units/SnakeRegular.h"
#include "game/units/TailAnimationController.h"
#include "game/units/TailNavMeshController.h"

using namespace ZevurEzad::Units;
using engine::RegisterComponent;
using engine::RegisterRecord;

namespace {

// T has to derive from SnakeCharacter, because the member pointers name the base and must convert
// to T's. The builder comes in by non-const reference, so a caller needs a named builder rather
// than the temporary RegisterComponent returns, and goes on adding its own fields to that same
// builder afterwards.
template <class T>
void CharacterFields(engine::TypeBuilder<T>& b) {
    b.Field("allegiance", &SnakeCharacter::allegiance)
        .Field("renderer", &SnakeCharacter::renderer)
        .Field("additionalDecorations", &SnakeCharacter::additionalDecorations)
        .Field("currentHp", &SnakeCharacter::currentHp)
        .Field("animationController", &SnakeCharacter::animationController);
}

// Same pattern for classes derived from AnimatorDriver: a field added to this list appears on both
// animation controllers at once.
template <class T>
void AnimatorFields(engine::TypeBuilder<T>& b) {
    b.Field("animator", &AnimatorDriver::animator)
        .Field("stateTransitionDuration", &AnimatorDriver::stateTransitionDuration)
        .Field("animatorSpeed", &AnimatorDriver::animatorSpeed)
        .Field("animationOverridesList", &AnimatorDriver::animationOverridesList);
}

// The strings are independent of the C++ names: SnakeRegular::Parameters is registered as
// "SnakeRegularParameters" and UnitAnimationOverride as "AnimationOverride". Renaming a member in
// C++ leaves its registered name as it was, while editing a string changes the name under which it
// is found.
void RegisterRecords() {
    RegisterRecord<SnakeAllegiance>("SnakeAllegiance")
        .Field("isPlayer", &SnakeAllegiance::isPlayer)
        .Field("material", &SnakeAllegiance::material);
    RegisterRecord<AiOptions>("AiOptions")
        .Field("downtime", &AiOptions::downtime)
        .Field("roamingDistance", &AiOptions::roamingDistance)
        .Field("percentSmartChoices", &AiOptions::percentSmartChoices)
        .Field("percentToDumbOnLink", &AiOptions::percentToDumbOnLink)
        .Field("secondsToRecover1Percent", &AiOptions::secondsToRecover1Percent);
    RegisterRecord<SnakeRegular::Parameters>("SnakeRegularParameters")
        .Field("maxHp", &SnakeRegular::Parameters::maxHp)
        .Field("waitingAgeSpeed", &SnakeRegular::Parameters::waitingAgeSpeed)
        .Field("inSnakeAgeSpeed", &SnakeRegular::Parameters::inSnakeAgeSpeed)
        .Field("ageAmount", &SnakeRegular::Parameters::ageAmount)
        .Field("healAmountAtLink", &SnakeRegular::Parameters::healAmountAtLink)
        .Field("neutralColors", &SnakeRegular::Parameters::neutralColors);
    RegisterRecord<UnitAnimationOverride>("AnimationOverride")
        .Field("state", &UnitAnimationOverride::state)
        .Field("clipOverrides", &UnitAnimationOverride::clipOverrides);
}

void RegisterUnits() {
    RegisterComponent<SnakePlayer>("SnakePlayer");
    RegisterComponent<IdleCharacter>("IdleCharacter");
    RegisterComponent<AllegianceContainer>("AllegianceContainer")
        .Field("allAllegiances", &AllegianceContainer::allAllegiances)
        .Field("allFlags", &AllegianceContainer::allFlags)
        .Field("allNames", &AllegianceContainer::allNames);

    // Kept in a variable so that the base fields and the leader's own go to one registration. Die
    // and Win are registered as methods, which makes them reachable by name as well as by direct
    // call.
    auto leader = RegisterComponent<SnakeLeader>("SnakeLeader");
    CharacterFields(leader);
    leader.Field("intervalToSendPosition", &SnakeLeader::intervalToSendPosition)
        .Field("aiOptions", &SnakeLeader::aiOptions)
        .Field("marker", &SnakeLeader::marker)
        .Field("nameText", &SnakeLeader::nameText)
        .Field("flag", &SnakeLeader::flag)
        .Field("navController", &SnakeLeader::navController)
        .Method("Die", &SnakeLeader::Die)
        .Method("Win", &SnakeLeader::Win);

    auto regular = RegisterComponent<SnakeRegular>("SnakeRegular");
    CharacterFields(regular);
    regular.Field("parameters", &SnakeRegular::parameters)
        .Field("newIdleAnimations", &SnakeRegular::newIdleAnimations)
        .Field("fallCurve", &SnakeRegular::fallCurve)
        .Field("root", &SnakeRegular::root)
        .Field("linkEffect", &SnakeRegular::linkEffect)
        .Field("collider", &SnakeRegular::collider)
        .Field("nWaypointsToGoBack", &SnakeRegular::nWaypointsToGoBack)
        .Field("tailNavController", &SnakeRegular::tailNavController);

    RegisterComponent<NavMeshController>("NavMeshController")
        .Field("movementSpeed", &NavMeshController::movementSpeed)
        .Field("joystickEnabled", &NavMeshController::joystickEnabled)
        .Field("_navMeshAgent", &NavMeshController::_navMeshAgent);
    // Only the settings and the agent reference are listed. The dead flag and followTarget are
    // state that Die and FollowTarget set while the game runs, so they have no registered name
    // here.
    RegisterComponent<TailNavMeshController>("TailNavMeshController")
        .Field("movementSpeed", &TailNavMeshController::movementSpeed)
        .Field("distanceFromPrev", &TailNavMeshController::distanceFromPrev)
        .Field("_navMeshAgent", &TailNavMeshController::_navMeshAgent);

    // The two controllers share the animator fields, and deathParticles goes to
    // AnimationController alone, since the tail version has no such member.
    auto anim = RegisterComponent<AnimationController>("AnimationController");
    AnimatorFields(anim);
    anim.Field("deathParticles", &AnimationController::deathParticles);
    auto tail = RegisterComponent<TailAnimationController>("TailAnimationController");
    AnimatorFields(tail);

    RegisterComponent<Characters>("Characters")
        .Field("characters", &Characters::characters)
        .Method("SetIdle", &Characters::SetIdle)
        .Method("SetWalk", &Characters::SetWalk)
        .Method("SetAttack", &Characters::SetAttack)
        .Method("SetDance", &Characters::SetDance)
        .Method("SetLose", &Characters::SetLose);
    RegisterComponent<StartInAttackAnim>("StartInAttackAnim").Field("state", &StartInAttackAnim::state);
    RegisterComponent<AutoDieBehaviour>("AutoDieBehaviour").Field("time", &AutoDieBehaviour::time);
    RegisterComponent<LeaderLabel>("LeaderLabel")
        .Field("target", &LeaderLabel::target)
        .Field("worldOffset", &LeaderLabel::worldOffset)
        .Field("canvasName", &LeaderLabel::canvasName);
}

void RegisterRest() {
    RegisterComponent<BattleKickoff>("BattleKickoff")
        .Field("delay", &BattleKickoff::delay)
        .Field("battleSeconds", &BattleKickoff::battleSeconds);
}

}  // namespace

// Records go first, so that the value types are known before the components that use them as
// fields, such as the leader's aiOptions.
void RegisterUnitTypes() {
    RegisterRecords();
    RegisterUnits();
    RegisterRest();
}

void ApplyUnitContactLayers() {
    // Walks all 32 layers and sets both rows of the table, where true means the pair is ignored.
    // At layer 8 the first call gives 8 != 9, so stickmen ignore each other, and the second gives
    // 8 != 8, so leaders meet stickmen. At layer 9 the first call keeps that same pair and the
    // second makes leaders ignore each other. Both calls agree on the mixed pair, so their order
    // does not matter.
    for (int layer = 0; layer < 32; ++layer) {
        engine::Physics::IgnoreLayerCollision(kStickmanLayer, layer, layer != kLeaderLayer);
        engine::Physics::IgnoreLayerCollision(kLeaderLayer, layer, layer != kStickmanLayer);
    }
}
