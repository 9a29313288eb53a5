#include <vector>

#include <glm/geometric.hpp>

#include "DecorWorld.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "game/decor/RandomDisableObstacle.h"

namespace decor_test {
namespace {

// A 10 x 10 block at the origin that comes and goes.
class ObstacleTest : public DecorWorld {
protected:
    RandomDisableObstacle* Gate() {
        SceneObject* o = SceneObject::Create(SceneObjectDef{.name = "Gate", .active = false});
        auto* carve = o->AddComponent<NavMeshObstacle>();
        carve->size = {10, 4, 10};
        block = SceneObject::Create("Block", &o->transform());
        auto* gate = o->AddComponent<RandomDisableObstacle>();
        gate->obstacle = carve;
        gate->block = block;
        o->SetActive(true);  // enabled: the first toss happens here
        return gate;
    }
    bool Up(RandomDisableObstacle* g) { return g->obstacle->enabled(); }

    SceneObject* block = nullptr;
};

// The draws the loop makes from a seed: each toss takes its wait, then its coin.
struct Toss {
    float wait;
    bool up;
};
std::vector<Toss> Replay(uint64_t seed, int n) {
    Random::InitState(seed);
    std::vector<Toss> out;
    for (int i = 0; i < n; ++i) {
        float wait = Random::Range(5.0f, 25.0f);
        bool up = !(Random::value() < 0.5f);
        out.push_back({wait, up});
    }
    return out;
}

TEST_F(ObstacleTest, TossesAtOnceThenEveryFiveToTwentyFiveSecondsOfGameTime) {
    const std::vector<Toss> tosses = Replay(5, 12);
    Random::InitState(5);
    RandomDisableObstacle* gate = Gate();
    int ups = 0;
    for (const Toss& t : tosses) {
        EXPECT_GE(t.wait, 5);
        EXPECT_LE(t.wait, 25);
        EXPECT_EQ(Up(gate), t.up);
        EXPECT_EQ(block->activeSelf(), t.up);
        ups += t.up;
        StepSeconds(t.wait - 0.2);  // the state holds until the wait is over...
        EXPECT_EQ(Up(gate), t.up);
        StepSeconds(0.2);  // ...and the next toss comes with it
    }
    EXPECT_GT(ups, 0);
    EXPECT_LT(ups, 12);
}

TEST_F(ObstacleTest, EachTossIsAFairCoinWhateverCameBefore) {
    // 200 gates toss at once; after each toss, count how often "up" follows "up" and follows "down".
    std::vector<RandomDisableObstacle*> gates;
    for (int i = 0; i < 200; ++i) gates.push_back(Gate());
    int up = 0, total = 0, upAfterUp = 0, afterUp = 0, upAfterDown = 0, afterDown = 0;
    std::vector<bool> last(gates.size());
    for (size_t i = 0; i < gates.size(); ++i) last[i] = Up(gates[i]);
    for (int s = 0; s < 6; ++s) {
        StepSeconds(25.05);  // every gate has tossed at least once more; most exactly once
        for (size_t i = 0; i < gates.size(); ++i) {
            bool now = Up(gates[i]);
            (last[i] ? afterUp : afterDown) += 1;
            (last[i] ? upAfterUp : upAfterDown) += now;
            up += now;
            ++total;
            last[i] = now;
        }
    }
    EXPECT_NEAR(double(up) / total, 0.5, 0.06);
    EXPECT_NEAR(double(upAfterUp) / afterUp, 0.5, 0.08);
    EXPECT_NEAR(double(upAfterDown) / afterDown, 0.5, 0.08);
}

TEST_F(ObstacleTest, ADisableStopsTheLoopAndAnEnableStartsOneNew) {
    RandomDisableObstacle* gate = Gate();
    gate->SetEnabled(false);
    // Two tosses left running side by side would flip it about twice as often; count the flips.
    gate->SetEnabled(true);
    int flips = 0;
    bool state = Up(gate);
    for (int i = 0; i < 2000; ++i) {
        Step(10);  // half a second
        if (Up(gate) != state) ++flips, state = !state;
    }
    // 1000 s of tosses 15 s apart on average, half of them flips: about 33.
    EXPECT_GT(flips, 20);
    EXPECT_LT(flips, 48);
}

TEST_F(ObstacleTest, WhileUpItsCarveMakesAgentsWalkRoundIt) {
    // Seeds whose first toss puts the block up and takes it away.
    uint64_t upSeed = 0, downSeed = 0;
    for (uint64_t s = 1; s < 100 && !(upSeed && downSeed); ++s) (Replay(s, 1)[0].up ? upSeed : downSeed) = s;
    ASSERT_TRUE(upSeed && downSeed);
    for (bool up : {true, false}) {
        Random::InitState(up ? upSeed : downSeed);
        RandomDisableObstacle* gate = Gate();
        ASSERT_EQ(Up(gate), up);
        SceneObject* walker = SceneObject::Create(SceneObjectDef{.name = "Walker", .active = false});
        walker->transform().SetPosition({0, 0, -15});
        auto* agent = walker->AddComponent<NavMeshAgent>();
        agent->speed = 6;
        agent->acceleration = 50;
        walker->SetActive(true);
        Step();
        ASSERT_TRUE(agent->SetDestination({0, 0, 15}));
        float nearest = 1e9f;
        for (int i = 0; i < 200; ++i) {
            Step();
            glm::vec3 p = walker->transform().position();
            if (std::fabs(p.z) < 5) nearest = std::min(nearest, std::fabs(p.x));
        }
        EXPECT_LT(glm::distance(walker->transform().position(), glm::vec3(0, 0, 15)), 1.0f) << (up ? "up" : "down");
        if (up)
            EXPECT_GT(nearest, 5) << "it went round the block";
        else
            EXPECT_LT(nearest, 1) << "it walked straight through the gap";
        DestroyImmediate(walker);
        DestroyImmediate(&gate->sceneObject());
        Step();
    }
}

TEST_F(ObstacleTest, AnAgentCaughtUnderTheBlockWhenItComesUpStillGetsAway) {
    uint64_t upSeed = 0;
    for (uint64_t s = 1; s < 100 && !upSeed; ++s)
        if (!Replay(s, 1)[0].up && Replay(s, 2)[1].up) upSeed = s;  // down first, then up
    ASSERT_TRUE(upSeed);
    Random::InitState(upSeed);
    RandomDisableObstacle* gate = Gate();
    ASSERT_FALSE(Up(gate));
    SceneObject* walker = SceneObject::Create(SceneObjectDef{.name = "Walker", .active = false});
    walker->transform().SetPosition({1, 0, 1});  // inside the block's ground plan
    auto* agent = walker->AddComponent<NavMeshAgent>();
    agent->speed = 6;
    agent->acceleration = 50;
    walker->SetActive(true);
    const float firstWait = Replay(upSeed, 1)[0].wait;
    StepSeconds(firstWait + 0.2);
    ASSERT_TRUE(Up(gate));
    agent->SetDestination({0, 0, 20});
    StepSeconds(8);
    EXPECT_LT(glm::distance(walker->transform().position(), glm::vec3(0, 0, 20)), 1.0f);
}

}  // namespace
}  // namespace decor_test
