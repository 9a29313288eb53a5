#include "UnitWorld.h"

namespace unit_test {
namespace {

class FollowerTest : public UnitWorld {
protected:
    FollowerTest() { GlobalCallbacks::StickmanNotIdleDlg.Register({this, &FollowerTest::OnNotIdle}); }
    // Both a link and a death by age arrive here, so a test that expects one of them must also
    // check the state or the number of entries.
    void OnNotIdle(SnakeRegular* s) { notIdleAt.push_back({s, Time::time}); }
    std::vector<std::pair<SnakeRegular*, double>> notIdleAt;
};

TEST_F(FollowerTest, EachFollowerGetsPointsThreeRecordedPointsOlder) {
    SnakeLeader* leader = Leader({0, 0, 0}, Side(true, Color::blue()));
    SnakeRegular* tail = WaitingStickman({10, 0, 0});
    SnakeRegular* middle = WaitingStickman({-10, 0, 0});
    SnakeRegular* first = WaitingStickman({0, 0, 10});
    // Each new stickman goes in directly behind the leader, so the one touched last becomes the
    // first follower: leader, first, middle, tail.
    for (SnakeRegular* s : {tail, middle, first}) leader->OnTriggerEnter(*s->GetComponent<Collider>());

    for (int i = 1; i <= 9; ++i) first->SetNextPosition({float(i), 0, 0});
    auto xs = [](const SnakeRegular* s) {
        std::vector<float> out;
        for (auto& p : s->cachedLastPositions) out.push_back(p.x);
        return out;
    };
    // first keeps 3 points and passes each older one on: the middle got 1..6, kept 4..6 and
    // passed 1..3 to the tail.
    EXPECT_EQ(xs(first), (std::vector<float>{7, 8, 9}));
    EXPECT_EQ(xs(middle), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(xs(tail), (std::vector<float>{1, 2, 3}));
}

TEST_F(FollowerTest, TheSecondGetsNothingUntilTheFirstHasRecordedThreeAndRepeatsAreNotRecorded) {
    SnakeLeader* leader = Leader({0, 0, 0}, Side(true, Color::blue()));
    // Linked before the other one, so it is pushed back to second place.
    SnakeRegular* second = WaitingStickman({10, 0, 0});
    SnakeRegular* first = WaitingStickman({-10, 0, 0});
    leader->OnTriggerEnter(*second->GetComponent<Collider>());
    leader->OnTriggerEnter(*first->GetComponent<Collider>());
    first->SetNextPosition({1, 0, 0});
    first->SetNextPosition({1.005f, 0, 0});  // within 0.01 of the last: sent to the mover, not recorded
    first->SetNextPosition({2, 0, 0});
    EXPECT_EQ(first->cachedLastPositions.size(), 2u);
    EXPECT_TRUE(second->cachedLastPositions.empty());
    first->SetNextPosition({3, 0, 0});
    // The first now holds exactly three points, which is its limit, so nothing is passed on. The
    // fourth point pushes out the oldest, x = 1.
    EXPECT_TRUE(second->cachedLastPositions.empty());
    first->SetNextPosition({4, 0, 0});
    ASSERT_EQ(second->cachedLastPositions.size(), 1u);
    EXPECT_EQ(second->cachedLastPositions.front().x, 1);
    // The tail keeps what it is sent.
    for (int i = 5; i < 12; ++i) first->SetNextPosition({float(i), 0, 0});
    // Eleven points were recorded in all, 1 to 11, as 1.005 was skipped. The first keeps 9, 10 and
    // 11; the other eight reach the tail, which has no limit of three.
    EXPECT_EQ(second->cachedLastPositions.size(), 8u);
}

// The chain's end keeps every point; it takes storage its leader reserved for the match, so the
// points of a whole match fit without growing it (the stickmen linked later keep their own).
TEST_F(FollowerTest, TheChainsEndKeepsEveryPointInItsLeadersReservedStorage) {
    SnakeLeader* leader = Leader({0, 0, 0}, Side(true, Color::blue()));
    leader->ReserveForMatch(20);  // 100 points at 0.2 s
    SnakeRegular* tail = WaitingStickman({10, 0, 0});
    SnakeRegular* first = WaitingStickman({-10, 0, 0});
    leader->OnTriggerEnter(*tail->GetComponent<Collider>());
    leader->OnTriggerEnter(*first->GetComponent<Collider>());
    ASSERT_GE(tail->cachedLastPositions.capacity(), 100u);
    EXPECT_LT(first->cachedLastPositions.capacity(), 100u);
    const glm::vec3* storage = tail->cachedLastPositions.data();
    for (int i = 1; i <= 100; ++i) first->SetNextPosition({float(i), 0, 0});
    ASSERT_EQ(tail->cachedLastPositions.size(), 97u);
    EXPECT_EQ(tail->cachedLastPositions.data(), storage);
    EXPECT_EQ(tail->cachedLastPositions.front().x, 1);
    EXPECT_EQ(tail->cachedLastPositions.back().x, 97);
}

TEST_F(FollowerTest, AnUntouchedStickmanDies1_05SecondsAfterItsColliderCameOn) {
    SnakeRegular* s = Stickman({0, 0, 0});
    s->parameters.waitingAgeSpeed = 20;  // the defaults: 100 hp, 5 per step, 20 steps a second
    Collider* body = s->GetComponent<Collider>();
    double on = -1;
    // The frame limit makes a stickman that never dies fail the asserts below instead of hanging
    // the run.
    for (int i = 0; i < 300 && notIdleAt.empty(); ++i) {
        Step();
        // Ageing is timed from the first frame with the collider on, because the drop and the
        // settle come before it.
        if (on < 0 && body->enabled()) on = Time::time;
    }
    ASSERT_GE(on, 0);
    ASSERT_EQ(notIdleAt.size(), 1u);
    EXPECT_EQ(notIdleAt[0].first, s);
    // 100 hit points at 5 per step are 20 steps of 0.05 s, so 1 s; the expected time is one step
    // longer. Both times are read at frame ends, hence the tolerance of one and a half frames.
    EXPECT_NEAR(notIdleAt[0].second - on, 1.05, 1.5 * kDt);
    EXPECT_EQ(s->GetState(), SnakeRegular::State::Dead);
    EXPECT_LE(s->currentHp, 0);
    EXPECT_FALSE(body->enabled());
    // Hidden within 0.4 s, removed 5 s after that.
    Ref<SceneObject> obj = &s->sceneObject();
    // The two waits total 5.45 s, just over the 0.4 s and 5 s named above. The object is gone
    // after the second, so only the Ref may be used from there on.
    StepSeconds(0.45f);
    EXPECT_FALSE(s->renderer->enabled());
    StepSeconds(5.0f);
    EXPECT_FALSE(obj);
}

TEST_F(FollowerTest, ALinkedStickmanKeepsItsHitPointsAndStopsAgeing) {
    SnakeLeader* leader = Leader({0, 0, 0}, Side(false, Color::red()));
    SnakeRegular* s = WaitingStickman({10, 0, 0});
    StepSeconds(1.2f);
    int hp = s->currentHp;
    // The stickman must have aged a little but not died, otherwise unchanged hit points after the
    // link would prove nothing.
    ASSERT_LT(hp, 100);
    ASSERT_GT(hp, 0);
    leader->OnTriggerEnter(*s->GetComponent<Collider>());
    StepSeconds(2);
    EXPECT_EQ(s->currentHp, hp);
    EXPECT_EQ(s->GetState(), SnakeRegular::State::InSnake);
    EXPECT_EQ(notIdleAt.size(), 1u);  // the link's, not a death by age
    // 0.3 s after linking the body wears the side's shared material.
    EXPECT_EQ(s->renderer->sharedMaterial, leader->allegiance->material);
}

TEST_F(FollowerTest, HitPointColourRamp) {
    // Three colours over 100 hit points give two segments of 50. At 75 hp, 25 are lost, which is
    // half of the first segment; at 25 hp, 75 are lost, half of the second.
    const Color c0{1, 1, 1}, c1{1, 0.5f, 0}, c2{0.2f, 0, 0};
    struct Case {
        int hp;
        Color expected;
    } cases[] = {
        {100, c0},
        {75, Color::Lerp(c0, c1, 0.5f)},
        {50, c1},
        {25, Color::Lerp(c1, c2, 0.5f)},
        {0, c2},
        {-5, c2},
    };
    SnakeRegular* s = Stickman({0, 0, 0});
    s->parameters.neutralColors = {c0, c1, c2};
    for (auto& c : cases) {
        // The field and the argument get the same value, so the result does not depend on which of
        // them is read.
        s->currentHp = c.hp;
        Color got = s->GetColorForHp(c.hp);
        EXPECT_NEAR(got.r, c.expected.r, 1e-6) << c.hp;
        EXPECT_NEAR(got.g, c.expected.g, 1e-6) << c.hp;
        EXPECT_NEAR(got.b, c.expected.b, 1e-6) << c.hp;
    }
    // A single colour leaves no segment to blend over, so it must come back unchanged for any hit
    // points.
    s->parameters.neutralColors = {c1};
    for (int hp : {100, 37, 0}) {
        s->currentHp = hp;
        EXPECT_EQ(s->GetColorForHp(hp), c1) << hp;
    }
}

TEST_F(FollowerTest, UnevenRampsNeverReadPastTheLastColour) {
    SnakeRegular* s = Stickman({0, 0, 0}, 4);
    s->parameters.neutralColors = {Color::white(), Color::yellow(), Color::red(), Color::black()};
    for (int maxHp : {100, 2}) {  // 100 / 3 leaves a remainder; 2 hit points give a step of 0
        s->parameters.maxHp = maxHp;
        // Walks through every value down to 0, so the leftover of the division and the step of 0
        // are both met.
        for (int hp = maxHp; hp >= 0; --hp) {
            s->currentHp = hp;
            Color c = s->GetColorForHp(hp);
            EXPECT_GE(c.r, 0) << maxHp << " " << hp;
        }
    }
    s->parameters.maxHp = 100;
    s->currentHp = 1;  // lost 99 = 3 steps of 33: past the last segment
    EXPECT_EQ(s->GetColorForHp(1), Color::black());
}

TEST_F(FollowerTest, AgeingPaintsTheOwnMaterialWithEmission) {
    SnakeRegular* s = Stickman({0, 0, 0});
    auto shared = s->renderer->sharedMaterial;
    // The white set here does not last: by the end entry 0 holds the body's own colour, as the
    // last check shows.
    s->parameters.neutralColors = {Color::white(), Color::red()};
    StepSeconds(0.65f);
    // Changed while ageing is under way, so the material must be repainted from the current ramp
    // within the next 0.2 s. A blue end also keeps the blue channel well above zero for the
    // emission check.
    s->parameters.neutralColors[1] = Color(0, 0, 1);
    StepSeconds(0.2f);
    Material* own = s->renderer->sharedMaterial.get();
    EXPECT_NE(own, shared.get());  // an instance, the shared material is untouched
    EXPECT_EQ(own->color, s->GetColorForHp(s->currentHp));
    Color e = own->GetColor("_EmissionColor");
    EXPECT_NEAR(e.b, 0.75f * own->color.b, 1e-6);
    EXPECT_EQ(e.a, 1);
    EXPECT_EQ(s->parameters.neutralColors[0], Color(0.9f, 0.9f, 0.9f));  // the body's own colour
}

TEST_F(FollowerTest, EntryDropFollowsTheCurveFromSevenUnitsUp) {
    SnakeRegular* s = Stickman({0, 0, 0});
    Step();  // the drop starts on the first frame
    EXPECT_NEAR(s->root->transform().localPosition().y, 7 * (1 - kDt / 0.3f), 1e-4);
    // Together with the first frame this is about half of the 0.3 s drop, so about half of the 7
    // units is left.
    StepSeconds(0.14f);
    EXPECT_NEAR(s->root->transform().localPosition().y, 3.5f, 0.1f);
    StepSeconds(0.2f);
    // Compared exactly: the drop has to end on 0 itself, not on a small remainder.
    EXPECT_EQ(s->root->transform().localPosition().y, 0);
}

}  // namespace
}  // namespace unit_test
