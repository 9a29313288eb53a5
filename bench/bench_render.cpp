// Render-list building for crowds of figures (CPU side, null backend), and draw calls per frame
// with the GL backend when a display is available (run under xvfb-run or SDL_VIDEODRIVER=offscreen).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"

using namespace engine;

namespace {

// A placeholder figure: capsule body, sphere head and four capsule limbs, one shared material,
// and the blob shadow every unit has.
void BuildCrowd(int figures) {
    auto capsule = Primitives::Named("Capsule");
    auto sphere = Primitives::Named("Sphere");
    auto mat = std::make_shared<Material>();
    SceneObject* cam = SceneObject::Create("Camera");
    cam->transform().SetPosition({0, 30, -40});
    cam->transform().SetEulerAngles({35, 0, 0});
    cam->AddComponent<Camera>();
    SceneObject::Create("Sun")->AddComponent<Light>();
    // Each call hangs one mesh below a figure, with position and scale relative to it. The mesh
    // pointer is taken by value and moved into the filter, so callers keep their own reference for
    // the next figure; the material is captured by reference and shared by all parts.
    auto part = [&](SceneObject* parent, std::shared_ptr<Mesh> m, glm::vec3 pos, glm::vec3 scale) {
        SceneObject* o = SceneObject::Create("Part", &parent->transform());
        o->transform().SetLocalPosition(pos);
        o->transform().SetLocalScale(scale);
        o->AddComponent<MeshFilter>()->mesh = std::move(m);
        o->AddComponent<MeshRenderer>()->SetMaterial(mat);
    };
    for (int i = 0; i < figures; ++i) {
        SceneObject* f = SceneObject::Create("Figure");
        // Rows of 50, one unit apart: integer division picks the row and the remainder the column.
        // Figure 123 lands at x = 23 - 25 = -2, z = 2; 2000 figures fill 40 rows, z 0 to 39.
        f->transform().SetPosition({float(i % 50) - 25, 0, float(i / 50)});
        part(f, capsule, {0, 1, 0}, {0.4f, 0.5f, 0.4f});
        part(f, sphere, {0, 1.8f, 0}, glm::vec3(0.4f));
        // Both passes add an upper and a lower limb, mirrored by the sign of x. With body and head
        // that makes six mesh parts a figure, so 2000 figures carry 12000 parts besides their
        // shadows.
        for (float side : {-1.0f, 1.0f}) {
            part(f, capsule, {side * 0.3f, 1.1f, 0}, {0.15f, 0.4f, 0.15f});
            part(f, capsule, {side * 0.15f, 0.4f, 0}, {0.15f, 0.45f, 0.15f});
        }
        SceneObject::Create("Shadow", &f->transform())->AddComponent<BlobShadow>()->size = {1.4f, 1.4f};
    }
}

void BM_BuildRenderList(benchmark::State& state) {
    Engine eng;
    Screen::width = 540;
    Screen::height = 960;
    BuildCrowd(int(state.range(0)));
    RenderList list;
    // The scene stays still and the list is made outside the loop, so the time is that of Build
    // alone.
    for (auto _ : state) {
        RenderSystem::Build(list);
        benchmark::DoNotOptimize(list.instanceCount());
    }
    // Drawn once after timing, just to turn the last built list into counts.
    NullRenderer null;
    null.Draw(list);
    state.counters["instances"] = double(null.stats().instances);
    state.counters["drawCalls"] = null.stats().drawCalls;
}
BENCHMARK(BM_BuildRenderList)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Full GL frames; skipped when no GL context can be made.
void BM_GlFrame(benchmark::State& state) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    // SDL applies these attributes to windows and contexts created later, so they must precede
    // both calls below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!ctx) {
        // The window may exist without a context, hence the separate check before it is destroyed.
        state.SkipWithError("no GL ES 3.0 context");
        if (win) SDL_DestroyWindow(win);
        SDL_Quit();
        return;
    }
    {
        // The inner block ends the engine's life before the GL context is deleted.
        Engine eng;
        Screen::width = 540;
        Screen::height = 960;
        RenderSystem::SetBackend(GlRenderer::Create({.getProcAddress = SDL_GL_GetProcAddress, .gles = true}));
        BuildCrowd(int(state.range(0)));
        for (auto _ : state) {
            RenderSystem::RenderFrame();
            SDL_GL_SwapWindow(win);
        }
        // Read while the GL renderer is still the backend; the reset below detaches it with the
        // context still alive.
        state.counters["drawCalls"] = RenderSystem::backend().stats().drawCalls;
        state.counters["instances"] = double(RenderSystem::backend().stats().instances);
        RenderSystem::SetBackend(nullptr);
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_Quit();
}
BENCHMARK(BM_GlFrame)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
