/*
 * Drives trigger contacts and spatial queries of the physics module through an engine that the
 * tests step by hand. Colliders sit on scene objects that also carry a recorder, so a test
 * arranges a scene, steps the engine and then reads which enter callbacks reached each object.
 * Small layouts with tight margins pin down single rules, and larger scenes are checked against a
 * plain scan over the same colliders. Layer-collision settings are reached through static calls
 * and not through the fixture's engine, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

using namespace engine;

namespace {

// Keeps one entry per callback, in call order and without removing duplicates, so a contact
// reported twice shows up as a size that is too large.
struct EnterRecorder : Component {
    std::vector<Collider*> others;
    void OnTriggerEnter(Collider& other) override { others.push_back(&other); }
};

class PhysicsTest : public ::testing::Test {
protected:
    // The engine member is already constructed when this body runs, so it can be handed to Physics
    // here.
    PhysicsTest() { Physics::Install(engine); }
    ~PhysicsTest() override {
        // Clears every layer pair, not just the ones a test touched. The destructor also runs when
        // an ASSERT has returned from a test early and its own cleanup was skipped, so ignored
        // pairs don't leak into the next test.
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) Physics::IgnoreLayerCollision(a, b, false);
    }

    // Builds a root object with a collider of type C and a recorder. Position and trigger flag are
    // set before the caller can step, so the first step already sees them. Shape values such as
    // radius or size stay at their defaults, and callers change them on the returned pointer. That
    // pointer is valid only until the scene object is destroyed.
    template <class C>
    C* Make(const glm::vec3& pos, bool trigger, int layer = 0) {
        SceneObject* o = SceneObject::Create(SceneObjectDef{.name = "c", .layer = layer});
        o->transform().SetPosition(pos);
        auto* c = o->AddComponent<C>();
        c->isTrigger = trigger;
        o->AddComponent<EnterRecorder>();
        return c;
    }
    // Dereferences the lookup without a null check, so it may only be given live colliders that
    // came from Make.
    static EnterRecorder& Rec(Collider* c) { return *c->sceneObject().GetComponent<EnterRecorder>(); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
    }

    Engine engine;
};

// The sphere reaches x = 0.5 and the box, centred at 0.8 with half size 0.5, starts at 0.3, so
// they overlap through all three steps yet may report only one enter. The box is no trigger but
// its object must be told as well, since one trigger in the pair is enough.
TEST_F(PhysicsTest, TriggerEntersOncePerNewPairOnBothObjects) {
    auto* a = Make<SphereCollider>({0, 0, 0}, true);
    auto* b = Make<BoxCollider>({0.8f, 0, 0}, false);
    Step(3);
    ASSERT_EQ(Rec(a).others.size(), 1u);
    ASSERT_EQ(Rec(b).others.size(), 1u);
    EXPECT_EQ(Rec(a).others[0], b);
    EXPECT_EQ(Rec(b).others[0], a);

    // Separating and touching again is a new contact.
    b->transform().SetPosition({5, 0, 0});
    // This step has to run while the two are apart. Contacts are worked out per step, so moving
    // away and back between two steps would look like one unbroken contact.
    Step();
    b->transform().SetPosition({0.5f, 0, 0});
    Step(2);
    EXPECT_EQ(Rec(a).others.size(), 2u);
    EXPECT_EQ(Rec(b).others.size(), 2u);
}

TEST_F(PhysicsTest, NoContactWithoutTriggerOrWhileSwitchedOff) {
    enum Case { NeitherTrigger, ColliderDisabled, ObjectInactive, LayersIgnored };
    // Each case breaks exactly one condition for a contact between two shapes that overlap the
    // whole time, so an empty record can only come from that condition.
    for (Case c : {NeitherTrigger, ColliderDisabled, ObjectInactive, LayersIgnored}) {
        SCOPED_TRACE(int(c));
        auto* a = Make<SphereCollider>({0, 0, 0}, c != NeitherTrigger, 1);
        auto* b = Make<CapsuleCollider>({0, 0.5f, 0}, false, 2);
        if (c == ColliderDisabled) b->SetEnabled(false);
        if (c == ObjectInactive) b->sceneObject().SetActive(false);
        if (c == LayersIgnored) Physics::IgnoreLayerCollision(1, 2);
        Step(2);
        EXPECT_TRUE(Rec(a).others.empty());
        if (c == ColliderDisabled || c == ObjectInactive) {
            // Coming back while overlapping starts the contact.
            b->SetEnabled(true);
            // Both switches are turned on in either case; the one that was never turned off is
            // simply set to the value it already has.
            b->sceneObject().SetActive(true);
            Step(2);
            EXPECT_EQ(Rec(a).others.size(), 1u);
        }
        // Objects from this case must be gone before the next one, which puts new ones in the same
        // place and would otherwise get extra contacts.
        DestroyImmediate(&a->sceneObject());
        DestroyImmediate(&b->sceneObject());
        Physics::IgnoreLayerCollision(1, 2, false);
    }
}

TEST_F(PhysicsTest, ReEnabledColliderEntersAgain) {
    auto* a = Make<SphereCollider>({0, 0, 0}, true);
    auto* b = Make<SphereCollider>({0.5f, 0, 0}, true);
    Step();
    b->SetEnabled(false);
    // The step with b disabled is what ends the first contact, so that enabling it again counts as
    // a new one and brings the total to 2.
    Step();
    b->SetEnabled(true);
    Step();
    EXPECT_EQ(Rec(a).others.size(), 2u);
}

// The target reaches 0.5 to each side and the triggers sit at 0.6 and -0.6, so both touch it. They
// are 1.2 apart with a combined reach of 1.0, so they don't touch each other. The test adds both
// records together because it doesn't depend on which trigger is handled first.
TEST_F(PhysicsTest, HandlerSwitchingOffAColliderStopsItsLaterContacts) {
    // Two triggers touch the same target in one step; the first handler turns the target off.
    struct Disabler : Component {
        void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
    };
    Make<SphereCollider>({0, 0, 0}, false);
    auto* first = Make<SphereCollider>({0.6f, 0, 0}, true);
    auto* second = Make<SphereCollider>({-0.6f, 0, 0}, true);
    first->sceneObject().AddComponent<Disabler>();
    second->sceneObject().AddComponent<Disabler>();
    Step();
    EXPECT_EQ(Rec(first).others.size() + Rec(second).others.size(), 1u);
}

// Both default spheres have radius 0.5, so contact needs a centre distance of at most 1.0. The
// test checks that a shape kept from the earlier step is refreshed when something it depends on
// changes, even though nothing is set on the collider's own transform.
TEST_F(PhysicsTest, KeptShapeFollowsEveryInputChange) {
    // A sphere on a grandchild starts 3 apart from a trigger; each change alone, with no move of the
    // collider's own object, must bring them into contact on the next step. The parent is either
    // moved off the origin, or a container at the origin (its child placed as a root would be,
    // which the refresh reads without a world matrix) that the change takes away from there.
    enum Change { ParentMoved, ParentScaled, GrandparentMoved, RadiusGrown, CenterShifted };
    for (bool container : {false, true})
        for (Change change : {ParentMoved, ParentScaled, GrandparentMoved, RadiusGrown, CenterShifted}) {
            SCOPED_TRACE(std::string(container ? "container " : "") + std::to_string(int(change)));
            auto* target = Make<SphereCollider>({0, 0, 0}, true);
            SceneObject* grandparent = SceneObject::Create(SceneObjectDef{.name = "grandparent"});
            SceneObject* parent = SceneObject::Create(SceneObjectDef{.name = "parent"});
            parent->transform().SetParent(&grandparent->transform());
            if (!container) parent->transform().SetPosition({3, 0, 0});
            auto* moved = Make<SphereCollider>({3, 0, 0}, false);
            // Parenting must keep the world position. The child then has local offset 0 under a
            // parent at x = 3, and local offset 3 under a container at the origin, and the numbers
            // below rely on that.
            moved->transform().SetParent(&parent->transform());
            Step();
            ASSERT_TRUE(Rec(target).others.empty());
            // Either shift puts the child at x = 0.5: with the container it is 3 - 2.5, without it
            // the child sits right on the parent.
            const glm::vec3 shift = container ? glm::vec3(-2.5f, 0, 0) : glm::vec3(0.5f, 0, 0);
            if (change == ParentMoved) parent->transform().SetPosition(shift);
            // Scaling by 6 leaves the child at x = 3 but grows its radius to 3, which reaches the
            // target. Scaling the container by 0.1 pulls the child to x = 0.3 and shrinks its
            // radius to 0.05, still within the 0.55 that contact needs.
            if (change == ParentScaled) parent->transform().SetLocalScale(glm::vec3(container ? 0.1f : 6));
            if (change == GrandparentMoved) grandparent->transform().SetPosition({-2.5f, 0, 0});
            // 2.6 plus the target's 0.5 gives 3.1, just over the distance of 3.
            if (change == RadiusGrown) moved->radius = 2.6f;
            if (change == CenterShifted) moved->center = {-2.5f, 0, 0};
            Step();
            EXPECT_EQ(Rec(target).others.size(), 1u);
            // The kept shape is the one the world matrix gives.
            const WorldShape kept = moved->ComputeWorldShape();
            const glm::mat4& m = moved->transform().localToWorldMatrix();
            const glm::vec3 c = glm::vec3(m * glm::vec4(moved->center, 1));
            EXPECT_EQ(kept.a, c);
            EXPECT_EQ(kept.radius,
                      moved->radius * std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))}));
            // Destroying the grandparent takes the parent and the moved collider with it, so only
            // the target is left to remove.
            DestroyImmediate(grandparent);
            DestroyImmediate(&target->sceneObject());
        }
}

TEST_F(PhysicsTest, ShapePairs) {
    struct Row {
        const char* what;
        int shapeA, shapeB;  // 0 sphere, 1 capsule, 2 box
        glm::vec3 posB;
        float yawB;  // degrees
        bool touching;
    };
    // Rows lie close to either side of the limit. The box corner is 0.4 away on both axes, which
    // is 0.57 and beyond the sphere's 0.5. A box turned by 45 degrees reaches 0.707 along x, so
    // with the other box's 0.5 the limit is 1.207, between 1.15 and 1.25. An upright capsule ends
    // at y = 1, so a sphere above it touches up to 1.5.
    const Row rows[] = {
        {"spheres touching", 0, 0, {0.99f, 0, 0}, 0, true},
        {"spheres apart", 0, 0, {1.01f, 0, 0}, 0, false},
        {"sphere beside box face", 0, 2, {0.99f, 0, 0}, 0, true},
        {"sphere off box corner", 0, 2, {0.9f, 0.9f, 0}, 0, false},
        {"capsule tip over sphere", 1, 0, {0, 1.49f, 0}, 0, true},
        {"capsule tip above sphere", 1, 0, {0, 1.51f, 0}, 0, false},
        {"boxes rotated into contact", 2, 2, {1.15f, 0, 0}, 45, true},
        {"boxes rotated apart", 2, 2, {1.25f, 0, 0}, 45, false},
        {"capsule side by box", 1, 2, {0.99f, 0.9f, 0}, 0, true},
        {"capsules parallel apart", 1, 1, {1.01f, 0, 0}, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto make = [&](int shape, const glm::vec3& p) -> Collider* {
            if (shape == 0) return Make<SphereCollider>(p, true);
            if (shape == 1) return Make<CapsuleCollider>(p, true);
            return Make<BoxCollider>(p, true);
        };
        Collider* a = make(r.shapeA, {0, 0, 0});
        Collider* b = make(r.shapeB, r.posB);
        b->transform().SetRotation(glm::angleAxis(glm::radians(r.yawB), glm::vec3(0, 1, 0)));
        Step();
        // Both colliders are triggers, so a missing contact can only be down to the shapes.
        EXPECT_EQ(Rec(a).others.size(), r.touching ? 1u : 0u);
        DestroyImmediate(&a->sceneObject());
        DestroyImmediate(&b->sceneObject());
    }
}

TEST(ShapesTest, SphereShortcutsAgreeWithTheSegmentTests) {
    // A capsule of zero length is the same point as a sphere but takes the general segment tests;
    // near-touching pairs must come out the same either way.
    std::mt19937 rng(3);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Both end points are the same, which makes the shape a single point with a radius; a capsule
    // would have two different ends.
    auto sphere = [&](const glm::vec3& at, float r) {
        WorldShape s;
        s.a = s.b = at;
        s.radius = r;
        return s;
    };
    WorldShape box;
    box.type = ShapeType::Box;
    glm::quat q = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)));
    // Rotates the three unit axes by one unit quaternion, so the box axes stay perpendicular and
    // of length 1.
    for (int i = 0; i < 3; ++i) box.axes[i] = q * glm::vec3(i == 0, i == 1, i == 2);
    box.a = {0.3f, -0.2f, 0.1f};
    box.half = {1.5f, 0.5f, 2};
    for (int k = 0; k < 2000; ++k) {
        glm::vec3 dir = glm::normalize(glm::vec3(uni(-1, 1), uni(-1, 1), uni(-1, 1)));
        WorldShape a = sphere(dir * uni(0.5f, 4), uni(0.1f, 1.5f));
        // Sizes b so that the two surfaces meet almost exactly at the origin side of a. With a at
        // distance 3 and radius 1, b gets radius 2 give or take 0.00001, which is where rounding
        // differences between the two code paths would show.
        WorldShape b = sphere({0, 0, 0}, glm::length(a.a) - a.radius + uni(-1e-5f, 1e-5f));
        WorldShape pointCapsule = a;
        pointCapsule.type = ShapeType::Capsule;
        EXPECT_EQ(shapes::Overlap(a, b), shapes::Overlap(pointCapsule, b));
        EXPECT_EQ(shapes::Overlap(a, box), shapes::Overlap(pointCapsule, box));
    }
}

// Lays out 10 rows of 20 spheres with mixed radii and small z offsets, so that some neighbours
// touch and others don't. Spheres 3 and 4, for example, are 0.92 apart with radii adding up to
// 0.95, while 0 and 1 are as far apart with only 0.65.
TEST_F(PhysicsTest, ManyMovingTriggersMatchBruteForce) {
    // The grid must find exactly the pairs a full scan finds.
    std::vector<SphereCollider*> all;
    for (int i = 0; i < 200; ++i) {
        auto* c = Make<SphereCollider>({float(i % 20) * 0.9f, 0, float(i / 20) * 0.9f + float(i % 3) * 0.2f}, true);
        c->radius = 0.3f + float(i % 5) * 0.05f;
        all.push_back(c);
    }
    Step();
    size_t expected = 0, got = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
            float d = glm::distance(all[i]->transform().position(), all[j]->transform().position());
            // Counts 2 because every sphere is a trigger with its own recorder, so one touching
            // pair leaves an entry on both sides.
            if (d <= all[i]->radius + all[j]->radius) expected += 2;
        }
        got += Rec(all[i]).others.size();
    }
    // Without this, a layout in which nothing touches would pass with 0 on both sides.
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(got, expected);
}

TEST_F(PhysicsTest, CrowdsAndBigCollidersMatchBruteForce) {
    // Contacts and queries must be exactly what a full scan finds while colliders drift, jump
    // across the map, come and go, sit on band edges (z on multiples of 8) and span the world;
    // with every layer touching every other (the sweep), and with layer pairs switched off so
    // that a few layers end every pair that may touch (each of their colliders looks up what it
    // reaches): a sparse layer against a crowded one, a layer touching itself and another, and
    // a crowded layer touching only itself without triggers.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> ignored;
        std::vector<int> layers;  // drawn from for each collider
        bool triggersOnFirstOnly;
    };
    // Repeated layer numbers act as weights: in the second case a collider lands on layer 1 one
    // time in ten, on layer 2 six times and on layer 3 three times. The ignored pairs there leave
    // only 1 with 2. The third case leaves 1 with 1 and 1 with 2, the fourth 1 with 2 and 2 with
    // 2.
    const Case cases[] = {
        {"all touch", {}, {0}, false},
        {"sparse against crowded", {{2, 2}, {1, 1}, {1, 3}, {2, 3}, {3, 3}}, {1, 2, 2, 2, 2, 2, 2, 3, 3, 3}, false},
        {"self and other", {{2, 2}, {2, 3}, {3, 3}, {1, 3}}, {1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3}, false},
        {"triggers on one layer", {{1, 1}, {1, 3}, {2, 3}, {3, 3}}, {1, 2, 2, 2, 2, 2, 2, 2, 3, 3}, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        for (auto [a, b] : tc.ignored) Physics::IgnoreLayerCollision(a, b);
        std::mt19937 rng(5);
        auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto place = [&](Collider* c, bool onEdge) {
            // The cast drops the fraction, so a draw of 3.7 gives z = 24, exactly on a band edge.
            // The y part of the rotation axis below is fixed at 1, so the axis is never zero and
            // can be normalised.
            float z = onEdge ? 8.0f * float(int(uni(-5, 5))) : uni(-40, 40);
            c->transform().SetPosition({uni(-40, 40), uni(-1, 1), z});
            c->transform().SetRotation(
                glm::angleAxis(uni(0, 6.3f), glm::normalize(glm::vec3(uni(-1, 1), 1, uni(-1, 1)))));
        };
        std::vector<Collider*> all;
        auto spawn = [&](int kind) {
            int layer = tc.layers[rng() % tc.layers.size()];
            bool trigger = rng() % 2 && (!tc.triggersOnFirstOnly || layer == tc.layers[0]);
            Collider* c;
            if (kind == 0) {
                auto* s = Make<SphereCollider>({}, trigger, layer);
                s->radius = uni(0.2f, 3.5f);
                c = s;
            } else if (kind == 1) {
                auto* k = Make<CapsuleCollider>({}, trigger, layer);
                k->radius = uni(0.2f, 1.5f);
                k->height = uni(0.5f, 6);
                k->direction = int(rng() % 3);
                c = k;
            } else {
                auto* b = Make<BoxCollider>({}, trigger, layer);
                // One in four long enough to reach past the next band.
                float longest = rng() % 4 == 0 ? 14.0f : 6.0f;
                b->size = {uni(0.2f, longest), uni(0.2f, 6), uni(0.2f, longest)};
                c = b;
            }
            place(c, rng() % 4 == 0);
            all.push_back(c);
        };
        // A floor, a wall along z that is a trigger, one along x that is not.
        const glm::vec3 big[] = {{200, 1, 200}, {3, 4, 200}, {200, 4, 3}};
        // These three take indices 0 to 2 in the list, and the later loops start at 3 so that they
        // are never moved or replaced. In the last case the wall falls on layer 2 and is therefore
        // no trigger.
        for (int i = 0; i < 3; ++i) {
            int layer = tc.layers[size_t(i) % tc.layers.size()];
            bool trigger = i == 1 && (!tc.triggersOnFirstOnly || layer == tc.layers[0]);
            auto* b = Make<BoxCollider>({0, i == 0 ? -2.2f : 0.0f, i == 2 ? 20.0f : 0.0f}, trigger, layer);
            b->size = big[i];
            all.push_back(b);
        }
        for (int i = 0; i < 150; ++i) spawn(int(rng() % 3));

        using Touch = std::pair<Collider*, Collider*>;
        // Full scan used as the reference: a pair counts if at least one side is a trigger, its
        // layers may touch and its world shapes overlap. Each pair is stored with the lower
        // pointer first and the list is sorted, as the set difference and the comparison below
        // need.
        auto touching = [&] {
            std::vector<Touch> out;
            for (size_t i = 0; i < all.size(); ++i)
                for (size_t j = i + 1; j < all.size(); ++j)
                    if ((all[i]->isTrigger || all[j]->isTrigger) &&
                        !Physics::GetIgnoreLayerCollision(all[i]->sceneObject().layer, all[j]->sceneObject().layer) &&
                        shapes::Overlap(all[i]->ComputeWorldShape(), all[j]->ComputeWorldShape()))
                        out.push_back(std::minmax(all[i], all[j]));
            std::sort(out.begin(), out.end());
            return out;
        };
        std::vector<Touch> before;
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(round);
            if (round > 0) {
                for (size_t i = 3; i < all.size(); ++i) {
                    Collider* c = all[i];
                    if (rng() % 8 == 0)
                        place(c, rng() % 4 == 0);
                    else
                        c->transform().Translate({uni(-0.5f, 0.5f), 0, uni(-0.5f, 0.5f)});
                }
                for (int k = 0; k < 5; ++k) {
                    size_t i = 3 + rng() % (all.size() - 3);
                    // Forgets the touches of a collider that is about to be destroyed. A new
                    // collider could be given the same address, and an old pair left in the list
                    // would then hide a contact that really is new. It must happen before the
                    // erase, while all[i] still names the old one.
                    std::erase_if(before, [&](const Touch& t) { return t.first == all[i] || t.second == all[i]; });
                    DestroyImmediate(&all[i]->sceneObject());
                    all.erase(all.begin() + ptrdiff_t(i));
                    spawn(int(rng() % 3));
                }
            }
            // Drops what earlier rounds recorded, so after the step the lists hold only this
            // round's enters.
            for (Collider* c : all) Rec(c).others.clear();
            Step();
            std::vector<Touch> now = touching(), expected, got;
            // Enter is reported only for pairs that did not touch in the round before, so the
            // expected list is what touches now minus what touched then.
            std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(expected));
            for (Collider* c : all)
                for (Collider* o : Rec(c).others)
                    if (c < o) got.push_back({c, o});
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expected);
            EXPECT_FALSE(now.empty());
            before = now;
            for (int q = 0; q < 20; ++q) {
                glm::vec3 at{uni(-45, 45), uni(-3, 3), uni(-45, 45)};
                float r = uni(0, 4);
                std::vector<Collider*> found = Physics::OverlapSphere(at, r), scan;
                // The scan applies no trigger or layer filter, so queries with the default mask
                // must report triggers and colliders on every layer, whatever layer pairs are
                // ignored for contacts.
                for (Collider* c : all)
                    if (shapes::OverlapSphere(c->ComputeWorldShape(), at, r)) scan.push_back(c);
                std::sort(found.begin(), found.end());
                std::sort(scan.begin(), scan.end());
                EXPECT_EQ(found, scan);

                const glm::vec3 axes[] = {{0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
                // The first five rays run exactly along an axis, with two direction components at
                // zero; the others are random and mostly level, so they cross much of the map.
                glm::vec3 dir = q < 5 ? axes[q] : glm::normalize(glm::vec3(uni(-1, 1), uni(-0.3f, 0.3f), uni(-1, 1)));
                float maxDistance = q % 3 == 0 ? uni(1, 30) : Physics::Infinity;
                // Passing the best distance so far as the limit shrinks the search with each hit.
                // The null check lets a first hit count even if it lies exactly at maxDistance.
                // Only the distance is compared later, not the collider, since two of them can be
                // hit equally far away.
                float best = maxDistance, t;
                glm::vec3 n;
                Collider* nearest = nullptr;
                for (Collider* c : all)
                    if (shapes::Raycast(c->ComputeWorldShape(), at, dir, best, t, n) && (!nearest || t < best)) {
                        nearest = c;
                        best = t;
                    }
                RaycastHit hit;
                ASSERT_EQ(Physics::Raycast(Ray{at, dir}, hit, maxDistance), nearest != nullptr);
                if (nearest) {
                    EXPECT_NEAR(hit.distance, best, 1e-5f * (1 + best));  // the direction is renormalised
                }
            }
        }
        for (Collider* c : all) DestroyImmediate(&c->sceneObject());
        for (auto [a, b] : tc.ignored) Physics::IgnoreLayerCollision(a, b, false);
    }
}

// Gives each box its own layer so a mask can pick it out. Nothing here steps the engine, and
// neither do the tests built on it, so queries have to find colliders that no step has seen.
class QueryTest : public PhysicsTest {
protected:
    QueryTest() {
        // Boxes on layers 1, 2, 3 at z = 5, 10, 15, and a wide floor below on layer 4.
        for (int i = 0; i < 3; ++i) boxes[i] = Make<BoxCollider>({0, 0, 5.0f * float(i + 1)}, false, i + 1);
        floor = Make<BoxCollider>({0, -5, 0}, false, 4);
        floor->size = {400, 1, 400};
    }
    BoxCollider* boxes[3];
    BoxCollider* floor;
};

TEST_F(QueryTest, RaycastHonoursMaskAndDistance) {
    struct Row {
        uint32_t mask;
        float maxDistance;
        int expectBox;  // -1: no hit
    };
    // The ray starts at the origin and the boxes have half size 0.5, so their front faces are at
    // 4.5, 9.5 and 14.5. That is why a limit of 14 misses the third box and a limit of 4 misses
    // them all; layer 5 has no collider.
    const Row rows[] = {
        {LayerMask::All, Physics::Infinity, 0},
        {LayerMask::Of(2) | LayerMask::Of(3), Physics::Infinity, 1},
        {LayerMask::Of(3), Physics::Infinity, 2},
        {LayerMask::Of(3), 14.0f, -1},
        {LayerMask::Of(5), Physics::Infinity, -1},
        {LayerMask::All, 4.0f, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mask);
        RaycastHit hit;
        bool any = Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, r.maxDistance, r.mask);
        ASSERT_EQ(any, r.expectBox >= 0);
        if (!any) continue;
        EXPECT_EQ(hit.collider, boxes[r.expectBox]);
        EXPECT_NEAR(hit.distance, 5.0f * float(r.expectBox + 1) - 0.5f, 1e-4f);
        // The ray starts at z = 0 and runs along z, so the hit point's z equals the distance. The
        // normal points back towards the start.
        EXPECT_NEAR(hit.point.z, hit.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    }
}

TEST_F(QueryTest, RaycastDownHitsOversizedFloorAndSkipsColliderAroundOrigin) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{100, 10, -100}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, floor);
    EXPECT_NEAR(hit.point.y, -4.5f, 1e-4f);
    // Starting inside box 0 the ray ignores it and reaches box 1.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider, boxes[1]);
}

TEST_F(QueryTest, RaycastSeesMovesWithoutAStep) {
    boxes[0]->transform().SetPosition({0, 0, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    // The moved box is centred at z = 2, so its front face is at 1.5; an answer of 4.5 would mean
    // the old position was used.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    boxes[0]->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider, boxes[1]);
}

TEST_F(QueryTest, RaycastHitsSphereAndCapsuleSurfaces) {
    auto* s = Make<SphereCollider>({3, 0, 0}, false, 6);
    auto* c = Make<CapsuleCollider>({-3, 0, 0}, false, 7);
    c->direction = 0;  // lying along x: tip at x = -2
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {1, 0, 0}}, hit, Physics::Infinity, LayerMask::Of(6)));
    EXPECT_EQ(hit.collider, s);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    // The direction has length 2 on purpose: the distance must come back as 2.0 in world units,
    // not as 1.0 multiples of the given vector.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {-2, 0, 0}}, hit, Physics::Infinity, LayerMask::Of(7)));
    EXPECT_EQ(hit.collider, c);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, 1, 1e-4f);
    // From above, the capsule's body.
    ASSERT_TRUE(Physics::Raycast(Ray{{-3, 5, 0}, {0, -1, 0}}, hit, Physics::Infinity, LayerMask::Of(7)));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
}

TEST_F(QueryTest, OverlapSphereAndCheckSphere) {
    auto has = [](const std::vector<Collider*>& v, Collider* c) { return std::find(v.begin(), v.end(), c) != v.end(); };
    // The sphere spans z from 5.4 to 9.6 and so reaches just past the back face of box 0 at 5.5
    // and the front face of box 1 at 9.5. The radius of 1.9 at the end of the test stops short of
    // both, at 5.6 and 9.4.
    auto found = Physics::OverlapSphere({0, 0, 7.5f}, 2.1f);
    EXPECT_TRUE(has(found, boxes[0]));
    EXPECT_TRUE(has(found, boxes[1]));
    EXPECT_FALSE(has(found, boxes[2]));
    EXPECT_FALSE(has(found, floor));

    found = Physics::OverlapSphere({0, 0, 7.5f}, 2.1f, LayerMask::Of(2));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], boxes[1]);

    EXPECT_TRUE(Physics::CheckSphere({50, -4, 50}, 0.6f));  // floor top at -4.5
    EXPECT_FALSE(Physics::CheckSphere({50, -4, 50}, 0.4f));
    EXPECT_FALSE(Physics::CheckSphere({50, -4, 50}, 0.6f, ~LayerMask::Of(4)));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 7.5f}, 1.9f));
}

}  // namespace
