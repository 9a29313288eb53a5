/*
 * Checks scenery that swaps to a see-through material while the player's leader stands behind it.
 * One test puts positions straight into RandomMeshFilter::Hides; the others build a tree and,
 * where needed, a player through Scenery, move the leader and let time run. The component looks
 * for the player after its first second and then checks at intervals, so a move shows up only
 * after some more time has been stepped. An elimination notice for that leader, or the loss of the
 * player object, ends the checks.
 */
#include <set>

#include "DecorWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/decor/RandomMeshFilter.h"
#include "game/units/SnakeLeader.h"
#include "game/units/SnakePlayer.h"

namespace decor_test {
namespace {

using ZevurEzad::Units::SnakeLeader;

TEST(SeeThroughRule, BeyondInDepthNearToTheSideAndWithinReach) {
    // Off the origin, so that a rule using the leader's position alone would fail. Leader z 20 is
    // 15 beyond, x 30 is 20 to the side and x -9.99 is 19.99 to the other side.
    const glm::vec3 o{10, 0, 5};
    struct Case {
        glm::vec3 leader;
        bool hides;
    } cases[] = {
        {{10, 0, 20}, false},      // exactly 15 beyond: not yet
        {{10, 0, 20.01f}, true},   // just beyond
        {{30, 0, 40}, false},      // exactly 20 to the side
        {{-9.99f, 0, 40}, true},   // just inside, on the other side
        {{10, 0, 65}, true},       // exactly maxDistanceToHide away
        {{10, 0, 65.01f}, false},  // just past it
        {{10, 0, -30}, false},     // nearer the camera than the object
    };
    // 60 is the reach: from z = 5 it ends at z = 65, which still counts.
    for (auto& c : cases)
        EXPECT_EQ(RandomMeshFilter::Hides(c.leader, o, 60), c.hides) << c.leader.x << " " << c.leader.z;
}

class SeeThroughTest : public DecorWorld {
protected:
    // Scenery at the origin with two candidate meshes, its own material and a see-through one.
    RandomMeshFilter* Scenery(bool withPlayer) {
        if (withPlayer) {
            // Built inactive, so that the leader has its allegiance before the object comes alive.
            SceneObject* p = SceneObject::Create(SceneObjectDef{.name = "Player", .active = false});
            p->AddComponent<SnakePlayer>();
            auto side = std::make_shared<ZevurEzad::Units::SnakeAllegiance>();
            side->isPlayer = true;
            side->material = std::make_shared<Material>();
            leader = p->AddComponent<SnakeLeader>();
            leader->allegiance = side;
            p->SetActive(true);
            player = p;
            // Level with the tree in depth, where it hides nothing; tests move it from here.
            MoveLeader({0, 0, 0});
        }
        SceneObject* o = SceneObject::Create("Tree");
        o->AddComponent<MeshFilter>();
        renderer = o->AddComponent<MeshRenderer>();
        // The material that has to come back once the leader is no longer hidden.
        renderer->sharedMaterial = own;
        auto* r = o->AddComponent<RandomMeshFilter>();
        // Set after the component is added but before the first frame, in which it picks its mesh.
        r->meshes = {meshA, meshB};
        r->transparentMaterial = glass;
        return r;
    }
    void MoveLeader(glm::vec3 at) { player->transform().SetPosition(at); }

    std::shared_ptr<Mesh> meshA = Primitives::Box(), meshB = Primitives::Sphere();
    std::shared_ptr<Material> own = std::make_shared<Material>(), glass = std::make_shared<Material>();
    SceneObject* player = nullptr;
    SnakeLeader* leader = nullptr;
    MeshRenderer* renderer = nullptr;
};

TEST_F(SeeThroughTest, PicksOneOfItsMeshesWhenItStarts) {
    std::set<Mesh*> seen;
    // With equal chances, 20 picks give the same mesh throughout about twice in a million runs.
    for (int i = 0; i < 20; ++i) {
        RandomMeshFilter* r = Scenery(false);
        Step();
        Mesh* m = r->GetComponent<MeshFilter>()->mesh.get();
        EXPECT_TRUE(m == meshA.get() || m == meshB.get());
        seen.insert(m);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SeeThroughTest, TurnsSeeThroughWhileTheLeaderIsBeyondAndBackAfterwards) {
    RandomMeshFilter* r = Scenery(true);
    // 30 beyond, 0 to the side and within reach, so just the wait for the lookup keeps the tree
    // solid.
    MoveLeader({0, 0, 30});
    StepSeconds(1.0);  // the first second: the player is not looked up yet
    EXPECT_FALSE(r->seeThrough());
    EXPECT_EQ(renderer->sharedMaterial, own);
    StepSeconds(0.2);
    EXPECT_TRUE(r->seeThrough());
    EXPECT_EQ(renderer->sharedMaterial, glass);
    MoveLeader({0, 0, 15});  // exactly 15 beyond in depth; a check falls in each 0.15 s below
    StepSeconds(0.15);
    EXPECT_FALSE(r->seeThrough());
    EXPECT_EQ(renderer->sharedMaterial, own);
    MoveLeader({20, 0, 30});  // exactly 20 to the side
    StepSeconds(0.15);
    // It was solid already, so this shows that a leader exactly 20 to the side does not switch it.
    EXPECT_FALSE(r->seeThrough());
    MoveLeader({19, 0, 30});
    StepSeconds(0.15);
    EXPECT_TRUE(r->seeThrough());
}

TEST_F(SeeThroughTest, WithoutAPlayerMarkerItNeverTurnsSeeThrough) {
    RandomMeshFilter* r = Scenery(false);
    // Past the first second, so the lookup has been made and has found nobody.
    StepSeconds(1.2);
    EXPECT_FALSE(r->checking());
    EXPECT_FALSE(r->player);
    EXPECT_EQ(renderer->sharedMaterial, own);
}

TEST_F(SeeThroughTest, ThePlayersEliminationStopsTheChecksAndKeepsTheMaterial) {
    RandomMeshFilter* r = Scenery(true);
    MoveLeader({0, 0, 30});
    StepSeconds(1.2);
    ASSERT_TRUE(r->seeThrough());

    // Stays inactive; it serves only as a different leader to name in the notice.
    SceneObject* other = SceneObject::Create(SceneObjectDef{.name = "Rival", .active = false});
    auto* rival = other->AddComponent<SnakeLeader>();
    GlobalCallbacks::SnakeLeaderKilled.NotifyAction(rival);  // someone else's elimination: checks go on
    EXPECT_TRUE(r->checking());

    GlobalCallbacks::SnakeLeaderKilled.NotifyAction(leader);
    EXPECT_FALSE(r->checking());
    // From here the leader hides nothing, so a check still running would bring the tree's own
    // material back.
    MoveLeader({0, 0, 0});
    // Several times the 0.15 s within which a check falls.
    StepSeconds(0.5);
    EXPECT_TRUE(r->seeThrough());  // it keeps what it had
    EXPECT_EQ(renderer->sharedMaterial, glass);
}

TEST_F(SeeThroughTest, ChecksEndWhenThePlayerIsGone) {
    RandomMeshFilter* r = Scenery(true);
    StepSeconds(1.2);
    // Makes sure that the checks had begun, or their end below would prove nothing.
    ASSERT_TRUE(r->checking());
    DestroyImmediate(player);
    // Two frames, enough for the next check to find the player gone.
    StepSeconds(0.1);
    EXPECT_FALSE(r->checking());
}

}  // namespace
}  // namespace decor_test
