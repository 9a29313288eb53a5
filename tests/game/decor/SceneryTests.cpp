/*
 * Checks the scenery components that pick something at random or turn an object: one shown
 * alternative, a random heading and material, a steady spin, and a group of clouds. The tests
 * build objects by hand, set the component's fields and then call Step, since the random choices
 * are made in the first frame and not when the component is added. Random results are checked by
 * their range, and over many rounds by whether the possible outcomes occur.
 */
#include <cmath>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "DecorWorld.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/MeshRenderer.h"
#include "game/decor/CloudContainer.h"
#include "game/decor/RandomRenderer.h"
#include "game/decor/RandomRotation.h"
#include "game/decor/Rotate.h"

namespace decor_test {
namespace {

class SceneryTest : public DecorWorld {};

TEST_F(SceneryTest, RandomRendererShowsExactlyOneAlternative) {
    std::set<int> shown;
    // With equal chances, a given alternative stays unseen in 30 rounds about 5 times in a million
    // (2/3 to the power 30), and the fixture's fixed seed makes the run repeatable.
    for (int round = 0; round < 30; ++round) {
        SceneObject* o = SceneObject::Create("Choice");
        auto* choice = o->AddComponent<RandomRenderer>();
        std::vector<SceneObject*> alts;
        for (int i = 0; i < 3; ++i) {
            alts.push_back(SceneObject::Create("Alt", &o->transform()));
            choice->renderers.push_back(alts.back());
        }
        Step();
        int active = 0;
        for (int i = 0; i < 3; ++i)
            if (alts[size_t(i)]->activeSelf()) {
                ++active;
                shown.insert(i);
            }
        EXPECT_EQ(active, 1);
    }
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(SceneryTest, RandomRotationTurnsAboutUpAndDrawsAMaterialPerActiveRenderer) {
    std::vector<std::shared_ptr<Material>> mats = {std::make_shared<Material>(), std::make_shared<Material>()};
    SceneObject* o = SceneObject::Create("Prop");
    SceneObject* model = SceneObject::Create("Model", &o->transform());
    // Tilted beforehand, so that the zero x and z below show that the tilt is replaced and not
    // kept.
    model->transform().SetEulerAngles({30, 0, 10});
    SceneObject* a = SceneObject::Create("A", &model->transform());
    SceneObject* b = SceneObject::Create("B", &a->transform());
    SceneObject* hidden = SceneObject::Create("Hidden", &model->transform());
    auto untouched = std::make_shared<Material>();
    // All four start with the same material, so a renderer that was passed over can be told from
    // one that drew. B sits under A, which makes the search go deeper than direct children.
    for (SceneObject* r : {model, a, b, hidden}) r->AddComponent<MeshRenderer>()->sharedMaterial = untouched;
    // Must be inactive before the first frame, when the materials are drawn.
    hidden->SetActive(false);
    auto* rot = o->AddComponent<RandomRotation>();
    rot->rotationParent = model;
    rot->materials = mats;
    Step();

    glm::vec3 e = model->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    // Adding 360 to a negative angle leaves a whole degree whole, so the rounding check holds for
    // both signs.
    float k = e.y < 0 ? e.y + 360 : e.y;
    EXPECT_NEAR(k, std::round(k), 1e-2f);  // whole degrees
    for (SceneObject* r : {model, a, b}) {
        auto m = r->GetComponent<MeshRenderer>()->sharedMaterial;
        EXPECT_TRUE(m == mats[0] || m == mats[1]) << r->name;
    }
    EXPECT_EQ(hidden->GetComponent<MeshRenderer>()->sharedMaterial, untouched);
}

TEST_F(SceneryTest, RotateSpinsAboutItsOwnAxesWithGameTime) {
    SceneObject* o = SceneObject::Create("Blades");
    // A quarter turn about y takes the object's z axis away from the world's, so a spin about the
    // wrong one would fail.
    o->transform().SetEulerAngles({0, 90, 0});
    auto* spin = o->AddComponent<Rotate>();
    spin->eulerAngles = {0, 0, 30};
    spin->speed = 2;
    Time::timeScale = 0.5f;
    Step(20);  // 1 s of real time, half a second of game time: 30 degrees about the object's own z
    // The spin stands on the right of the product to act about the object's own axes; on the left
    // it would turn about the world's z. Its size is 30 degrees x speed 2 x 0.5 s = 30.
    glm::quat want = glm::quat(glm::radians(glm::vec3(0, 90, 0))) * glm::quat(glm::radians(glm::vec3(0, 0, 30)));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(glm::dot(o->transform().rotation(), want)), 1, 1e-4f);
}

class CloudTest : public DecorWorld {
protected:
    // The corners are children of the container and are counted by childCount too. The template
    // holds nothing but a name, by which the tests find the clouds.
    CloudContainer* Container() {
        SceneObject* o = SceneObject::Create("Clouds");
        SceneObject* lo = SceneObject::Create("Min", &o->transform());
        SceneObject* hi = SceneObject::Create("Max", &o->transform());
        lo->transform().SetPosition({-100, -40, 30});
        hi->transform().SetPosition({100, -10, 90});  // its depth is not used
        auto* c = o->AddComponent<CloudContainer>();
        c->minXY = &lo->transform();
        c->maxXY = &hi->transform();
        auto shape = std::make_shared<Template>();
        shape->name = "Cloud";
        shape->file = "Cloud.json";
        shape->root = {{"name", "Cloud"}};
        c->cloudTemplates = {TemplateRef{shape}};
        return c;
    }
};

TEST_F(CloudTest, ThreeToNineCloudsEachAFifthWiderThanTall) {
    std::set<int> counts;
    // With seven equally likely counts, one given count is missed in 60 rounds about once in
    // 10,000 runs (6/7 to the power 60).
    for (int round = 0; round < 60; ++round) {
        CloudContainer* c = Container();
        Step();
        const Transform& t = c->transform();
        int clouds = 0;
        for (int i = 0; i < t.childCount(); ++i) {
            const Transform& cl = *t.GetChild(i);
            // Skips the Min and Max corners, which share the parent.
            if (cl.sceneObject().name != "Cloud") continue;
            ++clouds;
            glm::vec3 s = cl.localScale(), p = cl.position();
            EXPECT_FLOAT_EQ(s.x, 1.2f * s.y);
            EXPECT_EQ(s.y, s.z);
            // The range is that of the height; the width is 1.2 times as much, so it runs from 18
            // to 48.
            EXPECT_TRUE(s.y >= 15 && s.y <= 40) << s.y;
            EXPECT_TRUE(p.x >= -100 && p.x <= 100 && p.y >= -40 && p.y <= -10) << p.x << " " << p.y;
            // Depth comes from the Min corner alone, not from a draw between 30 and 90.
            EXPECT_FLOAT_EQ(p.z, 30);
        }
        EXPECT_TRUE(clouds >= 3 && clouds <= 9) << clouds;
        counts.insert(clouds);
        DestroyImmediate(&c->sceneObject());
    }
    EXPECT_TRUE(counts.count(3) && counts.count(9)) << "both ends occur";
}

TEST_F(CloudTest, MissingCornersOrTemplatesMakeNoCloudsAndSaySo) {
    CloudContainer* c = Container();
    // Cleared before the first frame, in which the clouds would be made.
    c->maxXY = nullptr;
    LogCapture log;
    Step();
    EXPECT_EQ(c->transform().childCount(), 2);  // the two corners only
    EXPECT_TRUE(log.Has(LogLevel::Warning, "no clouds"));
}

}  // namespace
}  // namespace decor_test
