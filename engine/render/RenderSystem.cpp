/*
 * Runs the render phase and keeps its state per engine. RenderFrame has Build refill one kept
 * RenderList, first the view from camera, light and atmosphere, then the renderers' instances,
 * then the overlays, and passes it to the backend. A NullRenderer, which only counts, serves until
 * SetBackend puts another in its place. RegisterRenderTypes stands apart from the frame: it ties
 * asset loaders and component fields to their registry names.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/LiveList.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Registry.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

Light* Light::main() {
    auto& lights = LiveList<Light>::All();
    return lights.empty() ? nullptr : lights.front();
}

// Ambient is a shared setting written at this moment, so with several lights the last one enabled
// decides it, and OnDisable leaves the value in place.
void Light::OnEnable() {
    RenderSettings::ambientLight = ambient;
    LiveList<Light>::Add(this);
}

void Light::OnDisable() { LiveList<Light>::Remove(this); }

// Triangles cover the 3D batches only: 100 instances of a 12-triangle cube add 1200, while UI
// commands show up just in drawCalls.
void NullRenderer::Draw(const RenderList& list) {
    stats_ = {};
    stats_.batches = list.batchCount();
    stats_.drawCalls = list.drawCalls();
    stats_.instances = list.instanceCount();
    for (int i = 0; i < list.batchCount(); ++i)
        stats_.triangles += list.batch(i).instances.size() * (list.batch(i).mesh->triangles.size() / 3);
}

namespace {
// backend holds an object from the start, and overlay ids begin at 1, so 0 is free to mean no
// overlay.
struct Frame : EngineState {
    std::unique_ptr<RenderBackend> backend = std::make_unique<NullRenderer>();
    std::vector<std::pair<int, std::function<void(RenderList&)>>> overlays;
    int nextOverlay = 1;
    RenderList list;
};
Frame& S() { return State<Frame>(); }
}  // namespace

void RenderSystem::Install(Engine& engine) {
    CameraBrain::Install(engine);
    engine.AddHook(Phase::Render, [](float) { RenderFrame(); });
}

// Null selects a NullRenderer, so backend() and RenderFrame can dereference without a check. The
// previous backend is destroyed here, which ends any reference backend() gave out.
void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    S().backend = backend ? std::move(backend) : std::make_unique<NullRenderer>();
}

RenderBackend& RenderSystem::backend() { return *S().backend; }

// Ids count up and are not reused after a removal, so an old id cannot remove a source registered
// later.
int RenderSystem::AddOverlaySource(std::function<void(RenderList&)> source) {
    int id = S().nextOverlay++;
    S().overlays.emplace_back(id, std::move(source));
    return id;
}

// Erasing moves the later entries down, which keeps the drawing order. An unknown id does nothing.
void RenderSystem::RemoveOverlaySource(int id) {
    auto& o = S().overlays;
    for (size_t i = 0; i < o.size(); ++i)
        if (o[i].first == id) {
            o.erase(o.begin() + long(i));
            return;
        }
}

void RenderSystem::Build(RenderList& list) {
    list.Clear();
    RenderView& v = list.view;
    // Clear leaves the view alone, so it is reset here; otherwise the last frame's camera or fog
    // would linger once its source is gone.
    v = RenderView{};
    v.width = Screen::width;
    v.height = Screen::height;
    v.ambient = RenderSettings::ambientLight;
    v.skyColor = v.groundColor = v.ambient;
    if (Camera* cam = Camera::main()) {
        v.hasCamera = true;
        v.view = cam->worldToCameraMatrix();
        v.projection = cam->projectionMatrix();
        v.position = cam->transform().position();
        v.clearColor = cam->backgroundColor;
    }
    // Only the front light of the live list is considered. If it is not active, lightColor stays
    // black and no other light takes its place.
    if (Engine::Exists())
        if (Light* light = Light::main(); light && light->isActiveAndEnabled()) {
            v.lightDirection = light->transform().forward();
            v.lightColor = light->color * light->intensity;
        }
    if (Engine::Exists())
        if (Atmosphere* a = Atmosphere::main()) {
            v.skyColor = a->skyColor;
            v.groundColor = a->groundColor;
            v.rimColor = a->rimColor;
            v.fogColor = a->fog.color;
            v.fogStart = a->fog.start;
            v.fogEnd = a->fog.end;
        }
    // Comes after the view is filled, so Collect can read the finished list.view. Without a camera
    // the world is skipped, but the overlays below still run, so a screen with only UI still
    // draws.
    if (v.hasCamera)
        for (Renderer* r : Renderer::all())
            if (r->isActiveAndEnabled()) r->Collect(list);
    // A source must not add or remove sources while it runs, as changing the vector would
    // invalidate this loop's iterators.
    for (auto& [id, source] : S().overlays) source(list);
}

const RenderList& RenderSystem::lastList() { return S().list; }

// With drawFrames off the list is not touched, so lastList() still returns the last one built.
void RenderSystem::RenderFrame() {
    if (!State<RenderState>().drawFrames) return;
    Build(S().list);
    S().backend->Draw(S().list);
}

// The strings are the registry's names and need not match the members: "material" maps to
// sharedMaterial. Renaming a member is harmless, but changing a string breaks data that uses the
// old name.
void RegisterRenderTypes() {
    Assets::SetLoader<Mesh>([](const std::string& name) { return Primitives::Named(name); });
    Assets::SetLoader<Sprite>([](const std::string& name) { return Sprite::Named(name); });
    // A failed load logs its reason here and still hands the empty result back to the caller.
    Assets::SetLoader<Material>([](const std::string& name) {
        std::string why;
        auto m = Material::Load(name, &why);
        if (!m) Log::Warning(why);
        return m;
    });
    RegisterRecord<Material>("Material")
        .Field("name", &Material::name)
        .Field("color", &Material::color)
        .Field("emissionColor", &Material::emissionColor)
        .Field("transparent", &Material::transparent)
        .Field("unlit", &Material::unlit);
    RegisterComponent<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh);
    RegisterComponent<MeshRenderer>("MeshRenderer").Field("material", &MeshRenderer::sharedMaterial);
    RegisterComponent<SpriteRenderer>("SpriteRenderer")
        .Field("material", &SpriteRenderer::sharedMaterial)
        .Field("color", &SpriteRenderer::color)
        .Field("sprite", &SpriteRenderer::sprite);
    RegisterComponent<LineRenderer>("LineRenderer")
        .Field("material", &LineRenderer::sharedMaterial)
        .Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("widthCurve", &LineRenderer::widthCurve)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor);
    RegisterComponent<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambient", &Light::ambient);
    // Fog is registered as a record, not a component, because it exists as the value of
    // Atmosphere's fog field below.
    RegisterRecord<Fog>("Fog").Field("color", &Fog::color).Field("start", &Fog::start).Field("end", &Fog::end);
    RegisterComponent<Atmosphere>("Atmosphere")
        .Field("skyColor", &Atmosphere::skyColor)
        .Field("groundColor", &Atmosphere::groundColor)
        .Field("rimColor", &Atmosphere::rimColor)
        .Field("fog", &Atmosphere::fog);
    RegisterComponent<BlobShadow>("BlobShadow")
        .Field("size", &BlobShadow::size)
        .Field("center", &BlobShadow::center)
        .Field("opacity", &BlobShadow::opacity)
        .Field("caster", &BlobShadow::caster);
    RegisterComponent<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
    RegisterComponent<CameraOffset>("CameraOffset").Field("offset", &CameraOffset::offset);
    RegisterComponent<VirtualCamera>("VirtualCamera")
        .Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("fieldOfView", &VirtualCamera::fieldOfView);
    RegisterComponent<CameraBrain>("CameraBrain")
        .Field("blendTime", &CameraBrain::blendTime)
        .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

}  // namespace engine
