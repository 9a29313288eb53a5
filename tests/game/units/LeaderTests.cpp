/*
 * Checks how a leader gathers stickmen into a chain, what each link changes and how the chain
 * ends. Contacts are mostly made by handing a stickman's collider to OnTriggerEnter, so a link
 * happens at once, at any distance and without physics. The fixture listens to the linked and
 * not-idle callbacks and collects what they send. Tests that depend on time, such as recovery, the
 * trail and removal, step the clock, and the first two of these send BattleStarted beforehand.
 */
#include "UnitWorld.h"

#include "engine/render/CameraRig.h"
#include "game/camera/CameraOffsetManager.h"

namespace unit_test {
namespace {

class LeaderTest : public UnitWorld {
protected:
    LeaderTest() {
        GlobalCallbacks::StickmanLinkedDlg.Register({this, &LeaderTest::OnLinked});
        GlobalCallbacks::StickmanNotIdleDlg.Register({this, &LeaderTest::OnNotIdle});
    }
    void OnLinked(SnakeAllegiance* side) { linkedSides.push_back(side); }
    void OnNotIdle(SnakeRegular* s) { notIdle.push_back(s); }
    // Skips the physics, and with it the check whether the collider is enabled. The handler's own
    // conditions are then the only thing that can refuse a link.
    static void Touch(SnakeLeader* leader, SnakeRegular* s) { leader->OnTriggerEnter(*s->GetComponent<Collider>()); }

    std::vector<SnakeAllegiance*> linkedSides;
    std::vector<SnakeRegular*> notIdle;
};

TEST_F(LeaderTest, OnlyWaitingStickmenAreLinked) {
    using S = SnakeRegular::State;
    struct Case {
        S state;
        bool links;
    } cases[] = {{S::None, false}, {S::InSnake, false}, {S::Dead, false}, {S::Waiting, true}};
    // Each row gets a fresh leader and stickman, but the fixture's lists run on over all rows.
    // Their size of 1 after the loop therefore means that only the Waiting row sent notices.
    for (auto& c : cases) {
        SnakeLeader* leader = Leader({0, 0, 0}, Side(false, Color::red()));
        SnakeRegular* s = WaitingStickman({20, 0, 0});
        // Set after the stickman has become ready, so the state is the only difference between the
        // rows.
        s->SetState(c.state);
        Touch(leader, s);
        EXPECT_EQ(leader->charBehind.get() == s, c.links) << int(c.state);
        EXPECT_EQ(s->GetAllegiance() == leader->GetAllegiance(), c.links) << int(c.state);
    }
    EXPECT_EQ(linkedSides.size(), 1u);
    EXPECT_EQ(notIdle.size(), 1u);
}

TEST_F(LeaderTest, ContactWithAnythingButAStickmanIsIgnored) {
    SnakeLeader* a = Leader({0, 0, 0}, Side(false, Color::red()));
    SnakeLeader* b = Leader({0, 0, 5}, Side(false, Color::blue()));
    // The other leader has a collider too, so the handler must look for a stickman on the object
    // and not link whatever it touches.
    a->OnTriggerEnter(*b->GetComponent<Collider>());
    EXPECT_FALSE(a->charBehind);
    EXPECT_TRUE(linkedSides.empty());
}

TEST_F(LeaderTest, AStickmanStillDroppingInCannotBeTouched) {
    SnakeLeader* leader = Leader({0, 0, 0}, Side(false, Color::red()));
    SnakeRegular* s = Stickman({0, 0, 0});  // right on the leader
    StepSeconds(0.5f);                       // drop (0.3 s) and most of the settle (0.3 s)
    // The state is already Waiting while the leader stands on the same spot. What holds the link
    // back is the collider, which is still off, and not the state.
    EXPECT_EQ(s->GetState(), SnakeRegular::State::Waiting);
    EXPECT_FALSE(leader->charBehind);
    StepSeconds(0.2f);  // the collider comes on: a real contact links it
    EXPECT_EQ(leader->charBehind.get(), s);
    EXPECT_EQ(s->GetState(), SnakeRegular::State::InSnake);
}

TEST_F(LeaderTest, FirstContactWinsWhenTwoLeadersTouchTheSameStickman) {
    // Kept in a variable because the later checks compare the side by pointer; a second call to
    // Side would not do for that.
    auto red = Side(false, Color::red());
    SnakeLeader* first = Leader({0, 0, 0}, red);
    SnakeLeader* second = Leader({0, 0, 4}, Side(false, Color::blue()));
    SnakeRegular* s = WaitingStickman({20, 0, 0});
    Touch(first, s);
    // By now the stickman is InSnake, so this contact changes neither its side nor its place and
    // sends no second notice.
    Touch(second, s);
    EXPECT_EQ(first->charBehind.get(), s);
    EXPECT_FALSE(second->charBehind);
    EXPECT_EQ(s->GetAllegiance(), red.get());
    ASSERT_EQ(linkedSides.size(), 1u);
    EXPECT_EQ(linkedSides[0], red.get());
}

TEST_F(LeaderTest, NewStickmenGoDirectlyBehindTheLeader) {
    SnakeLeader* leader = Leader({0, 0, 0}, Side(false, Color::red()));
    SnakeRegular* s1 = WaitingStickman({20, 0, 0});
    SnakeRegular* s2 = WaitingStickman({-20, 0, 0});
    SnakeRegular* s3 = WaitingStickman({0, 0, 20});
    for (SnakeRegular* s : {s1, s2, s3}) Touch(leader, s);
    // leader -> s3 -> s2 -> s1 (the first linked is the tail)
    EXPECT_EQ(leader->charBehind.get(), s3);
    EXPECT_EQ(s3->charBehind.get(), s2);
    EXPECT_EQ(s2->charBehind.get(), s1);
    EXPECT_FALSE(s1->charBehind);
    EXPECT_EQ(s3->charInFront.get(), leader);
    EXPECT_EQ(s2->charInFront.get(), s3);
    EXPECT_EQ(s1->charInFront.get(), s2);
    // s1 was linked first and had the leader in front of it. Putting s2 in between must also
    // redirect s1's movement target, not just the chain pointers.
    EXPECT_EQ(s1->tailNavController->followTarget.get(), s2);
    EXPECT_EQ(notIdle, (std::vector<SnakeRegular*>{s1, s2, s3}));
    // The stickman drops out of the AI's search and runs at the leader's speed.
    Step();
    EXPECT_EQ(s1->GetComponent<IdleCharacter>(), nullptr);
    EXPECT_FLOAT_EQ(s1->GetComponent<NavMeshAgent>()->speed, leader->navController->movementSpeed);
}

TEST_F(LeaderTest, OnlyThePlayersLinksPullTheCameraBack) {
    SceneObject* rig = SceneObject::Create("Rig");
    rig->AddComponent<VirtualCamera>();
    rig->AddComponent<CameraOffset>();
    auto* offsets = rig->AddComponent<CameraOffsetManager>();
    // The offset grows by this step for each link of the player, so two links give (0, 2, -2), far
    // below the limit of 30. The AI's link before them must add nothing.
    offsets->difference = {0, 1, -1};
    offsets->maxOffset = {0, 30, -30};
    SnakeLeader* player = Leader({0, 0, 0}, Side(true, Color::blue()));
    SnakeLeader* ai = Leader({0, 0, 10}, Side(false, Color::red()));
    Step();
    Touch(ai, WaitingStickman({20, 0, 0}));
    EXPECT_EQ(offsets->targetOffset, glm::vec3(0));
    Touch(player, WaitingStickman({-20, 0, 0}));
    Touch(player, WaitingStickman({-20, 0, 10}));
    EXPECT_EQ(offsets->targetOffset, glm::vec3(0, 2, -2));
}

TEST_F(LeaderTest, EagernessFallsPerLinkDownToHalfItsStart) {
    struct Case {
        int base;
        // A link takes 4 off while the value is above half the base, in whole numbers. For 85 the
        // half is 42: 45 is above it and falls to 41, which then stays. The check comes before the
        // subtraction, so the result can end below the half and, with a base of 1, below zero.
        std::vector<int> after;  // percentSmartChoices after each link
    } cases[] = {
        {85, {81, 77, 73, 69, 65, 61, 57, 53, 49, 45, 41, 41, 41}},  // 41 is not above 42
        {1, {-3, -3}},                                                // half of 1 is 0
    };
    for (auto& c : cases) {
        SnakeLeader* leader = Leader({0, 0, 0}, Side(false, Color::red()));
        leader->aiOptions.percentSmartChoices = c.base;
        // Both fields are set because percentSmartChoices is the value that falls, while the limit
        // is worked out from baseSmartPercent.
        leader->baseSmartPercent = c.base;
        for (size_t i = 0; i < c.after.size(); ++i) {
            Touch(leader, WaitingStickman({float(i), 0, 30}));
            EXPECT_EQ(leader->aiOptions.percentSmartChoices, c.after[i]) << c.base << " link " << i;
        }
    }
}

TEST_F(LeaderTest, EagernessRecoversOnePercentPerSecondUpToItsStart) {
    SnakeLeader* leader = Leader({0, 0, 0}, Side(false, Color::red()));
    ASSERT_EQ(leader->baseSmartPercent, 85);
    leader->aiOptions.percentSmartChoices = 80;
    GlobalCallbacks::BattleStarted.NotifyAction();
    // Slightly more than 3 s, so that the third one-second tick has surely happened: 80 + 3 = 83.
    StepSeconds(3.005f);
    EXPECT_EQ(leader->aiOptions.percentSmartChoices, 83);
    // Five more ticks would make 88; the value must stop at the base of 85.
    StepSeconds(5);
    EXPECT_EQ(leader->aiOptions.percentSmartChoices, 85);
}

TEST_F(LeaderTest, TrailSendsThePointOfOneSampleAgoAndNothingWhileStanding) {
    // The player's side: no AI moves it, only the test does.
    SnakeLeader* leader = Leader({0, 0, 0}, Side(true, Color::blue()));
    SnakeRegular* first = WaitingStickman({20, 0, 0});
    Touch(leader, first);
    GlobalCallbacks::BattleStarted.NotifyAction();
    StepSeconds(1.1f);  // samples fall mid-window from here on
    // A leader that has not moved sends nothing, even though the battle is running and samples are
    // being taken.
    EXPECT_TRUE(first->cachedLastPositions.empty());

    std::vector<float> stood;
    for (int i = 0; i < 4; ++i) {
        // Notes the place before each jump. One interval holds one sample, and that sample sends
        // the point of the sample before, so the follower receives 0, 2, 4 and 6 while the leader
        // is already 2 further on.
        stood.push_back(leader->transform().position().x);
        leader->transform().SetPosition(leader->transform().position() + glm::vec3(2, 0, 0));
        StepSeconds(leader->intervalToSendPosition);
    }
    // The only follower is also the tail, so it keeps all four points and passes none on.
    ASSERT_EQ(first->cachedLastPositions.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(first->cachedLastPositions[i].x, stood[i], 1e-4) << i;
}

TEST_F(LeaderTest, DieSwitchesOffTheWholeChainAndRemovesTheLeaderLater) {
    SnakeLeader* leader = Leader({0, 0, 0}, Side(false, Color::red()));
    std::vector<SnakeRegular*> chain;
    for (int i = 0; i < 3; ++i) {
        chain.push_back(WaitingStickman({float(10 + i), 0, 0}));
        leader->OnTriggerEnter(*chain.back()->GetComponent<Collider>());
    }
    Ref<SceneObject> leaderObj = &leader->sceneObject();
    leader->Die();
    // Checked without a step in between: the colliders go off within Die itself, so a dying chain
    // can make no further contact in the same frame.
    EXPECT_FALSE(leader->GetComponent<Collider>()->enabled());
    for (SnakeRegular* s : chain) {
        EXPECT_EQ(s->currentHp, 0);
        EXPECT_FALSE(s->GetComponent<Collider>()->enabled());
    }
    // 4.9 s and then 5.1 s lie on both sides of the 5 s delay. After that the leader pointer is
    // dangling and only the Ref can be asked.
    StepSeconds(4.9f);
    EXPECT_TRUE(leaderObj);
    StepSeconds(0.2f);
    EXPECT_FALSE(leaderObj);
}

}  // namespace
}  // namespace unit_test
