/*
 * Tests how NavMeshController turns stick input or a target point into a destination for its
 * NavMeshAgent, and how it stops. Some tests read the destination right after the call, others let
 * the agent run and check where it comes to rest. Joystick input is given either directly to the
 * handler or through the global callbacks, which reach the controller only while it is registered.
 * The last test checks the values a stickman takes over when it joins a leader.
 */
#include "UnitWorld.h"

#include <glm/geometric.hpp>

namespace unit_test {
namespace {

// Length on the ground plane only, so that a height difference between the agent and its target
// does not count.
float Flat(glm::vec3 d) { return glm::length(glm::vec2(d.x, d.z)); }

class MovementTest : public UnitWorld {
protected:
    // The agent goes on before the controller that drives it. The high acceleration keeps speeding
    // up and braking short, so the waits in the tests can be short too.
    NavMeshController* Mover(glm::vec3 at) {
        SceneObject* o = SceneObject::Create("Mover");
        o->transform().SetPosition(at);
        auto* agent = o->AddComponent<NavMeshAgent>();
        agent->acceleration = 200;
        agent->stoppingDistance = 0.5f;  // the agent rests about 0.15 from a point it is sent to
        return o->AddComponent<NavMeshController>();
    }
};

TEST_F(MovementTest, JoystickDestinationIsExactlyMovementSpeedAwayInItsDirection) {
    // The stick's length must not matter: {300, 400} and {0.001, 0} both aim movementSpeed units
    // away. The first has the direction (0.6, 0.8), so from (3, -4) the target is x = 3 + 0.6 *
    // speed and z = -4 + 0.8 * speed.
    struct Case {
        glm::vec2 stick;
    } cases[] = {{{300, 400}}, {{0.001f, 0}}, {{-1, -1}}, {{0, 55}}};
    for (auto& c : cases) {
        NavMeshController* m = Mover({3, 0, -4});
        Step();
        glm::vec3 from = m->transform().position();
        m->OnJoystickMovementCB(c.stick);
        glm::vec3 to = m->_navMeshAgent->destination();
        EXPECT_NEAR(Flat(to - from), m->movementSpeed, 0.02f) << c.stick.x << "," << c.stick.y;
        glm::vec2 dir = glm::normalize(c.stick);
        EXPECT_NEAR((to.x - from.x) / m->movementSpeed, dir.x, 1e-3);
        EXPECT_NEAR((to.z - from.z) / m->movementSpeed, dir.y, 1e-3);  // stick y is world z
    }
}

TEST_F(MovementTest, ZeroStickAimsAtTheOwnPositionAndUnstops) {
    NavMeshController* m = Mover({3, 0, -4});
    Step();
    // Stopped first, so that the stick input has something to undo.
    m->CancelMovement();
    ASSERT_TRUE(m->_navMeshAgent->isStopped());
    // A zero vector has no direction, and normalizing it would give NaN. The destination has to be
    // the unit's own position instead.
    m->OnJoystickMovementCB({0, 0});
    EXPECT_FALSE(m->_navMeshAgent->isStopped());
    EXPECT_NEAR(Flat(m->_navMeshAgent->destination() - m->transform().position()), 0, 0.02f);
}

TEST_F(MovementTest, JoystickHandlersAreRegisteredAtMostOnce) {
    NavMeshController* m = Mover({0, 0, 0});
    m->SetStoppingDistance(3);  // more than the braking distance at full speed
    m->EnableJoystickEvents(true);
    m->EnableJoystickEvents(true);
    EXPECT_EQ(GlobalCallbacks::JoystickMovementDlg.handlers().size(), 1u);
    // Disabling removes both handlers but keeps the joystick setting, which is what lets the later
    // enabling register them again.
    m->SetEnabled(false);
    EXPECT_TRUE(GlobalCallbacks::JoystickMovementDlg.empty());
    EXPECT_TRUE(GlobalCallbacks::JoystickMovementCanceledDlg.empty());
    m->SetEnabled(true);  // joystickEnabled is still set: enabling registers again
    EXPECT_EQ(GlobalCallbacks::JoystickMovementCanceledDlg.handlers().size(), 1u);
}

TEST_F(MovementTest, CancelStopsWhereTheUnitStands) {
    NavMeshController* m = Mover({0, 0, 0});
    m->SetStoppingDistance(3);  // more than the braking distance at full speed
    m->EnableJoystickEvents(true);
    GlobalCallbacks::JoystickMovementDlg.NotifyAction({1, 0});
    StepSeconds(0.3f);
    EXPECT_TRUE(m->IsMoving());
    GlobalCallbacks::JoystickMovementCanceledDlg.NotifyAction();
    EXPECT_TRUE(m->_navMeshAgent->isStopped());
    float x = m->transform().position().x;
    // Makes sure the unit was really under way; one that never started would pass the braking
    // check below as well.
    EXPECT_GT(x, 1);
    StepSeconds(1);
    EXPECT_FALSE(m->IsMoving());
    EXPECT_NEAR(m->transform().position().x, x, 3);  // brakes, does not run on to the old target
}

TEST_F(MovementTest, MovementTestFromRestToArrival) {
    NavMeshController* m = Mover({0, 0, 0});
    Step();
    EXPECT_FALSE(m->IsMoving());  // never sent anywhere
    m->GoToPosition({8, 0, 0});
    // True in the same frame as the order, before the agent has taken a step, so callers need not
    // wait a frame to ask.
    EXPECT_TRUE(m->IsMoving());
    StepSeconds(2);
    EXPECT_FALSE(m->IsMoving());
    EXPECT_NEAR(Flat(m->transform().position() - glm::vec3(8, 0, 0)), 0, 0.5f);
}

TEST_F(MovementTest, ALinkedStickmanRunsAtItsLeadersSpeedAndStopsShortOfEachPoint) {
    SnakeLeader* leader = Leader({0, 0, 0}, Side(true, Color::blue()));
    // Set before the contact, because the stickman takes over the leader's speed at the moment it
    // is linked.
    leader->navController->movementSpeed = 12;
    SnakeRegular* s = WaitingStickman({0, 0, -20});
    leader->OnTriggerEnter(*s->GetComponent<Collider>());
    NavMeshAgent* agent = s->GetComponent<NavMeshAgent>();
    EXPECT_FLOAT_EQ(agent->speed, 12);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, s->tailNavController->distanceFromPrev);
    s->SetNextPosition({0, 0, 20});
    // The point is 40 units away, which takes about 3.3 s at 12 units per second, so 5 s leave
    // room to brake and settle.
    StepSeconds(5);
    EXPECT_NEAR(s->transform().position().z, 20 - s->tailNavController->distanceFromPrev, 1.0f);
}

}  // namespace
}  // namespace unit_test
