/*
 * Checks the render layer on the CPU, from camera maths and mesh building through material copies
 * and batching to what a whole frame submits, without opening a window. Scene tests share a
 * fixture that builds an engine with a fixed screen size. They create objects, then either step
 * the engine or call RenderSystem::Build, and read the resulting batches, view settings or backend
 * counts. Screen size and the drawFrames switch are static, so they outlive a single test's
 * engine. SetUp resets the size for each fixture test, while a test that turns drawing off has to
 * turn it back on itself.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// GoogleTest makes a new fixture, and so a new engine, for each test. The portrait size puts the
// screen centre at (270, 480), which the axis test relies on.
class RenderScene : public ::testing::Test {
protected:
    Engine eng;
    void SetUp() override {
        Screen::width = 540;
        Screen::height = 960;
        RenderSystem::Install(eng);
    }
    // Angles are in degrees. The camera belongs to its scene object, so callers keep only a plain
    // pointer.
    Camera* MakeCamera(glm::vec3 pos, glm::vec3 euler) {
        SceneObject* o = SceneObject::Create("Camera");
        o->transform().SetPosition(pos);
        o->transform().SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

// WorldToScreenPoint returns depth in z, and ScreenToWorldPoint needs that depth to find the same
// point again, so the whole vector is passed back.
TEST_F(RenderScene, WorldScreenRoundTrip) {
    Camera* cam = MakeCamera({1, 8, -10}, {35, 10, 0});
    ASSERT_EQ(Camera::main(), cam);
    glm::vec3 points[] = {{0, 0, 0}, {3, 1, 2}, {-4, 0.5f, 6}, {0, 0, 40}};
    for (glm::vec3 p : points) {
        glm::vec3 s = cam->WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0) << "in front";
        glm::vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f) << p.x << "," << p.y << "," << p.z;
        // The ray gets only the pixel, without depth. The point must lie along it, so the unit
        // vector from the ray's origin to the point and the ray's direction have a dot product of
        // 1.
        Ray r = cam->ScreenPointToRay(glm::vec2(s));
        glm::vec3 toP = glm::normalize(p - r.origin);
        EXPECT_NEAR(glm::dot(toP, r.direction), 1, 1e-5f);
    }
}

TEST_F(RenderScene, ScreenAxesFollowTheCamera) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // The screen centre is straight ahead; +x world (camera right) is right, +y up, origin bottom-left.
    glm::vec3 ahead = cam->WorldToScreenPoint({0, 0, 5});
    // Half of 540 by 960. The z of 5 below is the distance ahead in world units, not a normalised
    // depth.
    EXPECT_NEAR(ahead.x, 270, 1e-3f);
    EXPECT_NEAR(ahead.y, 480, 1e-3f);
    EXPECT_NEAR(ahead.z, 5, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 5}).x, 270);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 5}).y, 480);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);  // behind
    Ray r = cam->ScreenPointToRay({270, 480});
    EXPECT_NEAR(glm::distance(r.direction, glm::vec3(0, 0, 1)), 0, 1e-5f);
}

// Projections are cached between calls; each input they were made from must rebuild them.
TEST_F(RenderScene, ProjectionFollowsEveryInput) {
    // The camera hangs under a rig so that the first change moves it in the world without touching
    // its own transform. A cache that watched only the camera's local values would miss that.
    SceneObject* rig = SceneObject::Create("Rig");
    rig->transform().SetPosition({0, 5, -10});
    Camera* cam = MakeCamera({0, 0, 0}, {20, 0, 0});
    cam->transform().SetParent(&rig->transform(), false);
    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"parent moved", [&] { rig->transform().SetPosition({3, 6, -12}); }},
        {"field of view", [&] { cam->fieldOfView = 40; }},
        {"near plane", [&] { cam->nearClipPlane = 2; }},
        {"far plane", [&] { cam->farClipPlane = 50; }},
        {"screen size", [&] { Screen::width = 720; }},
    };
    const glm::vec3 p{2, 1, 8};
    for (auto& c : changes) {
        // Fills the cache from the old inputs. Without this call the later one might be the first
        // to compute anything, and a missed rebuild would go unseen.
        cam->WorldToScreenPoint(p);
        c.apply();
        // The reference camera has no earlier projection to reuse. It has no parent, so it takes
        // the world pose. The changes add up from row to row, so the fields are copied each time:
        // by the last row they are 40, 2 and 50.
        Camera* fresh = MakeCamera(cam->transform().position(), cam->transform().eulerAngles());
        fresh->fieldOfView = cam->fieldOfView;
        fresh->nearClipPlane = cam->nearClipPlane;
        fresh->farClipPlane = cam->farClipPlane;
        EXPECT_NEAR(glm::distance(cam->WorldToScreenPoint(p), fresh->WorldToScreenPoint(p)), 0, 1e-3f) << c.what;
        // The near and far planes affect neither the pixel position nor the distance in z, so a
        // stale projection after those two changes shows only in the matrix. It is compared column
        // by column.
        glm::mat4 a = cam->projectionMatrix(), b = fresh->projectionMatrix();
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(glm::distance(a[k], b[k]), 0, 1e-6f) << c.what;
    }
}

// Two renderers start on one material. Asking one of them for its own copy must change neither the
// shared material nor what the other renderer draws with.
TEST(Material, InstanceLeavesSharedMaterialAlone) {
    Engine eng;
    auto shared = std::make_shared<Material>();
    shared->name = "Team";
    shared->color = Color::red();
    SceneObject* o = SceneObject::Create("A");
    auto* a = o->AddComponent<MeshRenderer>();
    auto* b = SceneObject::Create("B")->AddComponent<MeshRenderer>();
    a->SetMaterial(shared);
    b->SetMaterial(shared);

    Material* own = a->material();
    own->SetColor("_Color", Color::green());
    own->SetColor("_EmissionColor", Color::blue());
    EXPECT_EQ(shared->color, Color::red());
    EXPECT_EQ(shared->emissionColor, Color(0, 0, 0, 0));
    EXPECT_EQ(b->sharedMaterial, shared);
    EXPECT_EQ(a->sharedMaterial.get(), own);  // the copy is what it draws with now
    EXPECT_EQ(a->material(), own);            // one copy per renderer, not one per call
    EXPECT_EQ(own->name, "Team (Instance)");

    // Keeps the first copy alive after the renderer lets go of it. Otherwise the new copy could be
    // allocated at the same address and the pointer comparison below would prove nothing.
    auto keep = a->sharedMaterial;
    a->SetMaterial(shared);  // back to the shared one; a later material() copies afresh
    EXPECT_NE(a->material(), keep.get());
    // Red rather than green: the new copy starts from the shared material, not from the earlier
    // edited copy.
    EXPECT_EQ(a->material()->color, Color::red());
}

// A batch is decided by mesh and by whether the material is transparent. Colour does not split it,
// even when it comes from different Material objects.
TEST(RenderList, IdenticalObjectsShareOneBatch) {
    auto capsule = Primitives::Capsule();
    auto box = Primitives::Box();
    Material opaque, tinted, glass;
    tinted.color = Color::blue();
    glass.transparent = true;
    RenderList list;
    // Even i takes the tinted material, so instance 0 is the blue one checked below.
    for (int i = 0; i < 100; ++i) list.Submit(*capsule, i % 2 ? opaque : tinted, glm::mat4(1));
    EXPECT_EQ(list.batchCount(), 1);  // colour differences ride along per instance
    list.Submit(*box, opaque, glm::mat4(1));
    list.Submit(*capsule, glass, glm::mat4(1));
    // Opaque capsules, the opaque box and the transparent capsule make three batches, holding 100
    // + 1 + 1 instances.
    EXPECT_EQ(list.batchCount(), 3);
    EXPECT_EQ(list.instanceCount(), 102u);
    EXPECT_EQ(list.batch(0).instances[0].color, Color::blue().vec());
    list.Clear();
    EXPECT_EQ(list.batchCount(), 0);
    EXPECT_EQ(list.drawCalls(), 0);
}

TEST(Mesh, NormalsBoundsAndCombine) {
    auto plane = Primitives::Plane(2, 4, 3);
    // Emptied first so that the normals checked below can only come from the recalculation.
    plane->normals.clear();
    plane->RecalculateNormals();
    for (auto& n : plane->normals) EXPECT_NEAR(glm::distance(n, glm::vec3(0, 1, 0)), 0, 1e-5f);
    EXPECT_EQ(plane->bounds.size(), glm::vec3(2, 0, 4));

    auto box = Primitives::Box({2, 2, 2});
    glm::mat4 moved = glm::translate(glm::mat4(1), {10, 0, 0});
    auto both = CombineMeshes({{box, glm::mat4(1)}, {box, moved}});
    EXPECT_EQ(both->vertices.size(), box->vertices.size() * 2);
    EXPECT_EQ(both->triangles.size(), box->triangles.size() * 2);
    EXPECT_TRUE(both->Validate());
    // The second box's indices are shifted by the first box's vertex count, so its triangles point
    // at its own vertices in the joined array.
    EXPECT_EQ(both->triangles[box->triangles.size()], box->triangles[0] + box->vertices.size());
    EXPECT_EQ(both->bounds.min(), glm::vec3(-1, -1, -1));
    // A box of size 2 spans -1 to 1. Moved by 10 it spans 9 to 11, so the union runs from -1 to 11
    // in x.
    EXPECT_EQ(both->bounds.max(), glm::vec3(11, 1, 1));

    Mesh broken;
    broken.vertices = {{0, 0, 0}};
    // There is one vertex, so 0 is the only valid index and 5 is the one the message must name.
    broken.triangles = {0, 0, 5};
    std::string why;
    EXPECT_FALSE(broken.Validate(&why));
    EXPECT_NE(why.find("index 5"), std::string::npos);
    broken.RecalculateNormals();  // skips the bad triangle instead of reading past the array
    EXPECT_EQ(broken.normals.size(), 1u);
}

// Normals worked out from the winding must agree with the ones each primitive was built with, or
// a mesh combined from them without normals is lit from inside.
TEST(Mesh, PrimitivesWindTowardsTheirNormals) {
    for (const char* name : {"Cube", "Plane", "Quad", "Sphere", "Capsule", "Cylinder", "Cone"}) {
        const Mesh& m = *Primitives::Named(name);
        int against = 0;
        for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            uint32_t a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
            // The cross product of two edges points to the side the winding faces, and its length
            // is twice the triangle's area, so a near-zero length means a degenerate triangle.
            glm::vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
            if (glm::length(face) < 1e-6f) continue;  // the poles' slivers have no winding
            // Counts the triangle when its face points away from, or at right angles to, the sum
            // of its corner normals. The sum is used because corner normals on curved shapes
            // differ from the face's.
            against += glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) <= 0;
        }
        EXPECT_EQ(against, 0) << name;
        // Recalculated on a copy, so the mesh's built-in normals stay available for the
        // comparison.
        Mesh copy = m;
        copy.RecalculateNormals();
        size_t mid = m.vertices.size() / 2;  // away from any pole
        EXPECT_GT(glm::dot(copy.normals[mid], m.normals[mid]), 0) << name;
    }
}

TEST(Mesh, PrimitivesAreClosedAndSized) {
    struct Case {
        const char* name;
        glm::vec3 size;
    } cases[] = {{"Cube", {1, 1, 1}}, {"Sphere", {1, 1, 1}}, {"Capsule", {1, 2, 1}}, {"Cylinder", {1, 2, 1}}, {"Cone", {1, 1, 1}}};
    for (auto& c : cases) {
        auto m = Primitives::Named(c.name);
        ASSERT_TRUE(m) << c.name;
        EXPECT_TRUE(m->Validate()) << c.name;
        EXPECT_NEAR(glm::distance(m->bounds.size(), c.size), 0, 1e-3f) << c.name;
    }
    // An unknown name gives null, not a default shape, so callers must check the result.
    EXPECT_EQ(Primitives::Named("Teapot"), nullptr);
}

// Fifty objects with one mesh and one material cost one draw call. The units reach x = 49, far to
// the side of the camera at x = 0, and are still counted as instances.
TEST_F(RenderScene, NullRendererCountsBatchesNotObjects) {
    MakeCamera({0, 5, -10}, {20, 0, 0});
    auto mesh = Primitives::Named("Capsule");
    auto mat = std::make_shared<Material>();
    for (int i = 0; i < 50; ++i) {
        SceneObject* o = SceneObject::Create("Unit");
        o->transform().SetPosition({float(i), 0, 0});
        o->AddComponent<MeshFilter>()->mesh = mesh;
        o->AddComponent<MeshRenderer>()->SetMaterial(mat);
    }
    eng.Step(1.0f / 60);
    EXPECT_EQ(RenderSystem::backend().stats().drawCalls, 1);
    EXPECT_EQ(RenderSystem::backend().stats().instances, 50u);
}

// Covers the three states of the brain: taking its first camera, following it, and blending to
// another. The blend lasts 1 second, so the step lengths below decide where in it each check
// falls.
TEST_F(RenderScene, BrainFollowsHighestPriorityAndBlendsOnSwitch) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    auto* brain = cam->sceneObject().AddComponent<CameraBrain>();
    brain->blendTime = 1;
    SceneObject* target = SceneObject::Create("Target");
    target->transform().SetPosition({5, 0, 5});

    SceneObject* nearObj = SceneObject::Create("Near");
    auto* nearCam = nearObj->AddComponent<VirtualCamera>();
    nearCam->follow = &target->transform();
    nearCam->followOffset = {0, 2, -3};
    auto* offset = nearObj->AddComponent<CameraOffset>();
    offset->offset = {0, 1, 0};
    SceneObject* farObj = SceneObject::Create("Far");
    farObj->transform().SetPosition({0, 50, 0});
    auto* farCam = farObj->AddComponent<VirtualCamera>();
    // Below the default priority that the near camera keeps, so the near one is chosen first.
    farCam->priority = 5;

    eng.Step(0.1f);  // the first live camera is taken without a blend
    EXPECT_EQ(brain->activeVirtualCamera(), nearCam);
    // Target (5, 0, 5) plus follow offset (0, 2, -3) plus the extra offset (0, 1, 0).
    EXPECT_NEAR(glm::distance(cam->transform().position(), glm::vec3(5, 3, 2)), 0, 1e-4f);

    target->transform().SetPosition({6, 0, 5});
    offset->offset = {0, 4, 0};
    eng.Step(0.1f);
    // The active camera has not changed, so the move shows at once, without a blend. The extra
    // offset replaces the old one: y is 2 + 4 = 6, where adding them up would give 7.
    EXPECT_NEAR(glm::distance(cam->transform().position(), glm::vec3(6, 6, 2)), 0, 1e-4f);

    farCam->priority = 20;
    eng.Step(0.5f);  // half way through the blend: between the two poses
    EXPECT_EQ(brain->activeVirtualCamera(), farCam);
    EXPECT_TRUE(brain->isBlending());
    float y = cam->transform().position().y;
    EXPECT_GT(y, 6);
    EXPECT_LT(y, 50);
    // 0.5 + 0.6 seconds is past the blend time of 1, so the pose must land exactly on the far
    // camera, which follows nothing and stays at its own position.
    eng.Step(0.6f);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(glm::distance(cam->transform().position(), glm::vec3(0, 50, 0)), 0, 1e-4f);
}

// Shadows of a whole crowd are one decal batch; a caster that is gone, hidden or high in the air
// takes its shadow with it.
TEST_F(RenderScene, BlobShadowsShareOneBatchAndFollowTheirCasters) {
    MakeCamera({0, 30, -40}, {35, 0, 0});
    std::vector<MeshRenderer*> bodies;
    for (int i = 0; i < 100; ++i) {
        SceneObject* unit = SceneObject::Create("Unit");
        unit->transform().SetPosition({float(i % 10) * 3, 0, float(i / 10) * 3});
        SceneObject* body = SceneObject::Create("Body", &unit->transform());
        body->AddComponent<MeshFilter>()->mesh = Primitives::Named("Capsule");
        bodies.push_back(body->AddComponent<MeshRenderer>());
        auto* shadow = SceneObject::Create("Shadow", &unit->transform())->AddComponent<BlobShadow>();
        shadow->caster = bodies.back();
    }
    RenderList list;
    // Rebuilds the list on every call. The pointer it returns is into that list, so it must be
    // fetched again after the scene changes.
    auto shadowBatch = [&]() -> const RenderBatch* {
        RenderSystem::Build(list);
        for (int i = 0; i < list.batchCount(); ++i)
            if (list.batch(i).decal) return &list.batch(i);
        return nullptr;
    };
    const RenderBatch* b = shadowBatch();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->instances.size(), 100u);
    EXPECT_TRUE(b->transparent);
    EXPECT_EQ(list.batchCount(), 2);  // bodies and shadows

    bodies[0]->SetEnabled(false);
    // Only the body goes. Its unit and the shadow object stay, so this is a live shadow whose
    // caster has vanished. The zero-length step below lets the removal take effect without
    // advancing time.
    Destroy(&bodies[1]->sceneObject());
    eng.Step(0);
    bodies[2]->transform().SetLocalPosition({0, 2, 0});     // a little up: fainter
    bodies[3]->transform().SetLocalPosition({0, 100, 0});   // far up: none
    b = shadowBatch();
    ASSERT_NE(b, nullptr);
    // Three of the hundred are gone: the hidden, the destroyed and the very high one. The body
    // raised by 2 still casts.
    ASSERT_EQ(b->instances.size(), 97u);
    float faint = 1;
    // Opacity travels in the instance colour's w, so the smallest value belongs to the raised
    // body's shadow.
    for (const auto& inst : b->instances) faint = std::min(faint, inst.color.w);
    EXPECT_LT(faint, BlobShadow{}.opacity);
    EXPECT_GT(faint, 0);
}

// A shadow lies flat, facing up, its size in metres along the object's heading and to its right,
// whatever the object's pitch, roll or scale; one facing straight down keeps the unturned heading.
TEST_F(RenderScene, BlobShadowLiesFlatAlongTheHeading) {
    // The last case pitches by 90 degrees, which leaves no horizontal forward direction to take a
    // heading from. Its expected heading is therefore 0, not the 30 in its y angle.
    struct Case {
        glm::vec3 euler;
        float heading;  // degrees about y, 0 along +z
    } cases[] = {{{0, 0, 0}, 0}, {{0, 90, 0}, 90}, {{0, 200, 0}, 200}, {{30, -45, 20}, -45}, {{90, 30, 0}, 0}};
    for (const Case& c : cases) {
        SceneObject* unit = SceneObject::Create("Unit");
        unit->transform().SetPosition({4, 1, -2});
        unit->transform().SetEulerAngles(c.euler);
        // The shadow's size is in metres, so this scale must not triple it.
        unit->transform().SetLocalScale({3, 3, 3});
        auto* shadow = unit->AddComponent<BlobShadow>();
        shadow->size = {2, 3};
        RenderList list;
        shadow->Collect(list);
        ASSERT_EQ(list.instanceCount(), 1u);
        const glm::mat4& m = list.batch(0).instances[0].model;
        float a = glm::radians(c.heading);
        // Heading 90 gives forward (1, 0, 0) and right (0, 0, -1).
        glm::vec3 fwd(std::sin(a), 0, std::cos(a)), right(fwd.z, 0, -fwd.x);
        glm::vec3 corner(m * glm::vec4(0.5f, 0.5f, 0, 1));  // the quad's front right corner
        // Half of the size (2, 3) each way from the centre. For heading 0 the corner is (5, 1,
        // -0.5).
        glm::vec3 expect = glm::vec3(4, 1, -2) + right * 1.0f + fwd * 1.5f;
        EXPECT_LT(glm::distance(corner, expect), 0.06f) << c.heading;  // lifted a little
        EXPECT_NEAR(corner.y, 1, 0.06f);
        // With w = 0 only direction and scale apply, not position. The result must be a unit
        // vector pointing straight up.
        glm::vec3 facing(m * glm::vec4(0, 0, -1, 0));  // the quad faces -z
        EXPECT_LT(glm::distance(facing, glm::vec3(0, 1, 0)), 1e-5f) << c.heading;
        Destroy(unit);
        eng.Step(0);
    }
}

// Light and air reach the frame from the first live Atmosphere; without one the frame is lit as
// before it existed (flat ambient, no rim, no fog).
TEST_F(RenderScene, AtmosphereReachesTheViewAndItsAbsenceChangesNothing) {
    MakeCamera({0, 30, -40}, {35, 0, 0});
    RenderList list;
    RenderSystem::Build(list);
    EXPECT_EQ(list.view.skyColor, list.view.ambient);
    EXPECT_EQ(list.view.groundColor, list.view.ambient);
    EXPECT_EQ(list.view.fogEnd, 0);
    EXPECT_EQ(list.view.rimColor, Color(0, 0, 0, 1));
    // The type must be registered before the object is built, since the JSON names its component
    // by string.
    RegisterRenderTypes();
    BuildObject(nlohmann::json::parse(R"({"name": "Level", "components": [{"type": "Atmosphere",
        "skyColor": "#FF0000", "groundColor": "#00FF00", "rimColor": "#0000FF",
        "fog": {"color": "#FFFFFF", "start": 10, "end": 50}}]})"), "Level.json", nullptr);
    // The same list is built again, so the values from the build without an Atmosphere must be
    // replaced.
    RenderSystem::Build(list);
    EXPECT_EQ(list.view.skyColor, Color::red());
    EXPECT_EQ(list.view.groundColor, Color(0, 1, 0, 1));
    EXPECT_EQ(list.view.rimColor, Color::blue());
    EXPECT_EQ(list.view.fogStart, 10);
    EXPECT_EQ(list.view.fogEnd, 50);
}

// An end equal to the start is refused, as with 80 and 80, except when both are 0, which means no
// fog. Each error must give the cause, the file and the field.
TEST(Atmosphere, BadFogIsALoadErrorNamingTheField) {
    Engine eng;
    RegisterRenderTypes();
    struct Case {
        const char* fog;
        const char* expect;  // empty: loads
    } cases[] = {
        {R"({"start": -5, "end": 100})", "fog start -5"},
        {R"({"start": 80, "end": 80})", "not beyond its start"},
        {R"({"start": 90, "end": 40})", "not beyond its start"},
        {R"({"start": 0, "end": 0})", ""},  // no fog
        {R"({"end": 500})", ""},            // start keeps its default
        {R"({"far": 10})", "unknown field"},
        {R"({"color": "#GG0000"})", "fog.color"},
    };
    for (const Case& c : cases) {
        std::string doc = std::string(R"({"name": "Air", "components": [{"type": "Atmosphere", "fog": )") + c.fog + "}]}";
        // Stays empty when nothing is thrown. A case that should fail but loads is then caught
        // below, because its expected text is not found in an empty string.
        std::string error;
        try {
            BuildObject(nlohmann::json::parse(doc), "Level.json", nullptr);
        } catch (const LoadError& e) {
            error = e.what();
        }
        if (!*c.expect) {
            EXPECT_EQ(error, "") << c.fog;
            continue;
        }
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.fog << " gave: " << error;
        EXPECT_NE(error.find("Level.json"), std::string::npos) << error;
        EXPECT_NE(error.find("fog"), std::string::npos) << error;
    }
}

// A run that draws no frames builds no list: shadows and the air cost nothing there.
TEST_F(RenderScene, NoFramesNoWork) {
    // The shadows have no caster set and still draw, and the scene has no meshes, so the list
    // holds exactly these ten once drawing is on.
    MakeCamera({0, 30, -40}, {35, 0, 0});
    for (int i = 0; i < 10; ++i) SceneObject::Create("Unit")->AddComponent<BlobShadow>();
    RenderSystem::drawFrames = false;
    eng.Step(1 / 60.0f);
    EXPECT_EQ(RenderSystem::lastList().batchCount(), 0);
    // Also restores the static switch, which would otherwise stay off for later tests in the same
    // process.
    RenderSystem::drawFrames = true;
    eng.Step(1 / 60.0f);
    EXPECT_EQ(RenderSystem::lastList().instanceCount(), 10u);
}

}  // namespace
