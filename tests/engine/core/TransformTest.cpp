/*
 * Checks the pose arithmetic and the tree handling of transforms: world poses derived through
 * parents, reparenting, Euler conversion, sibling order, path lookup and aiming. Each test builds
 * a few objects in the fixture's own Engine, sets local or world values and reads the derived ones
 * back. Positions are compared within a tolerance, rotations by the absolute dot product of their
 * quaternions, because q and -q are the same turn.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Non-fatal checks, so one failure still reports the other two axes. A failure points at these
// lines, not at the caller, which is why the stepped test adds a trace with the step's name.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(TransformTest, WorldPoseFollowsParentChanges) {
    auto* p = SceneObject::Create("p");
    auto* c = SceneObject::Create("c", &p->transform());
    c->transform().SetLocalPosition({1, 0, 0});
    p->transform().SetLocalPosition({0, 0, 5});
    p->transform().SetLocalEulerAngles({0, 90, 0});
    p->transform().SetLocalScale(glm::vec3(2));
    ExpectNear(c->transform().position(), {0, 0, 3});  // +x turned to -z, scaled by 2
    p->transform().SetLocalPosition({0, 0, 0});
    // Only the parent's position changed. Its turn and scale still apply, so the local (1, 0, 0)
    // becomes (2, 0, 0), then (0, 0, -2), with nothing added.
    ExpectNear(c->transform().position(), {0, 0, -2});
}

TEST_F(TransformTest, ChildrenOfAContainerFollowItWhenItLeavesTheOriginAndComesBack) {
    // A parent at the origin places its children as a root would; that must end the moment it
    // (or its own parent) moves, turns or scales, and hold again once it is back.
    auto* outer = SceneObject::Create("outer");
    auto* box = SceneObject::Create("box", &outer->transform());
    auto* unit = SceneObject::Create("unit", &box->transform());
    auto* hat = SceneObject::Create("hat", &unit->transform());
    hat->transform().SetLocalPosition({0, 1, 0});
    struct Step {
        const char* name;
        glm::vec3 outerAt, boxEuler, boxScale;
    };
    const Step steps[] = {
        {"at the origin", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"outer moved", {4, 0, -2}, {0, 0, 0}, {1, 1, 1}},
        {"back at the origin", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"box turned", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}},
        {"box scaled", {0, 0, 0}, {0, 0, 0}, {2, 2, 2}},
        {"all undone", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    };
    const glm::vec3 want{3, 0, 7};
    const glm::quat facing = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        // The result is dropped on purpose: if a pose is cached, this fills the cache, and a
        // change further up that fails to reach it shows in the next check.
        unit->transform().position();  // read under the previous pose first
        outer->transform().SetLocalPosition(st.outerAt);
        box->transform().SetLocalEulerAngles(st.boxEuler);
        box->transform().SetLocalScale(st.boxScale);
        // The local position is whatever the previous step's world placement left. After "outer
        // moved" it is (3, 0, 7) - (4, 0, -2) = (-1, 0, 9), so the next step first expects the
        // unit there.
        ExpectNear(unit->transform().position(), box->transform().TransformPoint(unit->transform().localPosition()));
        // The world pose has to be turned back into a local one through both parents: under the
        // box scaled by 2, the local position becomes (1.5, 0, 3.5).
        unit->transform().SetPositionAndRotation(want, facing);
        ExpectNear(unit->transform().position(), want);
        EXPECT_NEAR(glm::abs(glm::dot(unit->transform().rotation(), facing)), 1.0f, 1e-5f);
        // The turns are all about y, so the hat stays straight above the unit. Only the box's
        // scale stretches its offset: 2 in "box scaled", 1 in the other steps.
        ExpectNear(hat->transform().position(), want + glm::vec3(0, st.boxScale.y, 0));
    }
}

TEST_F(TransformTest, SetParentKeepsWorldPoseWhenAsked) {
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b");
    a->transform().SetPosition({3, 0, 0});
    a->transform().SetEulerAngles({0, 45, 0});
    b->transform().SetPosition({1, 2, 3});
    // With true the local pose is recomputed against a's offset and 45 degree turn, so the object
    // does not move in the world.
    b->transform().SetParent(&a->transform(), true);
    ExpectNear(b->transform().position(), {1, 2, 3});
    // With false the local values are kept as they are, and for a root they are also the world
    // values.
    b->transform().SetParent(nullptr, false);
    ExpectNear(b->transform().position(), b->transform().localPosition());
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    struct Case {
        glm::vec3 in;
    } cases[] = {{{0, 0, 0}}, {{10, 20, 30}}, {{0, 270, 0}}, {{45, 0, 90}}, {{350, 5, 180}}};
    auto* o = SceneObject::Create("o");
    for (auto& c : cases) {
        o->transform().SetLocalEulerAngles(c.in);
        glm::quat q1 = o->transform().localRotation();
        // The angles read back may be another triple for the same turn, so the rotations are
        // compared and not the numbers.
        o->transform().SetLocalEulerAngles(o->transform().localEulerAngles());
        glm::quat q2 = o->transform().localRotation();
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-5f) << c.in.x << "," << c.in.y << "," << c.in.z;
    }
    o->transform().SetLocalEulerAngles({0, 0, 30});
    EXPECT_NEAR(o->transform().localEulerAngles().z, 30, 1e-3f);
}

TEST_F(TransformTest, SiblingOrderAndFind) {
    auto* p = SceneObject::Create("p");
    auto* a = SceneObject::Create("a", &p->transform());
    auto* b = SceneObject::Create("b", &p->transform());
    auto* deep = SceneObject::Create("deep", &b->transform());
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(p->transform().GetChild(0), &b->transform());
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(p->transform().Find("b/deep"), &deep->transform());
    // A bare name is also found below the direct children, here a grandchild.
    EXPECT_EQ(p->transform().Find("deep"), &deep->transform());
    // A path is followed step by step: "deep" exists under b, but not under a.
    EXPECT_EQ(p->transform().Find("a/deep"), nullptr);
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
    LogCapture log;
    auto* p = SceneObject::Create("p");
    auto* c = SceneObject::Create("c", &p->transform());
    // Accepting this would close a ring, p under c under p, and a walk up the parents would not
    // end.
    p->transform().SetParent(&c->transform());
    EXPECT_EQ(p->transform().parent(), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "own descendant"));
}

TEST_F(TransformTest, LookAtFacesTarget) {
    auto* o = SceneObject::Create("o");
    o->transform().SetPosition({1, 0, 1});
    o->transform().LookAt({1, 0, 5});
    ExpectNear(o->transform().forward(), {0, 0, 1});
    // From (1, 0, 1) the target lies 4 units along -x; forward comes back with length 1.
    o->transform().LookAt({-3, 0, 1});
    ExpectNear(o->transform().forward(), {-1, 0, 0});
}

}  // namespace
